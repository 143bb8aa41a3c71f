// The parts of the desktop shell on an X server of the test's own (Xvfb,
// never the desktop it runs on; skips where Xvfb is missing). The test
// plays the desktop on a connection of its own: two panels, a tray inside
// the first with one icon, the desktop window and a dialog; the window
// service acts on its own connection, as the client's does.
#include "platform/linux/ConexionX.h"
#include "platform/linux/VentanasX.h"
#include "comun/ServidorXPrueba.h"
#include "platform/Pantalla.h"
#include "platform/Reloj.h"

#include <QProcess>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace qv;

namespace {

// Interns the atom by name and creates it when it does not exist yet, since only_if_exists is 0. A
// failed reply gives XCB_NONE, and the reply is freed either way.
xcb_atom_t atomo(xcb_connection_t* c, const char* nombre) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(nombre)), nombre), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

// Does a GetInputFocus round trip. Its reply comes back only after the server has handled every
// earlier request on c, so once this returns, the windows, properties and events those requests
// caused are in place or queued.
void sincronizar(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

// Returns the window's map state, or 0xFF when the server sends no reply, as it does for a
// destroyed window. X map states run only from 0 to 2, so 0xFF never collides with a real one.
uint8_t estadoMapa(xcb_connection_t* c, xcb_window_t w) {
    auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const uint8_t m = r ? r->map_state : 0xFF;
    std::free(r);
    return m;
}

}  // namespace

// The server, both connections and all the windows live for the whole class, so each test function
// starts from the state the earlier ones left. The tests that hide or disable a part show or
// enable it again before they return.
class PruebaPartesShellX11 : public QObject {
    Q_OBJECT

    prueba::ServidorXPrueba servidor_;
    // Display name of the test's server; both c_ and the service's ConexionX open it.
    QByteArray pantalla_;
    // The test's own connection: it creates and owns every window and reads the events. x_ is a
    // separate connection used only by the service.
    xcb_connection_t* c_ = nullptr;
    xcb_window_t raiz_ = 0;
    xcb_window_t escritorio_ = 0, panel_ = 0, panel2_ = 0, bandeja_ = 0, icono_ = 0, principal_ = 0, dialogo_ = 0;
    std::unique_ptr<ConexionX> x_;
    // Built over *x_ in initTestCase, so cleanupTestCase resets it before x_.
    std::unique_ptr<VentanasX> v_;

    // Creates a window on c_ under padre with the parent's depth and visual, tags it with a
    // one-atom _NET_WM_WINDOW_TYPE when tipo is given, and requests the map.
    xcb_window_t ventana(xcb_window_t padre, int16_t x, int16_t y, uint16_t ancho, uint16_t alto, const char* tipo) {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, padre, x, y, ancho, alto, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // A null tipo leaves the window untyped; the tray, the icon, the main window and the
        // dialog are built this way.
        if (tipo) {
            const xcb_atom_t t = atomo(c_, tipo);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atomo(c_, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                                &t);
        }
        xcb_map_window(c_, w);
        return w;
    }

    // Clicks at a point of the screen; true when the tray heard it.
    bool clicEnLaBandeja() {
        // Moves the pointer to absolute root coordinates. The panel spans x 0..400 and y 0..40,
        // the tray starts at x 300 inside it, and the icon covers only the tray's top-left 20x20.
        // So (360, 30) lands on the tray, outside the icon.
        xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, raiz_, 360, 30, 0);
        // Press and release of button 1 happen at the pointer position set just above.
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // The round trip queues the press on c_ before the poll loop reads it.
        sincronizar(c_);
        bool oido = false;
        // Drains every queued event, not only the first match, so leftovers cannot answer a later
        // call.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
            // Masking with 0x7F drops the send-event bit, so the type is compared whatever way the
            // event came.
            if ((e->response_type & 0x7F) == XCB_BUTTON_PRESS)
                oido = oido || reinterpret_cast<xcb_button_press_event_t*>(e)->event == bandeja_;
            std::free(e);
        }
        return oido;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ventanasDeCadaParte();
    void ocultarYMostrar_data();
    void ocultarYMostrar();
    void laBarraNoDevuelveLaBandeja();
    void deshabilitadaNoOyeElPuntero();
    void refrescarEnviaF5();
    void padreDeUnDialogo();
};

