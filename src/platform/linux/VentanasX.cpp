#include "platform/linux/VentanasX.h"

#include "platform/linux/ConexionX.h"
#include "platform/Reloj.h"

#include <xcb/xcb.h>
#include <cstdlib>

namespace qv {

namespace {

constexpr uint32_t kFuentePaginador = 2;  // EWMH source indication: a pager, so the WM obeys
constexpr uint32_t kQuitar = 0;
constexpr uint32_t kAnadir = 1;

void mensajeRaiz(ConexionX& x, xcb_window_t ventana, xcb_atom_t tipo, std::initializer_list<uint32_t> datos) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = ventana;
    ev.type = tipo;
    int i = 0;
    for (uint32_t d : datos)
        ev.data.data32[i++] = d;
    xcb_connection_t* c = x.conexion();
    auto cookie = xcb_send_event_checked(c, 0, x.raiz(),
                                         XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                         reinterpret_cast<const char*>(&ev));
    xcb_discard_reply(c, cookie.sequence);  // errors of a vanished window are of no interest
}

bool existe(xcb_connection_t* c, xcb_window_t w, uint8_t* mapa = nullptr) {
    auto* rep = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    if (!rep)
        return false;
    if (mapa)
        *mapa = rep->map_state;
    std::free(rep);
    return true;
}

template <typename Cookie>
void descartar(xcb_connection_t* c, Cookie cookie) {
    xcb_discard_reply(c, cookie.sequence);
}

}  // namespace

void VentanasX::cambiarEstado(IdVentana ventana, bool anadir, const char* estado, const char* otro) {
    xcb_connection_t* c = x_.conexion();
    if (!c || !ventana)
        return;
    const xcb_window_t w = xcb_window_t(ventana);
    const xcb_atom_t netEstado = x_.atomo("_NET_WM_STATE");
    const xcb_atom_t a = x_.atomo(estado);
    const xcb_atom_t b = otro ? x_.atomo(otro) : XCB_NONE;
    uint8_t mapa = XCB_MAP_STATE_UNMAPPED;
    if (!existe(c, w, &mapa))
        return;
    if (mapa == XCB_MAP_STATE_UNMAPPED) {
        // Not managed yet: the window manager reads the property when it maps the window.
        QList<quint32> atomos = x_.propiedad32(w, netEstado, XCB_ATOM_ATOM);
        for (xcb_atom_t at : {a, b}) {
            if (!at)
                continue;
            atomos.removeAll(at);
            if (anadir)
                atomos << at;
        }
        descartar(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, w, netEstado, XCB_ATOM_ATOM, 32,
                                                 uint32_t(atomos.size()), atomos.constData()));
    }
    mensajeRaiz(x_, w, netEstado, {anadir ? kAnadir : kQuitar, a, b, kFuentePaginador, 0});
    x_.enviar();
}

void VentanasX::fijarSiempreEncima(IdVentana ventana, bool encima) {
    cambiarEstado(ventana, encima, "_NET_WM_STATE_ABOVE");
}

void VentanasX::traerAlFrente(IdVentana ventana) {
    xcb_connection_t* c = x_.conexion();
    uint8_t mapa = XCB_MAP_STATE_UNMAPPED;
    if (!c || !ventana || !existe(c, xcb_window_t(ventana), &mapa))
        return;
    const xcb_window_t w = xcb_window_t(ventana);
    mensajeRaiz(x_, w, x_.atomo("_NET_ACTIVE_WINDOW"), {kFuentePaginador, XCB_CURRENT_TIME, 0, 0, 0});
    const uint32_t arriba = XCB_STACK_MODE_ABOVE;
    descartar(c, xcb_configure_window_checked(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &arriba));
    if (mapa == XCB_MAP_STATE_VIEWABLE)
        descartar(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME));
    x_.enviar();
}

void VentanasX::restaurar(IdVentana ventana) {
    xcb_connection_t* c = x_.conexion();
    if (!c || !ventana)
        return;
    // Mapping an iconic window is how a client brings it back (ICCCM 4.1.4).
    descartar(c, xcb_map_window_checked(c, xcb_window_t(ventana)));
    x_.enviar();
}

