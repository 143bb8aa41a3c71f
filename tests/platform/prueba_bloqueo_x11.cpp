// The lock screen's hold on a real desktop of the test's own (Xvfb, openbox,
// the tint2 panel and an xterm it starts itself), through the client's own
// input service and a real Qt window standing in for the lock screen. It
// never touches the desktop it runs on, and skips where Xvfb cannot start.
#include "comun/ServidorXPrueba.h"
#include "platform/linux/ConexionX.h"
#include "platform/linux/EntradaX.h"
#include "platform/linux/TecladoXkb.h"
#include "platform/Entrada.h"
#include "platform/Pantalla.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>
#include <cstdlib>

using namespace qv;
using namespace qv::prueba;

namespace {

// The lock screen as far as the hold goes: held as it shows, released as it
// hides, with a field of its own that must keep working.
class Bloqueo : public QWidget {
public:
    explicit Bloqueo(Entrada& entrada) : entrada_(entrada) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        campo = new QLineEdit(this);
        campo->setGeometry(20, 20, 300, 30);
        resize(400, 300);
    }
    QLineEdit* campo;
    int clics = 0;

protected:
    void showEvent(QShowEvent*) override { entrada_.sostenerBloqueo(winId()); }
    void hideEvent(QHideEvent*) override { entrada_.soltarBloqueo(); }
    void mousePressEvent(QMouseEvent*) override { ++clics; }

private:
    Entrada& entrada_;
};

template <typename T>
struct Libre {
    T* r;
    ~Libre() { std::free(r); }
    T* operator->() const { return r; }
    explicit operator bool() const { return r != nullptr; }
};

void sincronizar(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

// The child of the root that holds the window.
xcb_window_t deLaRaiz(xcb_connection_t* c, xcb_window_t w, xcb_window_t raiz) {
    for (int i = 0; i < 8; ++i) {
        Libre<xcb_query_tree_reply_t> r{xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr)};
        if (!r)
            return 0;
        if (r->parent == raiz)
            return w;
        w = r->parent;
    }
    return 0;
}

// Whether a is stacked above b (each by the child of the root holding it).
bool encima(xcb_connection_t* c, xcb_window_t raiz, xcb_window_t a, xcb_window_t b) {
    const xcb_window_t ra = deLaRaiz(c, a, raiz), rb = deLaRaiz(c, b, raiz);
    Libre<xcb_query_tree_reply_t> t{xcb_query_tree_reply(c, xcb_query_tree(c, raiz), nullptr)};
    if (!t || !ra || !rb)
        return false;
    const xcb_window_t* hijos = xcb_query_tree_children(t.r);
    int ia = -1, ib = -1;
    for (int i = 0; i < xcb_query_tree_children_length(t.r); ++i) {
        if (hijos[i] == ra)
            ia = i;
        if (hijos[i] == rb)
            ib = i;
    }
    return ia >= 0 && ib >= 0 && ia > ib;
}

bool mapeada(xcb_connection_t* c, xcb_window_t w) {
    Libre<xcb_get_window_attributes_reply_t> r{
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr)};
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

QRect geometria(xcb_connection_t* c, xcb_window_t w) {
    Libre<xcb_get_geometry_reply_t> r{xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr)};
    return r ? QRect(r->x, r->y, r->width, r->height) : QRect();
}

// Another program's attempt at the keyboard.
int agarrarTeclado(xcb_connection_t* c, xcb_window_t raiz) {
    Libre<xcb_grab_keyboard_reply_t> r{xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, raiz, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr)};
    const int estado = r ? r->status : -1;
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    sincronizar(c);
    return estado;
}

}  // namespace

