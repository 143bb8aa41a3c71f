#include "platform/linux/TecladoXkb.h"

#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <memory>
// The XKB header names a field "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace qv {

namespace {

// The key actions of the core keyboard, as one block per key.
struct Acciones {
    std::unique_ptr<xcb_xkb_get_map_reply_t, decltype(&std::free)> respuesta{nullptr, &std::free};
    QList<quint8> cuantas;  // actions of each key, from primera on
    QList<xcb_xkb_action_t> acciones;
    quint8 primera = 0;

    qsizetype inicio(int i) const {
        qsizetype n = 0;
        for (int k = 0; k < i; ++k)
            n += cuantas[k];
        return n;
    }
};

bool deConsola(const xcb_xkb_action_t& a) {
    return a.type == XCB_XKB_SA_TYPE_SWITCH_SCREEN || a.type == XCB_XKB_SA_TYPE_TERMINATE;
}

bool leer(xcb_connection_t* c, Acciones& a) {
    a.respuesta.reset(xcb_xkb_get_map_reply(c,
                                            xcb_xkb_get_map(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_MAP_PART_KEY_ACTIONS, 0,
                                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
                                            nullptr));
    const xcb_xkb_get_map_reply_t* r = a.respuesta.get();
    if (!r)
        return false;
    xcb_xkb_get_map_map_t mapa;
    std::memset(&mapa, 0, sizeof mapa);
    xcb_xkb_get_map_map_unpack(xcb_xkb_get_map_map(r), r->nTypes, r->nKeySyms, r->nKeyActions, r->totalActions,
                               r->totalKeyBehaviors, r->virtualMods, r->totalKeyExplicit, r->totalModMapKeys,
                               r->totalVModMapKeys, r->present, &mapa);
    a.primera = r->firstKeyAction;
    a.cuantas = QList<quint8>(mapa.acts_rtrn_count, mapa.acts_rtrn_count + r->nKeyActions);
    a.acciones = QList<xcb_xkb_action_t>(mapa.acts_rtrn_acts, mapa.acts_rtrn_acts + r->totalActions);
    return true;
}

bool escribir(xcb_connection_t* c, Acciones& a) {
    const xcb_xkb_get_map_reply_t* r = a.respuesta.get();
    xcb_xkb_set_map_values_t valores;
    std::memset(&valores, 0, sizeof valores);
    valores.actionsCount = a.cuantas.data();
    valores.actions = a.acciones.data();
    auto cookie =
        xcb_xkb_set_map_aux_checked(c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_MAP_PART_KEY_ACTIONS, 0, r->minKeyCode,
                                    r->maxKeyCode, 0, 0, 0, 0, 0, a.primera, uint8_t(a.cuantas.size()),
                                    uint16_t(a.acciones.size()), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, &valores);
    if (xcb_generic_error_t* e = xcb_request_check(c, cookie)) {
        std::free(e);
        return false;
    }
    return true;
}

}  // namespace

bool TecladoXkb::usar(xcb_connection_t* c) {
    c_ = nullptr;
    primerEvento_ = 0;
    if (!c)
        return false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xkb_id);
    if (!ext || !ext->present)
        return false;
    auto* r =
        xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
    const bool ok = r && r->supported;
    std::free(r);
    if (!ok)
        return false;
    c_ = c;
    primerEvento_ = ext->first_event;
    // A keymap loaded while the actions are away brings them back with it.
    const uint16_t eventos = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, eventos, 0, eventos, 0, 0, nullptr);
    xcb_flush(c);
    return true;
}

int TecladoXkb::accionesConsola() {
    Acciones a;
    if (!c_ || !leer(c_, a))
        return 0;
    int n = 0;
    for (const xcb_xkb_action_t& accion : std::as_const(a.acciones))
        n += deConsola(accion) ? 1 : 0;
    return n;
}

void TecladoXkb::desactivar(bool desactivar) {
    desactivado_ = desactivar;
    Acciones a;
    if (!c_ || !leer(c_, a))
        return;
    bool cambio = false;
    for (int i = 0; i < a.cuantas.size(); ++i) {
        const quint8 tecla = quint8(a.primera + i);
        const qsizetype base = a.inicio(i);
        for (int j = 0; j < a.cuantas[i]; ++j) {
            xcb_xkb_action_t& accion = a.acciones[base + j];
            if (desactivar && deConsola(accion)) {
                // A keymap loaded meanwhile replaces what its keys held before.
                guardadas_.removeIf([&](const Guardada& g) { return g.tecla == tecla && g.indice == j; });
                guardadas_ << Guardada{tecla, quint8(j),
                                       QByteArray(reinterpret_cast<const char*>(&accion), sizeof accion)};
                std::memset(&accion, 0, sizeof accion);  // no action
                cambio = true;
            } else if (!desactivar && accion.type == XCB_XKB_SA_TYPE_NO_ACTION) {
                for (const Guardada& g : std::as_const(guardadas_))
                    if (g.tecla == tecla && g.indice == j) {
                        std::memcpy(&accion, g.accion.constData(), sizeof accion);
                        cambio = true;
                        break;
                    }
            }
        }
    }
    if (cambio)
        escribir(c_, a);
    if (!desactivar) {
        guardadas_.clear();
        // Nothing saved to put back (an earlier run ended without doing it):
        // the keymap's own rules give the keys their actions again.
        if (accionesConsola() == 0)
            xcb_xkb_set_compat_map(c_, XCB_XKB_ID_USE_CORE_KBD, 1, 0, 0, 0, 0, nullptr, nullptr);
    }
    xcb_flush(c_);
}

}  // namespace qv
