// agarre_x: looks at $DISPLAY as a customer would.
//   agarre_x             exit 0 when another client holds the keyboard (the
//                        lock holds), 1 when this probe could take it (it
//                        lets go at once)
//   agarre_x --cubierta  exit 0 when the top-most viewable window covers the
//                        whole screen (nothing of the desktop shows), 1 when not
//   agarre_x --tras-mapa MS
//                        waits up to MS ms for a window of another program to
//                        map (a notification, a new window), then up to MS ms
//                        for the screen to be covered again; prints the
//                        milliseconds from the map until then, exit 0 when
//                        covered, 1 when not, 3 when nothing mapped
// Exit 2 without a display.
#include <xcb/xcb.h>

#include <poll.h>
#include <ctime>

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
        if (!g)
            continue;
        // A window wholly off the screen shows nothing (window managers keep
        // one-pixel edge detectors just outside it).
        const int x = g->x, y = g->y, ancho = g->width + 2 * g->border_width, alto = g->height + 2 * g->border_width;
        const bool fuera = x + ancho <= 0 || y + alto <= 0 || x >= s->width_in_pixels || y >= s->height_in_pixels;
        tapada = x <= 0 && y <= 0 && x + ancho >= s->width_in_pixels && y + alto >= s->height_in_pixels;
        std::free(g);
        if (fuera)
            continue;
        break;
    }
    std::free(arbol);
    return tapada;
}

double ahoraMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The next event within the time left, or null.
xcb_generic_event_t* evento(xcb_connection_t* c, double hasta) {
    for (;;) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(c))
            return e;
        const double resto = hasta - ahoraMs();
        if (resto <= 0 || xcb_connection_has_error(c))
            return nullptr;
        pollfd f{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&f, 1, int(resto) + 1);
    }
}

int trasMapa(xcb_connection_t* c, const xcb_screen_t* s, int ms) {
    const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, s->root, XCB_CW_EVENT_MASK, &mascara);
    xcb_flush(c);
    const double limite = ahoraMs() + ms;
    double mapa = 0;
    while (mapa == 0) {
        xcb_generic_event_t* e = evento(c, limite);
        if (!e)
            return 3;
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY)
            mapa = ahoraMs();
        std::free(e);
    }
    // Each change of the stack or of what is mapped may be the lock coming back.
    const double hasta = ahoraMs() + ms;
    for (;;) {
        if (cubierta(c, s)) {
            std::printf("%.1f\n", ahoraMs() - mapa);
            return 0;
        }
        xcb_generic_event_t* e = evento(c, hasta);
        if (!e)
            return 1;
        std::free(e);
        while (xcb_generic_event_t* mas = xcb_poll_for_event(c))
            std::free(mas);
    }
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
    if (argc > 2 && std::strcmp(argv[1], "--tras-mapa") == 0) {
        const int r = trasMapa(c, it.data, std::atoi(argv[2]));
        xcb_disconnect(c);
        return r;
    }
    const bool si = argc > 1 && std::strcmp(argv[1], "--cubierta") == 0 ? cubierta(c, it.data) : teclado(c, it.data->root);
    xcb_disconnect(c);
    return si ? 0 : 1;
}