class PruebaBloqueoX11 : public QObject {
    Q_OBJECT

public:
    PruebaBloqueoX11(ServidorXPrueba& servidor, bool hay) : servidor_(servidor), hay_(hay) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tecladoYRatonSoloParaElBloqueo();
    void ventanasNuevasQuedanDebajo_data();
    void ventanasNuevasQuedanDebajo();
    void dialogoPropioEncima();
    void bloqueoDeEntradaYVuelta();
    void preguntaAntesDelBloqueo();
    void agarreRecuperado();
    void sigueElTamanoDeLaRaiz_data();
    void sigueElTamanoDeLaRaiz();
    void combinacionesTragadas_data();
    void combinacionesTragadas();
    void consolaYZapFueraMientrasBloquea();
    void alSoltarVuelvenPanelYTeclas();

private:
    bool mostrar();
    xcb_window_t buscar(const QStringList& argumentos);
    // tint2 makes its panel anew when the screen changes size: looked up each time.
    xcb_window_t panel() { return buscar({QStringLiteral("--class"), QStringLiteral("tint2")}); }
    void pulsar(const QList<quint32>& keysyms);
    QByteArray xdotool(const QStringList& argumentos) {
        return servidor_.ejecutar(QStringLiteral("xdotool"), argumentos);
    }

    ServidorXPrueba& servidor_;
    bool hay_;
    ConexionX x_;                      // Qt's own connection
    std::unique_ptr<ConexionX> otro_;  // another program's
    std::unique_ptr<EntradaX> entrada_;
    std::unique_ptr<Bloqueo> bloqueo_;
    xcb_window_t xterm_ = 0;
};

void PruebaBloqueoX11::initTestCase() {
    if (!hay_)
        QSKIP(qPrintable(servidor_.motivo));
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("tint2")).isEmpty())
        QSKIP("xdotool, xterm or tint2 is not installed");
    otro_ = std::make_unique<ConexionX>(servidor_.pantalla());
    QVERIFY(otro_->conexion());
    QVERIFY(servidor_.lanzar(QStringLiteral("tint2"), {}));
    QVERIFY(servidor_.lanzar(
        QStringLiteral("xterm"),
        {QStringLiteral("-title"), QStringLiteral("PruebaXterm"), QStringLiteral("-e"), QStringLiteral("/bin/sh")},
        servidor_.carpeta()));
    QTRY_VERIFY_WITH_TIMEOUT((xterm_ = buscar({QStringLiteral("--name"), QStringLiteral("^PruebaXterm$")})) != 0,
                             kEsperaX);
    QTRY_VERIFY_WITH_TIMEOUT(panel() != 0, kEsperaX);
    QTRY_VERIFY_WITH_TIMEOUT(mapeada(otro_->conexion(), xterm_) && mapeada(otro_->conexion(), panel()), kEsperaX);
}

void PruebaBloqueoX11::init() {
    if (!hay_)
        QSKIP(qPrintable(servidor_.motivo));
    entrada_ = std::make_unique<EntradaX>(x_);
}

void PruebaBloqueoX11::cleanup() {
    bloqueo_.reset();
    entrada_.reset();
    QTest::qWait(50);
}

xcb_window_t PruebaBloqueoX11::buscar(const QStringList& argumentos) {
    const QList<QByteArray> ids =
        xdotool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + argumentos).split('\n');
    for (const QByteArray& id : ids)
        if (id.trimmed().toUInt())
            return id.trimmed().toUInt();
    return 0;
}

bool PruebaBloqueoX11::mostrar() {
    bloqueo_ = std::make_unique<Bloqueo>(*entrada_);
    bloqueo_->show();
    xcb_connection_t* c = otro_->conexion();
    const xcb_window_t id = bloqueo_->winId();
    QDeadlineTimer limite(kEsperaX);
    // Held: over the terminal and the panel, and the keyboard taken.
    while (!limite.hasExpired()) {
        if (mapeada(c, id) && encima(c, otro_->raiz(), id, xterm_) && encima(c, otro_->raiz(), id, panel()) &&
            agarrarTeclado(c, otro_->raiz()) == XCB_GRAB_STATUS_ALREADY_GRABBED)
            return true;
        QTest::qWait(20);
    }
    return false;
}

