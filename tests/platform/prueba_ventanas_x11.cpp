// The X11 services against a real X server and window manager: this test
// starts its own Xvfb and openbox (never the desktop it runs on) and skips
// when either is missing or does not come up.
#include "comun/ServidorXPrueba.h"
#include "platform/Pantalla.h"
#include "platform/linux/ConexionX.h"
#include "platform/linux/EntradaX.h"
#include "platform/linux/PantallaX.h"
#include "platform/linux/VentanasX.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <csignal>
#include <cstdlib>
#include <memory>

using namespace qv;

namespace {

// Generous: the window manager answers asynchronously and the machine may be slow.
constexpr int kEsperaMs = 30000;

// Runs the X11 window, input and screen services against an Xvfb display that main starts before
// Qt exists, pointing DISPLAY and QT_QPA_PLATFORM at it. If the server does not come up, main
// falls back to offscreen and init skips each test with the reason given. Each test opens Qt
// windows through ventana, drives the service under test through x_, and observes results or fakes
// input through a second ConexionX on the same display. The window manager answers asynchronously,
// so checks poll with QTRY_* for up to kEsperaMs. VentanaPrueba records each key Qt delivers, so a
// test can tell which keys were swallowed.
class VentanaPrueba : public QRasterWindow {
public:
    QList<int> teclas;

protected:
    void keyPressEvent(QKeyEvent* e) override { teclas << e->key(); }
};

// A failed request or an unknown window counts as not viewable; the reply is freed with free, as
// XCB replies must be.
bool mapeada(xcb_connection_t* c, xcb_window_t w) {
    auto* r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return viewable;
}

// A round trip: once the focus reply arrives, every request sent earlier on c has been handled, so
// later checks see its effect.
void sincronizar(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

}  // namespace

class PruebaVentanasX11 : public QObject {
    Q_OBJECT

public:
    // An empty display name means no server came up; motivo then says why.
    PruebaVentanasX11(QByteArray pantalla, QString motivo)
        : pantalla_(std::move(pantalla)), motivo_(std::move(motivo)) {}

private slots:
    void init();
    void siempreEncimaYBotonDeTareas();
    void listaYVentanaActiva();
    void cerrarPideElCierre();
    void bloqueoDeLaEntrada();
    void controlYMayusculas();
    void teclasDelSistemaTragadas();
    void panelOcultoYMostrado();
    void salvapantallasDelServidor_data();
    void salvapantallasDelServidor();

private:
    std::unique_ptr<VentanaPrueba> ventana(const QString& titulo);
    QByteArray pantalla_;
    QString motivo_;
    ConexionX x_;  // Qt's own connection
};

// Runs before each test, so each test skips when there is no display.
void PruebaVentanasX11::init() {
    if (pantalla_.isEmpty())
        QSKIP(qPrintable(motivo_));
}

// Returns null when the window is not exposed in time; callers turn that into a failed QVERIFY.
std::unique_ptr<VentanaPrueba> PruebaVentanasX11::ventana(const QString& titulo) {
    auto v = std::make_unique<VentanaPrueba>();
    v->setTitle(titulo);
    v->resize(200, 150);
    v->show();
    if (!QTest::qWaitForWindowExposed(v.get(), kEsperaMs))
        return nullptr;
    return v;
}

void PruebaVentanasX11::siempreEncimaYBotonDeTareas() {
    VentanasX ventanas(x_);
    auto v = ventana(QStringLiteral("Encima"));
    QVERIFY(v);
    const IdVentana id = v->winId();
    ventanas.fijarSiempreEncima(id, true);
    // The state only changes once the window manager handles the request, so the check polls.
    QTRY_VERIFY_WITH_TIMEOUT(ventanas.estados(id).contains("_NET_WM_STATE_ABOVE"), kEsperaMs);
    ventanas.fijarBotonTareas(id, false);
    QTRY_VERIFY_WITH_TIMEOUT(ventanas.estados(id).contains("_NET_WM_STATE_SKIP_TASKBAR"), kEsperaMs);
    // Setting skip-taskbar must not clear the above state set before it.
    QVERIFY(ventanas.estados(id).contains("_NET_WM_STATE_ABOVE"));
    const auto lista = ventanas.listar();
    auto it = std::find_if(lista.begin(), lista.end(), [id](const InfoVentana& i) { return i.id == id; });
    QVERIFY(it != lista.end());
    QVERIFY(it->herramienta);  // no taskbar button: a tool window, as Windows sees it

    ventanas.fijarSiempreEncima(id, false);
    ventanas.fijarBotonTareas(id, true);
    QTRY_VERIFY_WITH_TIMEOUT(!ventanas.estados(id).contains("_NET_WM_STATE_ABOVE") &&
                                 !ventanas.estados(id).contains("_NET_WM_STATE_SKIP_TASKBAR"),
                             kEsperaMs);
}

void PruebaVentanasX11::listaYVentanaActiva() {
    VentanasX ventanas(x_);
    auto a = ventana(QStringLiteral("Ventana A ñ"));
    auto b = ventana(QStringLiteral("Ventana B"));
    QVERIFY(a && b);
    const auto lista = ventanas.listar();
    auto it = std::find_if(lista.begin(), lista.end(), [&a](const InfoVentana& i) { return i.id == a->winId(); });
    QVERIFY(it != lista.end());
    QCOMPARE(it->titulo, QStringLiteral("Ventana A ñ"));
    // The pid is taken from the window, so it must be this test process.
    QCOMPARE(it->pid, QCoreApplication::applicationPid());
    QVERIFY(it->visible);
    QVERIFY(!it->herramienta);
    QCOMPARE(ventanas.tituloVentana(b->winId()), QStringLiteral("Ventana B"));

    ventanas.traerAlFrente(a->winId());
    QTRY_COMPARE_WITH_TIMEOUT(ventanas.ventanaActiva(), IdVentana(a->winId()), kEsperaMs);
    ventanas.traerAlFrente(b->winId());
    QTRY_COMPARE_WITH_TIMEOUT(ventanas.ventanaActiva(), IdVentana(b->winId()), kEsperaMs);
}

void PruebaVentanasX11::cerrarPideElCierre() {
    VentanasX ventanas(x_);
    auto v = ventana(QStringLiteral("Cerrar"));
    QVERIFY(v);
    // cerrar asks the window to close rather than destroying it, and the window is hidden when Qt
    // handles the request, so visibility is polled.
    QVERIFY(ventanas.cerrar(v->winId()));
    QTRY_VERIFY_WITH_TIMEOUT(!v->isVisible(), kEsperaMs);
    QVERIFY(!ventanas.cerrar(0x7fffff0));  // no such window
}

void PruebaVentanasX11::bloqueoDeLaEntrada() {
    EntradaX entrada(x_);
    ConexionX otro(pantalla_);
    xcb_connection_t* c = otro.conexion();
    QVERIFY(c);
    // Tries to grab the keyboard from the second connection, then drops any grab it got and syncs
    // so the next try starts clean; gives the grab status, or -1 when no reply came.
    auto intentar = [&] {
        auto* r = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, otro.raiz(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const int estado = r ? r->status : -1;
        std::free(r);
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        sincronizar(c);
        return estado;
    };
    QVERIFY(entrada.bloquear(true));
    QCOMPARE(intentar(), int(XCB_GRAB_STATUS_ALREADY_GRABBED));  // nobody else gets the keyboard
    QVERIFY(entrada.bloquear(false));
    // Unblocking must release the grab, so another client can take the keyboard.
    QCOMPARE(intentar(), int(XCB_GRAB_STATUS_SUCCESS));
}

void PruebaVentanasX11::controlYMayusculas() {
    EntradaX entrada(x_);
    ConexionX otro(pantalla_);
    xcb_connection_t* c = otro.conexion();
    // codigosDe looks up the keycodes bound to a keysym; the first one found is pressed through
    // XTEST.
    const auto control = otro.codigosDe(0xffe3);
    const auto mayusculas = otro.codigosDe(0xffe1);
    QVERIFY(c && !control.isEmpty() && !mayusculas.isEmpty());
    auto tecla = [&](quint8 codigo, bool pulsar) {
        xcb_test_fake_input(c, pulsar ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codigo, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sincronizar(c);
    };
    // Only both keys together count: false with control alone, and false again once both are
    // released.
    QVERIFY(!entrada.controlYMayusculasPulsadas());
    tecla(control.first(), true);
    QVERIFY(!entrada.controlYMayusculasPulsadas());
    tecla(mayusculas.first(), true);
    QVERIFY(entrada.controlYMayusculasPulsadas());
    tecla(control.first(), false);
    tecla(mayusculas.first(), false);
    QVERIFY(!entrada.controlYMayusculasPulsadas());
}

void PruebaVentanasX11::teclasDelSistemaTragadas() {
    EntradaX entrada(x_);
    VentanasX ventanas(x_);
    ConexionX otro(pantalla_);
    xcb_connection_t* c = otro.conexion();
    const auto menu = otro.codigosDe(0xff67);
    if (menu.isEmpty())
        QSKIP("the keyboard map has no application key");
    auto v = ventana(QStringLiteral("Teclas"));
    QVERIFY(v);
    ventanas.traerAlFrente(v->winId());
    // The window must have focus before keys are faked, or they would go elsewhere.
    QTRY_VERIFY_WITH_TIMEOUT(v->isActive(), kEsperaMs);
    auto pulsar = [&](quint8 codigo) {
        xcb_test_fake_input(c, XCB_KEY_PRESS, codigo, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, codigo, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sincronizar(c);
    };
    // value(0) gives 0 when no keycode was found, which no real key has, hence the check below.
    const quint8 a = otro.codigosDe(0x61).value(0);
    QVERIFY(a != 0);

    // Swallowing is recorded in tragadas, which must hold both system keys.
    entrada.desactivarTeclasSistema(true);
    QVERIFY(entrada.tragadas().contains(EntradaX::Aplicaciones));
    QVERIFY(entrada.tragadas().contains(EntradaX::Windows));
    pulsar(menu.first());
    pulsar(a);
    // Keys arrive in order: once the "a" is in, the swallowed key would have been too.
    QTRY_VERIFY_WITH_TIMEOUT(v->teclas.contains(Qt::Key_A), kEsperaMs);
    QCOMPARE(v->teclas, QList<int>{Qt::Key_A});

    entrada.desactivarTeclasSistema(false);
    QVERIFY(entrada.tragadas().isEmpty());
    pulsar(menu.first());
    // With swallowing off, the same key reaches the window as Qt::Key_Menu, after the earlier A.
    QTRY_COMPARE_WITH_TIMEOUT(v->teclas, (QList<int>{Qt::Key_A, Qt::Key_Menu}), kEsperaMs);
}

void PruebaVentanasX11::panelOcultoYMostrado() {
    VentanasX ventanas(x_);
    ConexionX otro(pantalla_);
    xcb_connection_t* c = otro.conexion();
    QVERIFY(c);
    // The second connection creates the panel and marks it a dock through _NET_WM_WINDOW_TYPE, as
    // a desktop panel would be.
    const xcb_window_t panel = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, otro.raiz(), 0, 740, 1024, 28, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t dock = otro.atomo("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, panel, otro.atomo("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dock);
    xcb_map_window(c, panel);
    sincronizar(c);
    QTRY_VERIFY_WITH_TIMEOUT(mapeada(c, panel), kEsperaMs);
    for (const InfoVentana& i : ventanas.listar())
        QVERIFY(i.id != panel);  // the shell's own windows are not listed

    // Hiding unmaps the panel, and the other connection polls for that.
    ventanas.mostrarBarraYEscritorio(false);
    QTRY_VERIFY_WITH_TIMEOUT(!mapeada(c, panel), kEsperaMs);
    // Another run of the program (a new connection) can show it again.
    ConexionX nueva(pantalla_);
    // A temporary VentanasX on a new connection must still find and map the panel, so showing
    // cannot depend on anything kept by the instance that hid it.
    VentanasX(nueva).mostrarBarraYEscritorio(true);
    QTRY_VERIFY_WITH_TIMEOUT(mapeada(c, panel), kEsperaMs);
    // Destroyed and synced so later tests never see the panel.
    xcb_destroy_window(c, panel);
    sincronizar(c);
}

// The saver test runs once on Qt's connection and once on a separate one, so PantallaX must work
// on either.
void PruebaVentanasX11::salvapantallasDelServidor_data() {
    QTest::addColumn<bool>("propia");
    QTest::newRow("conexión de Qt") << false;
    QTest::newRow("conexión propia") << true;
}

// The X server's own saver comes on after the idle timeout: the platform
// asks, and a refusal turns it off again at once. Idle time counts from the
// last input.
void PruebaVentanasX11::salvapantallasDelServidor() {
    QFETCH(bool, propia);
    std::unique_ptr<ConexionX> x = propia ? std::make_unique<ConexionX>(pantalla_) : std::make_unique<ConexionX>();
    xcb_connection_t* c = x->conexion();
    QVERIFY(c);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!ext || !ext->present)
        QSKIP("the X server has no screen-saver extension");
    // Reads the saver state from the server, or -1 when no reply came.
    auto estado = [c, &x] {
        auto* r = xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, x->raiz()), nullptr);
        const int e = r ? r->state : -1;
        std::free(r);
        return e;
    };
    PantallaX p(*x);
    // The server outlives each row, so its earlier timeout is kept and put back at the end.
    const int antes = p.tiempoSalvapantallas();
    int pedidos = 0;
    // The callback counts each request and always refuses, so the saver must be turned off each
    // time it would start.
    p.fijarAlPedirSalvapantallas([&] { return ++pedidos, false; });
    // A timeout of 1 brings the saver on soon after the last input.
    QVERIFY(p.fijarTiempoSalvapantallas(1));
    p.fijarSalvapantallasSistema(true);
    QTRY_VERIFY_WITH_TIMEOUT(pedidos >= 1, kEsperaMs);
    QTRY_VERIFY_WITH_TIMEOUT(estado() != XCB_SCREENSAVER_STATE_ON, kEsperaMs);
    QVERIFY(p.msInactivo() >= 0);
    // Input: the idle time starts again.
    QTest::qWait(1200);
    const qint64 inactivo = p.msInactivo();
    // A faked pointer motion on the root counts as input, so the idle time falls below the earlier
    // reading.
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x->raiz(), 5, 5, 0);
    x->sincronizar();
    QVERIFY(p.msInactivo() < inactivo);
    p.fijarAlPedirSalvapantallas(nullptr);
    // An earlier timeout of 0 or less meant the saver was off: then 600 is set and the saver left
    // disabled.
    p.fijarTiempoSalvapantallas(antes > 0 ? antes : 600);
    p.fijarSalvapantallasSistema(antes > 0);
    x->sincronizar();
}

// The X server must be up, and DISPLAY and QT_QPA_PLATFORM set, before QGuiApplication is built,
// since Qt picks its platform and display when it is constructed.
int main(int argc, char** argv) {
    prueba::ServidorXPrueba servidor;
    const bool hayServidor = servidor.arrancar();
    if (hayServidor) {
        qputenv("DISPLAY", servidor.pantalla());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int resultado = 0;
    {
        // The application and the test object are destroyed at the end of this block, before the
        // server stops, so Qt's connection closes first.
        QGuiApplication app(argc, argv);
        PruebaVentanasX11 prueba(hayServidor ? servidor.pantalla() : QByteArray(), servidor.motivo);
        resultado = QTest::qExec(&prueba, argc, argv);
    }
    servidor.parar();
    return resultado;
}

#include "prueba_ventanas_x11.moc"
