#include "platform/linux/EntradaX.h"

#include "platform/linux/ConexionX.h"
#include "platform/linux/SostenX.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>
#include <cstdlib>

namespace qv {

namespace {
// A grab that failed is tried again this soon; one that stands is renewed
// this often.
constexpr int kReintentoMs = 100;
constexpr int kRenovarMs = 1000;

// keysyms
constexpr quint32 kTab = 0xff09, kEscape = 0xff1b, kF4 = 0xffc1, kSuperL = 0xffeb, kSuperR = 0xffec, kMenu = 0xff67,
                  kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4;
// modifier masks
constexpr quint16 kShift = 1, kLock = 2, kControl = 4, kMod1 = 8, kMod2 = 16, kMod4 = 64, kCualquiera = 0x8000;

struct Tecla {
    quint32 keysym;
    quint16 modificadores;  // those that must be held
    quint16 ademas = 0;     // those that may be held as well
};

// The Windows hook looks only at the key and at Alt (or Ctrl) being held:
// Shift, Ctrl and the Super key held as well do not let a combination
// through either.
QList<Tecla> teclasDe(EntradaX::Combinacion c) {
    switch (c) {
        case EntradaX::AltTab:
            return {{kTab, kMod1, quint16(kShift | kControl | kMod4)}};
        case EntradaX::AltEsc:
            return {{kEscape, kMod1, quint16(kShift | kControl | kMod4)}};
        case EntradaX::CtrlEsc:
            return {{kEscape, kControl, quint16(kShift | kMod1 | kMod4)}};
        case EntradaX::AltF4:
            return {{kF4, kMod1, quint16(kShift | kControl | kMod4)}};
        // The Windows key is taken alone and with anything held, so every
        // combination it starts is swallowed too.
        case EntradaX::Windows:
            return {{kSuperL, kCualquiera}, {kSuperR, kCualquiera}};
        case EntradaX::Aplicaciones:
            return {{kMenu, kCualquiera}};
    }
    return {};
}

// Every mask made of the required modifiers, any of the optional ones, and
// Caps Lock and Num Lock in either state.
QList<quint16> variantes(const Tecla& t) {
    if (t.modificadores == kCualquiera)
        return {kCualquiera};
    QList<quint16> r;
    const quint16 libres = quint16(t.ademas | kLock | kMod2);
    // Every subset of the free modifiers, by the usual bit trick.
    for (quint16 sub = libres;; sub = quint16((sub - 1) & libres)) {
        r << quint16(t.modificadores | sub);
        if (sub == 0)
            break;
    }
    return r;
}

bool esNuestra(xcb_connection_t* c, quint32 ventana) {
    const xcb_setup_t* s = xcb_get_setup(c);
    return ventana && (ventana & ~s->resource_id_mask) == s->resource_id_base;
}

}  // namespace

EntradaX::~EntradaX() {
    reintento_.stop();
    sosten_.reset();
    if (xkb_.desactivado())
        xkb_.desactivar(false);
    // The server drops a connection's grabs when it closes; Qt's stays open.
    if (xcb_connection_t* c = x_.conexion()) {
        for (const Agarre& a : agarres_)
            xcb_ungrab_key(c, a.codigo, x_.raiz(), a.modificadores);
        if (bloqueada_ || sostenida_) {
            xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
            xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        }
        if (soloEntrada_)
            xcb_destroy_window(c, soloEntrada_);
        x_.enviar();
    }
}

bool EntradaX::abrirVigia() {
    if (vigia_)
        return vigia_->conexion() != nullptr;
    if (!x_.conexion())
        return false;
    vigia_ = std::make_unique<ConexionX>(x_.nombrePantalla());
    if (!vigia_->conexion())
        return false;
    sosten_ = std::make_unique<SostenX>(x_, *vigia_, [] {
        QList<quint32> r;
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            for (QWindow* w : QGuiApplication::topLevelWindows())
                if (w->isVisible() && w->handle())
                    r << quint32(w->winId());
        return r;
    });
    sosten_->alMapear = [this] {
        agarrar();
        enfocar();
    };
    sosten_->alPerder = [this] {
        sostenida_ = 0;
        agarrar();
        teclado();
    };
    xkbListo_ = xkb_.usar(vigia_->conexion());
    vigia_->fijarAlEvento([this](const void* evento) {
        sosten_->atender(evento);
        auto* e = static_cast<const xcb_generic_event_t*>(evento);
        // A keymap loaded while the actions are away brings them back.
        if (xkbListo_ && xkb_.desactivado() && (e->response_type & 0x7f) == xkb_.primerEvento())
            QTimer::singleShot(0, &reintento_, [this] {
                if (xkb_.desactivado())
                    xkb_.desactivar(true);
            });
    });
    return true;
}

quint32 EntradaX::soloEntrada() {
    xcb_connection_t* c = x_.conexion();
    if (!soloEntrada_) {
        // Off the screen and outside the window manager: nothing to see or
        // stack, only a window to grab on.
        soloEntrada_ = xcb_generate_id(c);
        const uint32_t valores[] = {1};
        xcb_create_window(c, 0, soloEntrada_, x_.raiz(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, valores);
    }
    xcb_map_window(c, soloEntrada_);
    return soloEntrada_;
}

bool EntradaX::agarrar() {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return false;
    reintento_.stop();
    // Reserved without a lock screen yet (a question at start): the
    // input-only window takes what is not ours, as the lock would.
    const xcb_window_t objetivo =
        bloqueada_ || (reservadas_ && !sostenida_) ? soloEntrada() : xcb_window_t(sostenida_);
    if (!objetivo) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        if (soloEntrada_)
            xcb_unmap_window(c, soloEntrada_);
        x_.sincronizar();  // input flows again once this returns
        agarrado_ = true;
        return true;
    }
    if (!bloqueada_ && sostenida_ && soloEntrada_)
        xcb_unmap_window(c, soloEntrada_);
    // Blocked: every event goes to the input-only window, which nobody
    // reads. Locked: ours go where they would, the rest to the lock.
    const uint8_t propios = bloqueada_ ? 0 : 1;
    auto teclado = xcb_grab_keyboard(c, propios, objetivo, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    auto puntero =
        xcb_grab_pointer(c, propios, objetivo,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    auto* rt = xcb_grab_keyboard_reply(c, teclado, nullptr);
    auto* rp = xcb_grab_pointer_reply(c, puntero, nullptr);
    const bool ok = rt && rt->status == XCB_GRAB_STATUS_SUCCESS && rp && rp->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(rt);
    std::free(rp);
    agarrado_ = ok;
    reintento_.start(ok ? kRenovarMs : kReintentoMs);
    // The grab on the lock stands only once it is viewable: the lock is on
    // screen. The windows a client before this one left behind (below) are
    // no longer needed.
    if (ok && sostenida_ && !bloqueada_ && !retenidasRetiradas_) {
        retenidasRetiradas_ = true;
        xcb_kill_client(c, XCB_KILL_ALL_TEMPORARY);
        x_.enviar();
    }
    return ok;
}

void EntradaX::enfocar() {
    // The keys already reach the lock through the grab; the focus makes Qt
    // see it as the active window, so its fields show the cursor. A window
    // of ours that has it (a dialog over the lock) keeps it.
    xcb_connection_t* c = x_.conexion();
    if (!c || !sostenida_ || bloqueada_ || !agarrado_)
        return;
    auto* r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const quint32 foco = r ? r->focus : 0;
    std::free(r);
    if (esNuestra(c, foco))
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(sostenida_), XCB_CURRENT_TIME);
    x_.enviar();
}

bool EntradaX::bloquear(bool bloquear) {
    if (!x_.conexion())
        return false;
    bloqueada_ = bloquear;
    const bool ok = agarrar();
    if (!bloquear)
        enfocar();
    return ok;
}

void EntradaX::sostenerBloqueo(IdVentana ventana) {
    if (!ventana || !abrirVigia())
        return;
    sostenida_ = ventana;
    // A client that ends without closing its windows (killed, its X
    // connection cut) leaves the lock on screen until the next client's
    // lock holds: between two clients the desktop never shows.
    xcb_set_close_down_mode(x_.conexion(), XCB_CLOSE_DOWN_RETAIN_TEMPORARY);
    sosten_->sostener(quint32(ventana));
    teclado();
    // Not mapped yet when called as the window shows: the retries take it
    // once it is, if the map has not already.
    agarrar();
}

void EntradaX::soltarBloqueo() {
    if (!sostenida_)
        return;
    sostenida_ = 0;
    if (xcb_connection_t* c = x_.conexion()) {
        xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_DESTROY_ALL);
        x_.enviar();
    }
    if (sosten_)
        sosten_->soltar();
    agarrar();
    teclado();
}

void EntradaX::reservarPropias(bool reservar) {
    if (reservar == reservadas_)
        return;
    reservadas_ = reservar;
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return;
    // A question is about to show: the lock a killed client left on screen
    // would cover it. Input stays ours meanwhile.
    if (reservar && !retenidasRetiradas_) {
        retenidasRetiradas_ = true;
        xcb_kill_client(c, XCB_KILL_ALL_TEMPORARY);
    }
    agarrar();
}

void EntradaX::teclado() {
    const bool quitar = !pedidas_.isEmpty() || sostenida_;
    if (quitar == xkb_.desactivado())
        return;
    if (quitar && !abrirVigia())
        return;
    xkb_.desactivar(quitar);
}

bool EntradaX::controlYMayusculasPulsadas() {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return false;
    auto* r = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (!r)
        return false;
    const QByteArray mapa(reinterpret_cast<const char*>(r->keys), 32);
    std::free(r);
    return pulsada(mapa, x_.codigosDe(kControlL) + x_.codigosDe(kControlR)) &&
           pulsada(mapa, x_.codigosDe(kShiftL) + x_.codigosDe(kShiftR));
}

void EntradaX::aplicar() {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return;
    const xcb_window_t raiz = x_.raiz();
    for (const Agarre& a : agarres_)
        xcb_ungrab_key(c, a.codigo, raiz, a.modificadores);
    agarres_.clear();
    tragadas_.clear();
    for (Combinacion comb : pedidas_) {
        bool alguna = false;
        for (const Tecla& t : teclasDe(comb)) {
            for (quint8 codigo : x_.codigosDe(t.keysym)) {
                QList<xcb_void_cookie_t> cookies;
                const QList<quint16> mascaras = variantes(t);
                for (quint16 m : mascaras)
                    cookies << xcb_grab_key_checked(c, 0, raiz, m, codigo, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                for (qsizetype i = 0; i < cookies.size(); ++i) {
                    if (xcb_generic_error_t* e = xcb_request_check(c, cookies[i])) {
                        std::free(e);  // BadAccess: another client (the window manager) has it
                        continue;
                    }
                    agarres_ << Agarre{codigo, mascaras[i]};
                    // Swallowed when the plain combination is ours, not only
                    // its variants with more keys held.
                    if (mascaras[i] == t.modificadores)
                        alguna = true;
                }
            }
        }
        if (alguna)
            tragadas_.insert(comb);
    }
    x_.sincronizar();  // the keys are swallowed, or free, once this returns
}

}  // namespace qv
