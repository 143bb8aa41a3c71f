// agarre_x: tells whether another client holds the keyboard of $DISPLAY.
// Exit 0 when a grab by someone else stands (the lock holds), 1 when this
// probe could take the keyboard (it lets go at once), 2 without a display.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main() {
    int pantalla = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &pantalla);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "agarre_x: sin pantalla\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < pantalla && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_window_t raiz = it.data->root;
    xcb_grab_keyboard_reply_t* r = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, raiz, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool ajeno = r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    if (r && r->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    std::free(r);
    xcb_disconnect(c);
    return ajeno ? 0 : 1;
}
