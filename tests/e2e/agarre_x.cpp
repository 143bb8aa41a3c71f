// agarre_x: looks at $DISPLAY as a customer would.
//   agarre_x             exit 0 when another client holds the keyboard (the
//                        lock holds), 1 when this probe could take it (it
//                        lets go at once)
//   agarre_x --cubierta  exit 0 when the top-most viewable window covers the
//                        whole screen (nothing of the desktop shows), 1 when not
// Exit 2 without a display.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool teclado(xcb_connection_t* c, xcb_window_t raiz) {
    xcb_grab_keyboard_reply_t* r = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, raiz, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool ajeno = r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (r && r->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    std::free(r);
    return ajeno;
}

bool cubierta(xcb_connection_t* c, const xcb_screen_t* s) {
    xcb_query_tree_reply_t* arbol = xcb_query_tree_reply(c, xcb_query_tree(c, s->root), nullptr);
    if (!arbol)
        return false;
    const xcb_window_t* hijas = xcb_query_tree_children(arbol);
    bool tapada = false;
    // Bottom to top: the last viewable one is on top.
    for (int i = xcb_query_tree_children_length(arbol) - 1; i >= 0; --i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, hijas[i]), nullptr);
        const bool visible = a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        std::free(a);
        if (!visible)
            continue;
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, hijas[i]), nullptr);
        tapada = g && g->x <= 0 && g->y <= 0 && g->x + g->width >= s->width_in_pixels &&
                 g->y + g->height >= s->height_in_pixels;
        std::free(g);
        break;
    }
    std::free(arbol);
    return tapada;
}

}  // namespace

int main(int argc, char** argv) {
    int pantalla = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &pantalla);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "agarre_x: sin pantalla\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < pantalla && it.rem; ++i)
        xcb_screen_next(&it);
    const bool si = argc > 1 && std::strcmp(argv[1], "--cubierta") == 0 ? cubierta(c, it.data) : teclado(c, it.data->root);
    xcb_disconnect(c);
    return si ? 0 : 1;
}
