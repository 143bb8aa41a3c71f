/*
 * Reads and changes the X display through xcb: the current mode and mode switches through RandR on
 * the primary output's CRTC, the work area from the window manager's root properties, and idleness
 * and the saver's timeout through the core and screen-saver extension requests. When X gives no
 * answer, each query falls back to Qt's primary screen if a GUI application exists. While the
 * saver is off its timeout lives in tiempoGuardado_, so switching it on restores it. A saver start
 * can be vetoed: the extension's notice is caught through Qt's native event filter or the
 * connection's own event hook and answered later from the event loop.
 */
#include "platform/linux/PantallaX.h"

#include "platform/linux/ConexionX.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <xcb/randr.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <memory>

namespace qv {

namespace {

// Timeout in seconds used when the saver is switched on and no earlier timeout was remembered.
constexpr int kTiempoPorDefecto = 600;

// Only a QGuiApplication has screens; a console-only application gets null here.
QScreen* pantallaQt() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

// xcb replies are allocated by the library and released with free; this holder does it on every
// return path, and a null reply gives an empty holder.
template <typename T>
using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Respuesta<T> respuesta(T* r) {
    return Respuesta<T>(r, &std::free);
}

// Refresh rate in Hz, rounded: a 148500000 Hz dot clock over 2200 × 1125 total pixels gives 60. A
// mode with zero totals reports 0.
int frecuencia(const xcb_randr_mode_info_t& m) {
    const double total = double(m.htotal) * double(m.vtotal);
    return total > 0 ? int(double(m.dot_clock) / total + 0.5) : 0;
}

// The primary output with a CRTC, else the first output that has one.
struct Salida {
    xcb_randr_output_t salida = 0;
    xcb_randr_crtc_t crtc = 0;
};

// The primary output is tried first, then every output in server order (so the primary may be
// asked twice); the first with a CRTC wins. A result of zeros means no output has a CRTC.
Salida salidaPrincipal(xcb_connection_t* c, xcb_window_t raiz,
                       const xcb_randr_get_screen_resources_current_reply_t* rec) {
    Salida r;
    auto primaria = respuesta(xcb_randr_get_output_primary_reply(c, xcb_randr_get_output_primary(c, raiz), nullptr));
    const xcb_randr_output_t* salidas = xcb_randr_get_screen_resources_current_outputs(rec);
    QList<xcb_randr_output_t> orden;
    if (primaria && primaria->output)
        orden << primaria->output;
    for (int i = 0; i < xcb_randr_get_screen_resources_current_outputs_length(rec); ++i)
        orden << salidas[i];
    for (xcb_randr_output_t o : orden) {
        auto info = respuesta(
            xcb_randr_get_output_info_reply(c, xcb_randr_get_output_info(c, o, rec->config_timestamp), nullptr));
        if (info && info->crtc) {
            r.salida = o;
            r.crtc = info->crtc;
            return r;
        }
    }
    return r;
}

// Linear search of the resources' mode list; null when the id is absent.
const xcb_randr_mode_info_t* buscarModo(const xcb_randr_get_screen_resources_current_reply_t* rec,
                                        xcb_randr_mode_t id) {
    const xcb_randr_mode_info_t* modos = xcb_randr_get_screen_resources_current_modes(rec);
    for (int i = 0; i < xcb_randr_get_screen_resources_current_modes_length(rec); ++i)
        if (modos[i].id == id)
            return &modos[i];
    return nullptr;
}

xcb_screen_t* pantallaDe(xcb_connection_t* c, xcb_window_t raiz) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        if (it.data->root == raiz)
            return it.data;
    return nullptr;
}

}  // namespace