// The windows are built on c_ and synced before the service connects, so VentanasX finds every
// window and property already on the server.
void PruebaPartesShellX11::initTestCase() {
    // Without Xvfb the whole class is skipped, with the reason the server gives.
    if (!servidor_.arrancarPantalla())
        QSKIP(qPrintable(servidor_.motivo));
    pantalla_ = servidor_.pantalla();
    c_ = xcb_connect(pantalla_.constData(), nullptr);
    QVERIFY(c_ && !xcb_connection_has_error(c_));
    raiz_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;

    // The desktop fills the 1024x768 screen. One dock sits at the top, and the other at y 728, so
    // it ends at the bottom edge (728 + 40 = 768).
    escritorio_ = ventana(raiz_, 0, 0, 1024, 768, "_NET_WM_WINDOW_TYPE_DESKTOP");
    panel_ = ventana(raiz_, 0, 0, 400, 40, "_NET_WM_WINDOW_TYPE_DOCK");
    panel2_ = ventana(raiz_, 0, 728, 400, 40, "_NET_WM_WINDOW_TYPE_DOCK");
    bandeja_ = ventana(panel_, 300, 0, 100, 40, nullptr);
    icono_ = ventana(bandeja_, 0, 0, 20, 20, nullptr);
    principal_ = ventana(raiz_, 500, 100, 300, 200, nullptr);
    dialogo_ = ventana(raiz_, 550, 150, 100, 100, nullptr);
    // The dialog is transient for the main window, and the main window is transient for the root.
    // padreDeUnDialogo expects the first to yield a parent and the second none.
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, dialogo_, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &principal_);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, principal_, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &raiz_);
    // Owning the _NET_SYSTEM_TRAY_S0 selection makes bandeja_ the tray of screen 0 under the
    // freedesktop system tray convention.
    xcb_set_selection_owner(c_, bandeja_, atomo(c_, "_NET_SYSTEM_TRAY_S0"), XCB_CURRENT_TIME);
    const uint32_t oir = XCB_EVENT_MASK_BUTTON_PRESS;
    // Only the tray selects ButtonPress on c_; clicEnLaBandeja relies on this to tell where a
    // click landed.
    xcb_change_window_attributes(c_, bandeja_, XCB_CW_EVENT_MASK, &oir);
    const uint32_t teclas = XCB_EVENT_MASK_KEY_PRESS;
    // A sent event reaches a client only for masks it has selected, so the desktop selects
    // KeyPress here for refrescarEnviaF5 to see the key the service sends.
    xcb_change_window_attributes(c_, escritorio_, XCB_CW_EVENT_MASK, &teclas);
    sincronizar(c_);

    x_ = std::make_unique<ConexionX>(pantalla_);
    // A null connection means ConexionX could not open the display.
    QVERIFY(x_->conexion());
    v_ = std::make_unique<VentanasX>(*x_);
}

void PruebaPartesShellX11::cleanupTestCase() {
    v_.reset();
    x_.reset();
    // c_ is still null when the class was skipped before connecting.
    if (c_)
        xcb_disconnect(c_);
    // The server is stopped last, after both of its clients are gone.
    servidor_.parar();
}

void PruebaPartesShellX11::ventanasDeCadaParte() {
    QList<IdVentana> paneles = v_->ventanasDeParte(ParteShell::Barra);
    // The service returns windows in no fixed order, so both lists are sorted before comparing.
    std::sort(paneles.begin(), paneles.end());
    QList<IdVentana> esperados{panel_, panel2_};
    std::sort(esperados.begin(), esperados.end());
    QCOMPARE(paneles, esperados);
    QCOMPARE(v_->ventanasDeParte(ParteShell::IconosEscritorio), QList<IdVentana>{escritorio_});
    QCOMPARE(v_->ventanasDeParte(ParteShell::AreaNotificacion), QList<IdVentana>{bandeja_});
    QCOMPARE(v_->ventanasDeParte(ParteShell::IconosNotificacion), QList<IdVentana>{icono_});
    // Drawn inside a panel on every X desktop: never windows of their own.
    for (ParteShell p : {ParteShell::Reloj, ParteShell::InicioRapido, ParteShell::BotonInicio})
        QVERIFY(v_->ventanasDeParte(p).isEmpty());
}

void PruebaPartesShellX11::ocultarYMostrar_data() {
    QTest::addColumn<ParteShell>("parte");
    QTest::newRow("barra") << ParteShell::Barra;
    QTest::newRow("área de notificación") << ParteShell::AreaNotificacion;
    QTest::newRow("iconos de notificación") << ParteShell::IconosNotificacion;
    QTest::newRow("escritorio") << ParteShell::IconosEscritorio;
}