void VentanasX::fijarBotonTareas(IdVentana ventana, bool visible) {
    cambiarEstado(ventana, !visible, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
}

void VentanasX::pedirAtencion(IdVentana ventana) { cambiarEstado(ventana, true, "_NET_WM_STATE_DEMANDS_ATTENTION"); }

QList<InfoVentana> VentanasX::listar() {
    QList<InfoVentana> r;
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return r;
    const xcb_atom_t tipoAtomo = x_.atomo("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t escritorio = x_.atomo("_NET_WM_WINDOW_TYPE_DESKTOP");
    const xcb_atom_t panel = x_.atomo("_NET_WM_WINDOW_TYPE_DOCK");
    const QList<xcb_atom_t> herramientas = {
        x_.atomo("_NET_WM_WINDOW_TYPE_UTILITY"), x_.atomo("_NET_WM_WINDOW_TYPE_TOOLBAR"),
        x_.atomo("_NET_WM_WINDOW_TYPE_MENU"), x_.atomo("_NET_WM_WINDOW_TYPE_SPLASH"),
        x_.atomo("_NET_WM_WINDOW_TYPE_NOTIFICATION")};
    const xcb_atom_t saltarTareas = x_.atomo("_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t oculta = x_.atomo("_NET_WM_STATE_HIDDEN");
    const auto clientes = x_.propiedad32(x_.raiz(), x_.atomo("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    for (quint32 w : clientes) {
        uint8_t mapa = XCB_MAP_STATE_UNMAPPED;
        if (!existe(c, w, &mapa))
            continue;  // gone meanwhile
        const auto tipos = x_.propiedad32(w, tipoAtomo, XCB_ATOM_ATOM);
        if (tipos.contains(escritorio) || tipos.contains(panel))
            continue;
        const auto estados = x_.propiedad32(w, x_.atomo("_NET_WM_STATE"), XCB_ATOM_ATOM);
        InfoVentana v;
        v.id = w;
        const auto pid = x_.propiedad32(w, x_.atomo("_NET_WM_PID"), XCB_ATOM_CARDINAL);
        v.pid = pid.isEmpty() ? 0 : pid.first();
        v.titulo = tituloVentana(w);
        const QByteArray clase = x_.propiedad(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        v.clase = QString::fromLocal8Bit(clase.mid(clase.indexOf('\0') + 1)).remove(QChar(u'\0'));
        // Minimised windows count as visible, as on Windows.
        v.visible = mapa == XCB_MAP_STATE_VIEWABLE || estados.contains(oculta);
        const auto dueno = x_.propiedad32(w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        v.dueno = dueno.isEmpty() || dueno.first() == x_.raiz() ? 0 : dueno.first();
        v.herramienta = estados.contains(saltarTareas);
        for (xcb_atom_t t : herramientas)
            v.herramienta = v.herramienta || tipos.contains(t);
        r << v;
    }
    return r;
}

bool VentanasX::cerrar(IdVentana ventana) {
    xcb_connection_t* c = x_.conexion();
    if (!c || !ventana || !existe(c, xcb_window_t(ventana)))
        return false;
    mensajeRaiz(x_, xcb_window_t(ventana), x_.atomo("_NET_CLOSE_WINDOW"),
                {XCB_CURRENT_TIME, kFuentePaginador, 0, 0, 0});
    x_.enviar();
    return true;
}

IdVentana VentanasX::ventanaActiva() {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return 0;
    const auto activa = x_.propiedad32(x_.raiz(), x_.atomo("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return activa.isEmpty() ? 0 : activa.first();
}

QString VentanasX::tituloVentana(IdVentana ventana) {
    xcb_connection_t* c = x_.conexion();
    if (!c || !ventana)
        return {};
    const QByteArray utf8 = x_.propiedad(xcb_window_t(ventana), x_.atomo("_NET_WM_NAME"), x_.atomo("UTF8_STRING"));
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    return QString::fromLatin1(x_.propiedad(xcb_window_t(ventana), XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

void VentanasX::mostrarBarraYEscritorio(bool mostrar) {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return;
    const xcb_window_t raiz = x_.raiz();
    const xcb_atom_t marca = x_.atomo("_QV_OCULTA");
    const xcb_atom_t tipoAtomo = x_.atomo("_NET_WM_WINDOW_TYPE");
    const QList<xcb_atom_t> tiposShell = {x_.atomo("_NET_WM_WINDOW_TYPE_DESKTOP"),
                                          x_.atomo("_NET_WM_WINDOW_TYPE_DOCK")};

    // Managed windows are in the client list; withdrawn ones are back at the root.
    QList<quint32> candidatas = x_.propiedad32(raiz, x_.atomo("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    if (auto* arbol = xcb_query_tree_reply(c, xcb_query_tree(c, raiz), nullptr)) {
        const xcb_window_t* hijos = xcb_query_tree_children(arbol);
        for (int i = 0; i < xcb_query_tree_children_length(arbol); ++i)
            if (!candidatas.contains(hijos[i]))
                candidatas << hijos[i];
        std::free(arbol);
    }
    for (quint32 w : candidatas) {
        uint8_t mapa = XCB_MAP_STATE_UNMAPPED;
        if (!existe(c, w, &mapa))
            continue;
        if (mostrar) {
            if (x_.propiedad(w, marca).isEmpty())
                continue;
            descartar(c, xcb_delete_property_checked(c, w, marca));
            descartar(c, xcb_map_window_checked(c, w));
            continue;
        }
        if (mapa != XCB_MAP_STATE_VIEWABLE)
            continue;
        const auto tipos = x_.propiedad32(w, tipoAtomo, XCB_ATOM_ATOM);
        bool esShell = false;
        for (xcb_atom_t t : tiposShell)
            esShell = esShell || tipos.contains(t);
        if (!esShell)
            continue;
        const uint32_t uno = 1;
        descartar(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, w, marca, XCB_ATOM_CARDINAL, 32, 1, &uno));
        descartar(c, xcb_unmap_window_checked(c, w));
        // ICCCM 4.1.4: withdrawing also tells the window manager with a synthetic UnmapNotify.
        xcb_unmap_notify_event_t ev{};
        ev.response_type = XCB_UNMAP_NOTIFY;
        ev.event = raiz;
        ev.window = w;
        descartar(c, xcb_send_event_checked(c, 0, raiz,
                                            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                            reinterpret_cast<const char*>(&ev)));
    }
    x_.enviar();
}

IdVentana VentanasX::padre(IdVentana ventana) {
    if (!x_.conexion() || !ventana)
        return 0;
    const auto dueno = x_.propiedad32(xcb_window_t(ventana), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    return dueno.isEmpty() || dueno.first() == x_.raiz() ? 0 : dueno.first();
}

namespace {

// The panels and the desktop are top-level windows: managed ones are in the
// client list, withdrawn ones (hidden by us) are back among the root's children.
QList<quint32> ventanasDeNivelSuperior(ConexionX& x) {
    xcb_connection_t* c = x.conexion();
    QList<quint32> r = x.propiedad32(x.raiz(), x.atomo("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    if (auto* arbol = xcb_query_tree_reply(c, xcb_query_tree(c, x.raiz()), nullptr)) {
        const xcb_window_t* hijos = xcb_query_tree_children(arbol);
        for (int i = 0; i < xcb_query_tree_children_length(arbol); ++i)
            if (!r.contains(hijos[i]))
                r << hijos[i];
        std::free(arbol);
    }
    return r;
}

bool deNivelSuperior(ParteShell parte) { return parte == ParteShell::Barra || parte == ParteShell::IconosEscritorio; }

}  // namespace

QList<IdVentana> VentanasX::ventanasDeParte(ParteShell parte) {
    QList<IdVentana> r;
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return r;
    switch (parte) {
        case ParteShell::Barra:
        case ParteShell::IconosEscritorio: {
            const xcb_atom_t tipoAtomo = x_.atomo("_NET_WM_WINDOW_TYPE");
            const xcb_atom_t buscado =
                x_.atomo(parte == ParteShell::Barra ? "_NET_WM_WINDOW_TYPE_DOCK" : "_NET_WM_WINDOW_TYPE_DESKTOP");
            for (quint32 w : ventanasDeNivelSuperior(x_))
                if (x_.propiedad32(w, tipoAtomo, XCB_ATOM_ATOM).contains(buscado))
                    r << w;
            break;
        }
        case ParteShell::AreaNotificacion:
        case ParteShell::IconosNotificacion: {
            auto* dueno =
                xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, x_.atomo("_NET_SYSTEM_TRAY_S0")), nullptr);
            const xcb_window_t bandeja = dueno ? dueno->owner : XCB_NONE;
            std::free(dueno);
            if (bandeja == XCB_NONE)
                break;
            if (parte == ParteShell::AreaNotificacion) {
                r << bandeja;
                break;
            }
            if (auto* arbol = xcb_query_tree_reply(c, xcb_query_tree(c, bandeja), nullptr)) {
                const xcb_window_t* hijos = xcb_query_tree_children(arbol);
                for (int i = 0; i < xcb_query_tree_children_length(arbol); ++i)
                    if (!cubiertas_.key(hijos[i], 0))  // our own cover of the tray is no icon
                        r << hijos[i];
                std::free(arbol);
            }
            break;
        }
        case ParteShell::Reloj:
        case ParteShell::InicioRapido:
        case ParteShell::BotonInicio:
            break;
    }
    return r;
}

void VentanasX::mostrarParte(ParteShell parte, bool mostrar) {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return;
    // Apart from the mark of mostrarBarraYEscritorio: showing the panels at
    // a session's start must not bring back a tray the lock hid.
    const xcb_atom_t marca = x_.atomo("_QV_PARTE_OCULTA");
    for (IdVentana v : ventanasDeParte(parte)) {
        const xcb_window_t w = xcb_window_t(v);
        uint8_t mapa = XCB_MAP_STATE_UNMAPPED;
        if (!existe(c, w, &mapa))
            continue;
        if (mostrar) {
            if (x_.propiedad(w, marca).isEmpty())
                continue;
            descartar(c, xcb_delete_property_checked(c, w, marca));
            descartar(c, xcb_map_window_checked(c, w));
            continue;
        }
        if (mapa == XCB_MAP_STATE_UNMAPPED)
            continue;
        const uint32_t uno = 1;
        descartar(c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, w, marca, XCB_ATOM_CARDINAL, 32, 1, &uno));
        descartar(c, xcb_unmap_window_checked(c, w));
        if (deNivelSuperior(parte)) {
            // ICCCM 4.1.4: withdrawing also tells the window manager with a synthetic UnmapNotify.
            xcb_unmap_notify_event_t ev{};
            ev.response_type = XCB_UNMAP_NOTIFY;
            ev.event = x_.raiz();
            ev.window = w;
            descartar(c, xcb_send_event_checked(
                             c, 0, x_.raiz(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                             reinterpret_cast<const char*>(&ev)));
        }
    }
    x_.enviar();
}

void VentanasX::habilitarParte(ParteShell parte, bool habilitar) {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return;
    // Covers of windows that are gone went with them.
    for (auto it = cubiertas_.begin(); it != cubiertas_.end();)
        it = existe(c, xcb_window_t(it.key())) ? std::next(it) : cubiertas_.erase(it);
    for (IdVentana v : ventanasDeParte(parte)) {
        const xcb_window_t w = xcb_window_t(v);
        if (habilitar) {
            if (const IdVentana cubierta = cubiertas_.take(v))
                descartar(c, xcb_destroy_window_checked(c, xcb_window_t(cubierta)));
            continue;
        }
        if (cubiertas_.contains(v) || !existe(c, w))
            continue;
        // A child as large as X allows, clipped to its parent: it covers the
        // part whatever size the part takes later, and moves with it.
        const xcb_window_t cubierta = xcb_generate_id(c);
        const uint32_t sinPaso = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
                                 XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
                                 XCB_EVENT_MASK_BUTTON_MOTION;
        const uint32_t valores[] = {1, 0, sinPaso};
        descartar(c, xcb_create_window_checked(
                         c, 0, cubierta, w, 0, 0, 32767, 32767, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                         XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_DONT_PROPAGATE, valores));
        const uint32_t arriba = XCB_STACK_MODE_ABOVE;
        descartar(c, xcb_configure_window_checked(c, cubierta, XCB_CONFIG_WINDOW_STACK_MODE, &arriba));
        descartar(c, xcb_map_window_checked(c, cubierta));
        cubiertas_.insert(v, cubierta);
    }
    x_.enviar();
}

void VentanasX::refrescarParte(ParteShell parte) {
    xcb_connection_t* c = x_.conexion();
    if (!c)
        return;
    const QList<quint8> f5 = x_.codigosDe(0xFFC2);  // XK_F5
    if (f5.isEmpty())
        return;
    for (IdVentana v : ventanasDeParte(parte)) {
        for (const uint8_t tipo : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
            xcb_key_press_event_t ev{};
            ev.response_type = tipo;
            ev.detail = f5.first();
            ev.time = XCB_CURRENT_TIME;
            ev.root = x_.raiz();
            ev.event = xcb_window_t(v);
            ev.same_screen = 1;
            descartar(
                c, xcb_send_event_checked(c, 0, xcb_window_t(v),
                                          tipo == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                                          reinterpret_cast<const char*>(&ev)));
        }
    }
    x_.enviar();
}

QByteArrayList VentanasX::estados(IdVentana ventana) {
    QByteArrayList r;
    xcb_connection_t* c = x_.conexion();
    if (!c || !ventana)
        return r;
    for (quint32 a : x_.propiedad32(xcb_window_t(ventana), x_.atomo("_NET_WM_STATE"), XCB_ATOM_ATOM))
        r << x_.nombreAtomo(a);
    return r;
}

}  // namespace qv