// Tries in order: the CRTC's size and mode (depth from the X screen, else 24; frequency 0 when the
// mode is not listed), the X screen's size with frequency 0, Qt's primary screen, and last a
// default ModoPantalla.
ModoPantalla PantallaX::modoActual() {
    xcb_connection_t* c = x_.conexion();
    if (c) {
        const xcb_window_t raiz = x_.raiz();
        auto rec = respuesta(
            xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, raiz), nullptr));
        if (rec) {
            const Salida s = salidaPrincipal(c, raiz, rec.get());
            auto crtc = respuesta(s.crtc ? xcb_randr_get_crtc_info_reply(
                                               c, xcb_randr_get_crtc_info(c, s.crtc, rec->config_timestamp), nullptr)
                                         : nullptr);
            if (crtc && crtc->mode) {
                const xcb_randr_mode_info_t* m = buscarModo(rec.get(), crtc->mode);
                xcb_screen_t* p = pantallaDe(c, raiz);
                return ModoPantalla{crtc->width, crtc->height, p ? p->root_depth : 24, m ? frecuencia(*m) : 0};
            }
        }
        if (xcb_screen_t* p = pantallaDe(c, raiz))
            return ModoPantalla{p->width_in_pixels, p->height_in_pixels, p->root_depth, 0};
    }
    if (QScreen* q = pantallaQt())
        return ModoPantalla{q->size().width(), q->size().height(), q->depth(), int(q->refreshRate() + 0.5)};
    return {};
}

bool PantallaX::fijarModo(const ModoPantalla& modo) {
    xcb_connection_t* c = x_.conexion();
    if (!c || modo.ancho <= 0 || modo.alto <= 0)
        return false;
    const xcb_window_t raiz = x_.raiz();
    auto rec = respuesta(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, raiz), nullptr));
    if (!rec)
        return false;
    const Salida s = salidaPrincipal(c, raiz, rec.get());
    if (!s.crtc)
        return false;
    auto crtc =
        respuesta(xcb_randr_get_crtc_info_reply(c, xcb_randr_get_crtc_info(c, s.crtc, rec->config_timestamp), nullptr));
    auto salida = respuesta(
        xcb_randr_get_output_info_reply(c, xcb_randr_get_output_info(c, s.salida, rec->config_timestamp), nullptr));
    if (!crtc || !salida)
        return false;

    const xcb_randr_mode_t* propios = xcb_randr_get_output_info_modes(salida.get());
    const xcb_randr_mode_info_t* elegido = nullptr;
    // Only modes the output lists, of exactly that size; the smallest frequency distance wins and
    // a tie keeps the earlier one. Asking for 60 among 59 and 75 picks 59.
    for (int i = 0; i < xcb_randr_get_output_info_modes_length(salida.get()); ++i) {
        const xcb_randr_mode_info_t* m = buscarModo(rec.get(), propios[i]);
        if (!m || m->width != modo.ancho || m->height != modo.alto)
            continue;
        if (!elegido || std::abs(frecuencia(*m) - modo.frecuencia) < std::abs(frecuencia(*elegido) - modo.frecuencia))
            elegido = m;
    }
    if (!elegido)
        return false;
    // Already in that mode: success with no request sent.
    if (elegido->id == crtc->mode)
        return true;

    xcb_screen_t* p = pantallaDe(c, raiz);
    if (!p)
        return false;
    // Keeps the current millimetres per pixel: 1280 pixels on a 1920-pixel, 508 mm screen gives
    // 338 mm. A screen reporting zero pixels falls back to a quarter millimetre per pixel.
    const auto milimetros = [](int pixeles, int pixelesAhora, int mmAhora) {
        return pixelesAhora > 0 ? uint32_t(qint64(pixeles) * mmAhora / pixelesAhora) : uint32_t(pixeles / 4);
    };
    const int anchoPantalla = p->width_in_pixels, altoPantalla = p->height_in_pixels;
    // The screen must hold the new mode before the CRTC takes it.
    if (modo.ancho > anchoPantalla || modo.alto > altoPantalla)
        xcb_randr_set_screen_size(c, raiz, uint16_t(qMax(modo.ancho, anchoPantalla)),
                                  uint16_t(qMax(modo.alto, altoPantalla)),
                                  milimetros(qMax(modo.ancho, anchoPantalla), anchoPantalla, p->width_in_millimeters),
                                  milimetros(qMax(modo.alto, altoPantalla), altoPantalla, p->height_in_millimeters));
    // Position, rotation and outputs of the CRTC stay as they were; only the mode changes. The
    // resources' timestamp goes with the request, so a configuration changed since it was read
    // gives a status other than success and false.
    auto r = respuesta(xcb_randr_set_crtc_config_reply(
        c,
        xcb_randr_set_crtc_config(c, s.crtc, XCB_CURRENT_TIME, rec->config_timestamp, crtc->x, crtc->y, elegido->id,
                                  crtc->rotation, uint32_t(xcb_randr_get_crtc_info_outputs_length(crtc.get())),
                                  xcb_randr_get_crtc_info_outputs(crtc.get())),
        nullptr));
    if (!r || r->status != XCB_RANDR_SET_CONFIG_SUCCESS)
        return false;
    // The screen is shrunk to the mode only when a single CRTC sits at the origin; otherwise it
    // keeps its size, possibly enlarged above.
    if (xcb_randr_get_screen_resources_current_crtcs_length(rec.get()) == 1 && crtc->x == 0 && crtc->y == 0)
        xcb_randr_set_screen_size(c, raiz, uint16_t(modo.ancho), uint16_t(modo.alto),
                                  milimetros(modo.ancho, anchoPantalla, p->width_in_millimeters),
                                  milimetros(modo.alto, altoPantalla, p->height_in_millimeters));
    x_.enviar();
    return true;
}

