#include "platform/linux/EntradaX.h"

#include "platform/linux/ConexionX.h"

#if defined(QV_CON_XCB)
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace qv {

#if defined(QV_CON_XCB)
namespace {

// keysyms
constexpr quint32 kTab = 0xff09, kEscape = 0xff1b, kF4 = 0xffc1, kSuperL = 0xffeb, kSuperR = 0xffec,
                  kMenu = 0xff67, kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4;
// modifier masks
constexpr quint16 kShift = 1, kLock = 2, kControl = 4, kMod1 = 8, kMod2 = 16, kCualquiera = 0x8000;

struct Tecla {
    quint32 keysym;
    quint16 modificadores;
};

QList<Tecla> teclasDe(EntradaX::Combinacion c) {
    switch (c) {
    case EntradaX::AltTab: return {{kTab, kMod1}, {kTab, quint16(kMod1 | kShift)}};
    case EntradaX::AltEsc: return {{kEscape, kMod1}};
    case EntradaX::CtrlEsc: return {{kEscape, kControl}};
    case EntradaX::AltF4: return {{kF4, kMod1}};
    // The Windows key is taken alone and with anything held, so every
    // combination it starts is swallowed too.
    case EntradaX::Windows: return {{kSuperL, kCualquiera}, {kSuperR, kCualquiera}};
    case EntradaX::Aplicaciones: return {{kMenu, kCualquiera}};
    }
    return {};
}

}  // namespace
#endif

bool EntradaX::pulsada(const QByteArray& mapa, const QList<quint8>& codigos) {
    for (quint8 k : codigos)
        if (k / 8 < mapa.size() && (quint8(mapa[k / 8]) >> (k % 8)) & 1)
            return true;
    return false;
}

#if defined(QV_CON_XCB)

EntradaX::~EntradaX() {
    // The server drops a connection's grabs when it closes; Qt's stays open.
    if (xcb_connection_t* c = x_.conexion()) {
        for (const Agarre& a : agarres_)
            xcb_ungrab_key(c, a.codigo, x_.raiz(), a.modificadores);
        x_.enviar();
    }
}

bool EntradaX::bloquear(bool bloquear) {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return false;
    const xcb_window_t raiz = x_.raiz();
    if (!bloquear) {
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        x_.sincronizar();  // input flows again once this returns
        return true;
    }
    auto teclado = xcb_grab_keyboard(c, 0, raiz, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    auto puntero = xcb_grab_pointer(c, 0, raiz,
                                    XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                        XCB_EVENT_MASK_POINTER_MOTION,
                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    bool ok = true;
    if (auto* r = xcb_grab_keyboard_reply(c, teclado, nullptr)) {
        ok = r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
    } else {
        ok = false;
    }
    if (auto* r = xcb_grab_pointer_reply(c, puntero, nullptr)) {
        ok = ok && r->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(r);
    } else {
        ok = false;
    }
    return ok;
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
            // Caps Lock and Num Lock must not let a combination through.
            const QList<quint16> variantes =
                t.modificadores == kCualquiera
                    ? QList<quint16>{kCualquiera}
                    : QList<quint16>{t.modificadores, quint16(t.modificadores | kLock), quint16(t.modificadores | kMod2),
                                     quint16(t.modificadores | kLock | kMod2)};
            for (quint8 codigo : x_.codigosDe(t.keysym)) {
                for (quint16 m : variantes) {
                    auto cookie = xcb_grab_key_checked(c, 0, raiz, m, codigo, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                    if (xcb_generic_error_t* e = xcb_request_check(c, cookie)) {
                        std::free(e);  // BadAccess: another client has it
                        continue;
                    }
                    agarres_ << Agarre{codigo, m};
                    alguna = true;
                }
            }
        }
        if (alguna)
            tragadas_.insert(comb);
    }
    x_.sincronizar();  // the keys are swallowed, or free, once this returns
}

#else

EntradaX::~EntradaX() = default;
bool EntradaX::bloquear(bool) { return false; }
bool EntradaX::controlYMayusculasPulsadas() { return false; }
void EntradaX::aplicar() {}

#endif

void EntradaX::desactivarTeclasSistema(bool desactivar) {
    if (desactivar)
        pedidas_ = {AltEsc, AltF4, AltTab, Aplicaciones, CtrlEsc, Windows};
    else
        pedidas_.clear();
    aplicar();
}

void EntradaX::activarAltTab(bool activar) {
    if (activar)
        pedidas_.remove(AltTab);
    else
        pedidas_.insert(AltTab);
    aplicar();
}

}  // namespace qv