void PruebaBloqueoX11::pulsar(const QList<quint32>& keysyms) {
    xcb_connection_t* c = otro_->conexion();
    QList<quint8> codigos;
    for (quint32 k : keysyms)
        codigos << otro_->codigosDe(k).value(0);
    for (quint8 k : codigos)
        xcb_test_fake_input(c, XCB_KEY_PRESS, k, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto it = codigos.crbegin(); it != codigos.crend(); ++it)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sincronizar(c);
}

void PruebaBloqueoX11::tecladoYRatonSoloParaElBloqueo() {
    QVERIFY(mostrar());
    QCOMPARE(geometria(otro_->conexion(), bloqueo_->winId()), QRect(0, 0, 1024, 768));
    // Someone tries to use the terminal under the lock: activate it, click
    // into it and type a command that would leave a file behind.
    xdotool({QStringLiteral("windowactivate"), QString::number(xterm_)});
    const QRect t = geometria(otro_->conexion(), deLaRaiz(otro_->conexion(), xterm_, otro_->raiz()));
    xdotool({QStringLiteral("mousemove"), QString::number(t.center().x()), QString::number(t.center().y()),
             QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("type"), QStringLiteral("touch creado")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // Everything reached the lock (its own field works), so nothing the terminal.
    QTRY_COMPARE_WITH_TIMEOUT(bloqueo_->campo->text(), QStringLiteral("touch creado"), kEsperaX);
    QTRY_VERIFY_WITH_TIMEOUT(bloqueo_->clics > 0, kEsperaX);
    // The window manager's own combinations are the lock's too: Alt+F4 on
    // the terminal's window closes nothing, Alt+Tab switches to nothing.
    xdotool({QStringLiteral("windowactivate"), QString::number(xterm_)});
    pulsar({0xffe9, 0xffc1});
    pulsar({0xffe9, 0xff09});
    QTest::qWait(500);
    QVERIFY(!QFile::exists(servidor_.carpeta() + QStringLiteral("/creado")));
    QVERIFY(mapeada(otro_->conexion(), xterm_));
    QVERIFY(encima(otro_->conexion(), otro_->raiz(), bloqueo_->winId(), xterm_));
}

void PruebaBloqueoX11::ventanasNuevasQuedanDebajo_data() {
    QTest::addColumn<bool>("sobrepuesta");
    QTest::newRow("managed, above and full screen") << false;
    QTest::newRow("override-redirect") << true;
}

void PruebaBloqueoX11::ventanasNuevasQuedanDebajo() {
    QFETCH(bool, sobrepuesta);
    QVERIFY(mostrar());
    xcb_connection_t* c = otro_->conexion();
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t valores[] = {0xff0000, sobrepuesta ? 1u : 0u};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, otro_->raiz(), 100, 100, 500, 400, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, valores);
    if (!sobrepuesta) {
        const xcb_atom_t estados[] = {otro_->atomo("_NET_WM_STATE_ABOVE"), otro_->atomo("_NET_WM_STATE_FULLSCREEN")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, otro_->atomo("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, estados);
    }
    xcb_map_window(c, w);
    const uint32_t arriba = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &arriba);
    sincronizar(c);
    QTRY_VERIFY_WITH_TIMEOUT(mapeada(c, w), kEsperaX);
    QTRY_VERIFY_WITH_TIMEOUT(encima(c, otro_->raiz(), bloqueo_->winId(), w), kEsperaX);
    // Raised again (a window manager's raise, a menu that pops up again):
    // below again.
    if (sobrepuesta) {
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &arriba);
        sincronizar(c);
        QTRY_VERIFY_WITH_TIMEOUT(encima(c, otro_->raiz(), bloqueo_->winId(), w), kEsperaX);
    } else {
        xdotool({QStringLiteral("windowactivate"), QString::number(w)});
        xdotool({QStringLiteral("windowraise"), QString::number(w)});
        QTest::qWait(200);
        QTRY_VERIFY_WITH_TIMEOUT(encima(c, otro_->raiz(), bloqueo_->winId(), w), kEsperaX);
    }
    xcb_destroy_window(c, w);
    sincronizar(c);
}

void PruebaBloqueoX11::dialogoPropioEncima() {
    QVERIFY(mostrar());
    // A notice opened from the lock, and one with no parent (as the
    // program's message windows open), stand above it and take the keys.
    for (QWidget* padre : {static_cast<QWidget*>(bloqueo_.get()), static_cast<QWidget*>(nullptr)}) {
        QDialog dialogo(padre);
        auto* campo = new QLineEdit(&dialogo);
        (new QVBoxLayout(&dialogo))->addWidget(campo);
        dialogo.show();
        QTRY_VERIFY_WITH_TIMEOUT(mapeada(otro_->conexion(), dialogo.winId()) &&
                                     encima(otro_->conexion(), otro_->raiz(), dialogo.winId(), bloqueo_->winId()),
                                 kEsperaX);
        dialogo.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(dialogo.isActiveWindow(), kEsperaX);
        campo->setFocus();
        xdotool({QStringLiteral("type"), QStringLiteral("hola")});
        QTRY_COMPARE_WITH_TIMEOUT(campo->text(), QStringLiteral("hola"), kEsperaX);
        // Still nothing of the others above the lock.
        QVERIFY(encima(otro_->conexion(), otro_->raiz(), bloqueo_->winId(), xterm_));
    }
}

void PruebaBloqueoX11::bloqueoDeEntradaYVuelta() {
    QVERIFY(mostrar());
    bloqueo_->campo->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(bloqueo_->isActiveWindow(), kEsperaX);
    // Input blocked: not even the lock gets a key, and nobody else the keyboard.
    QVERIFY(entrada_->bloquear(true));
    xdotool({QStringLiteral("type"), QStringLiteral("x")});
    QTest::qWait(500);
    QCOMPARE(bloqueo_->campo->text(), QString());
    QCOMPARE(agarrarTeclado(otro_->conexion(), otro_->raiz()), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
    // Released while the lock holds: the lock's grab is back.
    QVERIFY(entrada_->bloquear(false));
    QCOMPARE(agarrarTeclado(otro_->conexion(), otro_->raiz()), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
    xdotool({QStringLiteral("type"), QStringLiteral("y")});
    QTRY_COMPARE_WITH_TIMEOUT(bloqueo_->campo->text(), QStringLiteral("y"), kEsperaX);
}

// At start, before any lock screen: input blocked, then lifted for a
// question of the program's own. The question takes the keys; the terminal
// below, activated and typed at, gets nothing, and nobody else can take the
// keyboard. Once the question is gone and the reservation lifted, input
// flows again.
void PruebaBloqueoX11::preguntaAntesDelBloqueo() {
    QVERIFY(entrada_->bloquear(true));
    entrada_->reservarPropias(true);
    QVERIFY(entrada_->bloquear(false));
    QCOMPARE(agarrarTeclado(otro_->conexion(), otro_->raiz()), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
    {
        QDialog pregunta;
        auto* campo = new QLineEdit(&pregunta);
        (new QVBoxLayout(&pregunta))->addWidget(campo);
        pregunta.show();
        QTRY_VERIFY_WITH_TIMEOUT(mapeada(otro_->conexion(), pregunta.winId()), kEsperaX);
        pregunta.activateWindow();
        QTRY_VERIFY_WITH_TIMEOUT(pregunta.isActiveWindow(), kEsperaX);
        campo->setFocus();
        xdotool({QStringLiteral("type"), QStringLiteral("clave")});
        QTRY_COMPARE_WITH_TIMEOUT(campo->text(), QStringLiteral("clave"), kEsperaX);
        // Someone switches to the terminal and types a command.
        xdotool({QStringLiteral("windowactivate"), QString::number(xterm_)});
        pulsar({0xffe9, 0xff09});
        xdotool({QStringLiteral("type"), QStringLiteral("touch creado")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QTest::qWait(500);
        QVERIFY(!QFile::exists(servidor_.carpeta() + QStringLiteral("/creado")));
        QCOMPARE(agarrarTeclado(otro_->conexion(), otro_->raiz()), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
    }
    entrada_->reservarPropias(false);
    QCOMPARE(agarrarTeclado(otro_->conexion(), otro_->raiz()), int(XCB_GRAB_STATUS_SUCCESS));
    xcb_ungrab_keyboard(otro_->conexion(), XCB_CURRENT_TIME);
    sincronizar(otro_->conexion());
}

void PruebaBloqueoX11::agarreRecuperado() {
    xcb_connection_t* c = otro_->conexion();
    // Another program holds the keyboard as the lock shows.
    Libre<xcb_grab_keyboard_reply_t> r{xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, otro_->raiz(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr)};
    QVERIFY(r && r->status == XCB_GRAB_STATUS_SUCCESS);
    bloqueo_ = std::make_unique<Bloqueo>(*entrada_);
    bloqueo_->show();
    QTRY_VERIFY_WITH_TIMEOUT(mapeada(c, bloqueo_->winId()), kEsperaX);
    QTest::qWait(300);
    QVERIFY(!entrada_->agarrado());
    // It lets go: the lock takes the keyboard without being asked again.
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    sincronizar(c);
    QTRY_VERIFY_WITH_TIMEOUT(entrada_->agarrado(), kEsperaX);
    QCOMPARE(agarrarTeclado(c, otro_->raiz()), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
    // A grab lost without notice (a popup of our own took and dropped it)
    // comes back with the next renewal.
    xcb_ungrab_keyboard(x_.conexion(), XCB_CURRENT_TIME);
    x_.sincronizar();
    QTRY_COMPARE_WITH_TIMEOUT(agarrarTeclado(c, otro_->raiz()), int(XCB_GRAB_STATUS_ALREADY_GRABBED), kEsperaX);
}

void PruebaBloqueoX11::sigueElTamanoDeLaRaiz_data() {
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QRect>("area");
    QTest::newRow("smaller mode") << QStringLiteral("800x600") << QRect(0, 0, 800, 600);
    QTest::newRow("back to the first") << QStringLiteral("1024x768") << QRect(0, 0, 1024, 768);
}

void PruebaBloqueoX11::sigueElTamanoDeLaRaiz() {
    QFETCH(QString, modo);
    QFETCH(QRect, area);
    if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
        QSKIP("xrandr is not installed");
    QVERIFY(mostrar());
    // Only the test's own Xvfb changes mode.
    servidor_.ejecutar(QStringLiteral("xrandr"),
                       {QStringLiteral("--newmode"), QStringLiteral("800x600"), QStringLiteral("40"),
                        QStringLiteral("800"), QStringLiteral("840"), QStringLiteral("968"), QStringLiteral("1056"),
                        QStringLiteral("600"), QStringLiteral("601"), QStringLiteral("605"), QStringLiteral("628")});
    servidor_.ejecutar(QStringLiteral("xrandr"),
                       {QStringLiteral("--addmode"), QStringLiteral("screen"), QStringLiteral("800x600")});
    int estado = -1;
    servidor_.ejecutar(QStringLiteral("xrandr"),
                       {QStringLiteral("--output"), QStringLiteral("screen"), QStringLiteral("--mode"), modo}, &estado);
    if (estado != 0)
        QSKIP("this Xvfb cannot change its mode");
    QTRY_COMPARE_WITH_TIMEOUT(geometria(otro_->conexion(), otro_->raiz()).size(), area.size(), kEsperaX);
    QTRY_COMPARE_WITH_TIMEOUT(geometria(otro_->conexion(), bloqueo_->winId()), area, kEsperaX);
    QTRY_COMPARE_WITH_TIMEOUT(bloqueo_->geometry(), area, kEsperaX);
}

void PruebaBloqueoX11::combinacionesTragadas_data() {
    QTest::addColumn<int>("combinacion");
    QTest::addColumn<QList<quint32>>("teclas");
    constexpr quint32 alt = 0xffe9, control = 0xffe3, mayus = 0xffe1;
    QTest::newRow("Alt+Tab") << int(EntradaX::AltTab) << QList<quint32>{alt, 0xff09};
    QTest::newRow("Alt+Shift+Tab") << int(EntradaX::AltTab) << QList<quint32>{alt, mayus, 0xff09};
    QTest::newRow("Alt+Esc") << int(EntradaX::AltEsc) << QList<quint32>{alt, 0xff1b};
    QTest::newRow("Ctrl+Esc") << int(EntradaX::CtrlEsc) << QList<quint32>{control, 0xff1b};
    QTest::newRow("Ctrl+Shift+Esc") << int(EntradaX::CtrlEsc) << QList<quint32>{control, mayus, 0xff1b};
    QTest::newRow("Alt+F4") << int(EntradaX::AltF4) << QList<quint32>{alt, 0xffc1};
    QTest::newRow("Super") << int(EntradaX::Windows) << QList<quint32>{0xffeb};
    QTest::newRow("Super+E") << int(EntradaX::Windows) << QList<quint32>{0xffeb, 0x65};
    QTest::newRow("Menu") << int(EntradaX::Aplicaciones) << QList<quint32>{0xff67};
}

void PruebaBloqueoX11::combinacionesTragadas() {
    QFETCH(int, combinacion);
    QFETCH(QList<quint32>, teclas);
    // During a session: no lock, the combinations swallowed on the root.
    // Another program's focused window must not see them.
    xcb_connection_t* c = xcb_connect(servidor_.pantalla().constData(), nullptr);
    QVERIFY(!xcb_connection_has_error(c));
    const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t mascara = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, raiz, 0, 0, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mascara);
    xcb_map_window(c, w);
    sincronizar(c);
    QTRY_VERIFY_WITH_TIMEOUT(mapeada(c, w), kEsperaX);
    xdotool({QStringLiteral("windowactivate"), QString::number(w)});
    xdotool({QStringLiteral("windowfocus"), QString::number(w)});
    entrada_->desactivarTeclasSistema(true);
    if (!entrada_->tragadas().contains(EntradaX::Combinacion(combinacion))) {
        xcb_disconnect(c);
        QSKIP(
            "the window manager owns this combination: the lock's grab takes it, a session leaves it to the "
            "window manager");
    }

    const quint32 sentinela = 0x71;  // q
    const QList<quint8> modificadores =
        otro_->codigosDe(0xffe9) + otro_->codigosDe(0xffe3) + otro_->codigosDe(0xffe1) + otro_->codigosDe(0xffeb);
    pulsar(teclas);
    pulsar({sentinela});
    const quint8 codigoSentinela = otro_->codigosDe(sentinela).value(0);
    QList<quint8> recibidas;
    QDeadlineTimer limite(kEsperaX);
    while (!recibidas.contains(codigoSentinela) && !limite.hasExpired()) {
        if (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
                const quint8 k = reinterpret_cast<xcb_key_press_event_t*>(e)->detail;
                if (!modificadores.contains(k))
                    recibidas << k;
            }
            std::free(e);
        } else {
            QTest::qWait(10);
        }
    }
    xcb_disconnect(c);
    entrada_->desactivarTeclasSistema(false);
    QCOMPARE(recibidas, QList<quint8>{codigoSentinela});
}

void PruebaBloqueoX11::consolaYZapFueraMientrasBloquea() {
    // The test's own server gets the zap, so taking it away shows.
    servidor_.ejecutar(QStringLiteral("setxkbmap"),
                       {QStringLiteral("-option"), QStringLiteral("terminate:ctrl_alt_bksp")});
    ConexionX mia(servidor_.pantalla());
    TecladoXkb lector;
    if (!lector.usar(mia.conexion()))
        QSKIP("the server has no XKB");
    const int antes = lector.accionesConsola();
    QVERIFY2(antes >= 13, "twelve consoles and the zap");
    QVERIFY(mostrar());
    QTRY_COMPARE_WITH_TIMEOUT(lector.accionesConsola(), 0, kEsperaX);
    // The zap is only a key now: the server lives on.
    pulsar({0xffe3, 0xffe9, 0xff08});
    QTest::qWait(300);
    sincronizar(mia.conexion());
    QVERIFY(!xcb_connection_has_error(mia.conexion()));
    // A keymap loaded while locked loses them too.
    servidor_.ejecutar(QStringLiteral("setxkbmap"),
                       {QStringLiteral("-option"), QStringLiteral("terminate:ctrl_alt_bksp")});
    QTRY_COMPARE_WITH_TIMEOUT(lector.accionesConsola(), 0, kEsperaX);
    // In a session (keys swallowed, no lock) they stay away; the unlock gives them back.
    entrada_->desactivarTeclasSistema(true);
    bloqueo_->hide();
    QCOMPARE(lector.accionesConsola(), 0);
    entrada_->desactivarTeclasSistema(false);
    QTRY_COMPARE_WITH_TIMEOUT(lector.accionesConsola(), antes, kEsperaX);
}

void PruebaBloqueoX11::alSoltarVuelvenPanelYTeclas() {
    QVERIFY(mostrar());
    bloqueo_->hide();
    xcb_connection_t* c = otro_->conexion();
    QCOMPARE(agarrarTeclado(c, otro_->raiz()), int(XCB_GRAB_STATUS_SUCCESS));
    // The panel is the window under the pointer again.
    QTRY_VERIFY_WITH_TIMEOUT(panel() != 0, kEsperaX);
    const xcb_window_t barra = panel();
    const QRect p = geometria(c, deLaRaiz(c, barra, otro_->raiz()));
    xdotool({QStringLiteral("mousemove"), QString::number(p.center().x()), QString::number(p.center().y())});
    auto bajoElPuntero = [&] {
        const QByteArray salida = xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        const qsizetype i = salida.indexOf("WINDOW=");
        return i < 0 ? 0 : deLaRaiz(c, salida.mid(i + 7).split('\n').value(0).toUInt(), otro_->raiz());
    };
    QTRY_COMPARE_WITH_TIMEOUT(bajoElPuntero(), deLaRaiz(c, barra, otro_->raiz()), kEsperaX);
    // And the terminal gets what is typed into it.
    xdotool({QStringLiteral("windowactivate"), QString::number(xterm_)});
    const QRect t = geometria(c, deLaRaiz(c, xterm_, otro_->raiz()));
    xdotool({QStringLiteral("mousemove"), QString::number(t.center().x()), QString::number(t.center().y()),
             QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("type"), QStringLiteral("touch despues")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(servidor_.carpeta() + QStringLiteral("/despues")), kEsperaX);
}

int main(int argc, char** argv) {
    ServidorXPrueba servidor;
    const bool hay = servidor.arrancar();
    if (hay) {
        // This process only: its windows go to the test's own display.
        qputenv("DISPLAY", servidor.pantalla());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int resultado = 0;
    {
        QApplication app(argc, argv);
        PruebaBloqueoX11 prueba(servidor, hay);
        resultado = QTest::qExec(&prueba, argc, argv);
    }
    servidor.parar();
    return resultado;
}

#include "prueba_bloqueo_x11.moc"