QRect PantallaX::areaTrabajo() {
    if (x_.conexion()) {
        // _NET_WORKAREA holds four cardinals (x, y, width, height) per desktop, so desktop 2 reads
        // entries 8 to 11. Without _NET_CURRENT_DESKTOP desktop 0 is read; an array too short
        // falls back to Qt's available geometry, then to the full mode.
        const auto area = x_.propiedad32(x_.raiz(), x_.atomo("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
        const auto actual = x_.propiedad32(x_.raiz(), x_.atomo("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
        const qsizetype i = 4 * (actual.isEmpty() ? 0 : qsizetype(actual.first()));
        if (i + 4 <= area.size())
            return QRect(int(area[i]), int(area[i + 1]), int(area[i + 2]), int(area[i + 3]));
    }
    if (QScreen* q = pantallaQt())
        return q->availableGeometry();
    const ModoPantalla m = modoActual();
    return QRect(0, 0, m.ancho, m.alto);
}

int PantallaX::segundosInactivo() {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return 0;
    auto r = respuesta(xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, x_.raiz()), nullptr));
    // Truncated to whole seconds: 1999 ms gives 1. No connection or reply gives 0.
    return r ? int(r->ms_since_user_input / 1000) : 0;
}

int PantallaX::tiempoSalvapantallas() {
    xcb_connection_t* c = x_.conexion();
    auto r = respuesta(c ? xcb_get_screen_saver_reply(c, xcb_get_screen_saver(c), nullptr) : nullptr);
    if (!r)
        return 0;
    // A switched-off saver reports the remembered timeout, which is 0 if none was ever remembered.
    return r->timeout > 0 ? r->timeout : tiempoGuardado_;
}

bool PantallaX::fijarTiempoSalvapantallas(int segundos) {
    xcb_connection_t* c = x_.conexion();
    auto r = respuesta(c ? xcb_get_screen_saver_reply(c, xcb_get_screen_saver(c), nullptr) : nullptr);
    // The core request's timeout is a signed 16-bit count, hence the 32767 ceiling; 0 or less is
    // refused.
    if (!r || segundos <= 0 || segundos > 32767)
        return false;
    tiempoGuardado_ = segundos;
    if (r->timeout == 0)
        return true;  // switched off: the timeout waits for it to come on
    // Interval, blanking and exposure settings are sent back unchanged.
    xcb_set_screen_saver(c, int16_t(segundos), int16_t(r->interval), r->prefer_blanking, r->allow_exposures);
    x_.enviar();
    return true;
}

void PantallaX::fijarSalvapantallasSistema(bool activo) {
    xcb_connection_t* c = x_.conexion();
    auto r = respuesta(c ? xcb_get_screen_saver_reply(c, xcb_get_screen_saver(c), nullptr) : nullptr);
    if (!r)
        return;
    // The live timeout is remembered before it may be set to 0, so a later switch-on restores it.
    if (r->timeout > 0)
        tiempoGuardado_ = r->timeout;
    const int tiempo = activo ? (tiempoGuardado_ > 0 ? tiempoGuardado_ : kTiempoPorDefecto) : 0;
    xcb_set_screen_saver(c, int16_t(tiempo), int16_t(r->interval), r->prefer_blanking, r->allow_exposures);
    x_.enviar();
}

qint64 PantallaX::msInactivo() {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return 0;
    auto r = respuesta(xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, x_.raiz()), nullptr));
    return r ? qint64(r->ms_since_user_input) : 0;
}