void PruebaPartesShellX11::ocultarYMostrar() {
    QFETCH(ParteShell, parte);
    // Taken before hiding. An empty list would make both loops below pass without checking
    // anything, hence the QVERIFY.
    const QList<IdVentana> ventanas = v_->ventanasDeParte(parte);
    QVERIFY(!ventanas.isEmpty());
    v_->mostrarParte(parte, false);
    // Flushes the service's connection so its unmaps are done before c_ queries the map state.
    x_->sincronizar();
    for (IdVentana w : ventanas)
        QCOMPARE(estadoMapa(c_, xcb_window_t(w)), uint8_t(XCB_MAP_STATE_UNMAPPED));
    // Found again while hidden, so they can be shown.
    QCOMPARE(v_->ventanasDeParte(parte).size(), ventanas.size());
    // Every row shows its part again, so later rows and test functions find the windows mapped.
    v_->mostrarParte(parte, true);
    x_->sincronizar();
    for (IdVentana w : ventanas)
        QCOMPARE(estadoMapa(c_, xcb_window_t(w)), uint8_t(XCB_MAP_STATE_VIEWABLE));
}

// Showing the panels at a session's start leaves hidden a tray that the
// lock hid on its own.
void PruebaPartesShellX11::laBarraNoDevuelveLaBandeja() {
    // The tray is hidden on its own first, then the bar and desktop together.
    v_->mostrarParte(ParteShell::AreaNotificacion, false);
    v_->mostrarBarraYEscritorio(false);
    x_->sincronizar();
    QCOMPARE(estadoMapa(c_, panel_), uint8_t(XCB_MAP_STATE_UNMAPPED));
    v_->mostrarBarraYEscritorio(true);
    x_->sincronizar();
    QCOMPARE(estadoMapa(c_, panel_), uint8_t(XCB_MAP_STATE_VIEWABLE));
    // Mapping the panel again does not map the tray: its own window keeps the unmapped state set
    // through mostrarParte.
    QCOMPARE(estadoMapa(c_, bandeja_), uint8_t(XCB_MAP_STATE_UNMAPPED));
    v_->mostrarParte(ParteShell::AreaNotificacion, true);
    x_->sincronizar();
    QCOMPARE(estadoMapa(c_, bandeja_), uint8_t(XCB_MAP_STATE_VIEWABLE));
}

void PruebaPartesShellX11::deshabilitadaNoOyeElPuntero() {
    // Baseline: an enabled tray hears the click.
    QVERIFY(clicEnLaBandeja());
    v_->habilitarParte(ParteShell::AreaNotificacion, false);
    x_->sincronizar();
    // cubierta gives the cover laid over a window, or 0 when there is none.
    const IdVentana cubierta = v_->cubierta(bandeja_);
    QVERIFY(cubierta != 0);
    QVERIFY(!clicEnLaBandeja());
    // The cover is no icon of the tray.
    QCOMPARE(v_->ventanasDeParte(ParteShell::IconosNotificacion), QList<IdVentana>{icono_});
    v_->habilitarParte(ParteShell::AreaNotificacion, false);  // twice: still one cover
    // A second disable reuses the same cover instead of stacking another.
    QCOMPARE(v_->cubierta(bandeja_), cubierta);
    v_->habilitarParte(ParteShell::AreaNotificacion, true);
    x_->sincronizar();
    QCOMPARE(v_->cubierta(bandeja_), IdVentana(0));
    // No reply for the cover's id means the enable destroyed it rather than only unmapping it.
    QCOMPARE(estadoMapa(c_, xcb_window_t(cubierta)), uint8_t(0xFF));  // destroyed
    QVERIFY(clicEnLaBandeja());
}

void PruebaPartesShellX11::refrescarEnviaF5() {
    v_->refrescarParte(ParteShell::IconosEscritorio);
    // The service's flush puts its sent key on the server; the round trip on c_ then pulls the
    // delivered event into c_'s queue.
    x_->sincronizar();
    sincronizar(c_);
    // Keycodes that the service's connection maps to that keysym; only the first is compared with
    // the event's detail.
    const QList<quint8> f5 = x_->codigosDe(0xFFC2);
    QVERIFY(!f5.isEmpty());
    bool recibida = false;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        if ((e->response_type & 0x7F) == XCB_KEY_PRESS) {
            const auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
            // Counts only a press on the desktop window whose send-event bit (0x80) is set, so a
            // real key press would not count.
            recibida = recibida || (k->event == escritorio_ && k->detail == f5.first() && (e->response_type & 0x80));
        }
        std::free(e);
    }
    QVERIFY(recibida);
}

void PruebaPartesShellX11::padreDeUnDialogo() {
    QCOMPARE(v_->padre(dialogo_), IdVentana(principal_));
    // A transient-for that names the root is read as having no parent.
    QCOMPARE(v_->padre(principal_), IdVentana(0));  // transient for the root: none
    QCOMPARE(v_->padre(panel_), IdVentana(0));
}

QTEST_GUILESS_MAIN(PruebaPartesShellX11)
#include "prueba_partes_shell_x11.moc"