bool PantallaX::iniciarSalvapantallasSistema() {
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-screensaver"));
    // Success means the helper was started detached, not that a saver came on; without the helper
    // the server's own saver is forced on.
    if (!xdg.isEmpty() && QProcess::startDetached(xdg, {QStringLiteral("activate")}))
        return true;
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return false;
    xcb_force_screen_saver(c, XCB_SCREEN_SAVER_ACTIVE);
    x_.enviar();
    return true;
}

namespace {
// Whether the event is the extension's notice that the saver came on.
bool seEnciende(const void* evento, quint8 primerEvento) {
    const auto* e = static_cast<const xcb_generic_event_t*>(evento);
    // The top bit of response_type marks an event sent by a client, so it is masked off; the
    // extension's events are numbered from its first_event.
    if ((e->response_type & 0x7f) != primerEvento + XCB_SCREENSAVER_NOTIFY)
        return false;
    return reinterpret_cast<const xcb_screensaver_notify_event_t*>(e)->state == XCB_SCREENSAVER_STATE_ON;
}
}  // namespace

// Qt reads its own connection: the notice reaches us through its native
// event filter. The answer may open windows: it is given from the event
// loop, not from inside the reading of events.
struct PantallaX::Filtro : QAbstractNativeEventFilter {
    PantallaX& pantalla;
    quint8 primerEvento;
    Filtro(PantallaX& p, quint8 primero) : pantalla(p), primerEvento(primero) {}
    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override {
        if (tipo == "xcb_generic_event_t" && seEnciende(mensaje, primerEvento))
            QTimer::singleShot(0, qApp, [p = &pantalla] { p->alEncenderse(); });
        return false;
    }
};

PantallaX::PantallaX(ConexionX& x) : x_(x) {}
PantallaX::~PantallaX() {
    // Undoes whichever hook fijarAlPedirSalvapantallas installed: the connection's own event hook,
    // or Qt's native filter while the application still exists.
    if (filtro_ && x_.propia())
        x_.fijarAlEvento(nullptr);
    else if (filtro_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(filtro_.get());
}

void PantallaX::fijarAlPedirSalvapantallas(std::function<bool()> pedido) {
    pedido_ = std::move(pedido);
    xcb_connection_t* c = x_.conexion();
    // The hook is installed once: later calls only replace pedido_. An empty callback, no
    // connection or no application installs nothing.
    if (!pedido_ || filtro_ || !c || !QCoreApplication::instance())
        return;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_screensaver_id);
    // Without the screen-saver extension no notice can come, so no veto is possible.
    if (!ext || !ext->present)
        return;
    xcb_screensaver_select_input(c, x_.raiz(), XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
    x_.enviar();
    // filtro_ is created on both paths: it marks the hook as installed and tells the destructor to
    // undo it.
    filtro_ = std::make_unique<Filtro>(*this, ext->first_event);
    if (x_.propia()) {
        // A connection of the platform's own (a program without windows):
        // its events come through it.
        x_.fijarAlEvento([this, primero = ext->first_event](const void* evento) {
            if (seEnciende(evento, primero))
                QTimer::singleShot(0, qApp, [this] { alEncenderse(); });
        });
        return;
    }
    QCoreApplication::instance()->installNativeEventFilter(filtro_.get());
}

void PantallaX::alEncenderse() {
    // A callback returning true lets the saver run; one returning false gets a reset, which turns
    // the saver off and restarts the idle countdown. With no callback the saver is left alone.
    if (!pedido_ || pedido_())
        return;
    if (xcb_connection_t* c = x_.conexion()) {
        xcb_force_screen_saver(c, XCB_SCREEN_SAVER_RESET);
        x_.enviar();
    }
}

}  // namespace qv
