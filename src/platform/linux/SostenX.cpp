#include "platform/linux/SostenX.h"

#include "platform/linux/ConexionX.h"

#include <QTimer>

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <memory>

namespace qv {

namespace {
// A raise asked of the window manager is not asked again sooner than this.
constexpr qint64 kEntrePeticionesMs = 300;
// Passes in one second past which the next ones wait a little.
constexpr int kPasadasPorSegundo = 100;
constexpr int kPausaMs = 20;
}  // namespace

SostenX::SostenX(ConexionX& app, ConexionX& vigia, std::function<QList<quint32>()> propias)
    : app_(app), vigia_(vigia), propias_(std::move(propias)) {
    reloj_.start();
    segundo_.start();
}

SostenX::~SostenX() { vigilar(false); }

namespace {

template <typename T>
using Respuesta = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Respuesta<T> respuesta(T* r) {
    return Respuesta<T>(r, &std::free);
}

// The child of the root that holds the window (itself, or a frame).
quint32 deLaRaiz(xcb_connection_t* c, quint32 ventana, quint32 raiz) {
    quint32 w = ventana;
    for (int i = 0; i < 8 && w; ++i) {
        auto r = respuesta(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!r)
            return 0;
        if (r->parent == raiz || r->parent == XCB_NONE)
            return w;
        w = r->parent;
    }
    return 0;
}

}  // namespace

void SostenX::vigilar(bool si) {
    xcb_connection_t* c = vigia_.conexion();
    if (!c)
        return;
    const xcb_window_t raiz = vigia_.raiz();
    const uint32_t mascara = si ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY : 0;
    xcb_change_window_attributes(c, raiz, XCB_CW_EVENT_MASK, &mascara);
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr && randr->present) {
        eventoRandr_ = randr->first_event;
        xcb_randr_select_input(c, raiz, si ? XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE : 0);
    }
    xcb_flush(c);
}

void SostenX::sostener(quint32 ventana) {
    xcb_connection_t* app = app_.conexion();
    if (!vigia_.conexion() || !app || !ventana)
        return;
    const bool nueva = ventana != ventana_;
    if (nueva && ventana_)
        soltar();
    ventana_ = ventana;
    // Before the window maps, and on the connection that maps it, so the
    // map already finds it outside the window manager's hands.
    const uint32_t si = 1;
    xcb_change_window_attributes(app, ventana, XCB_CW_OVERRIDE_REDIRECT, &si);
    app_.enviar();
    if (nueva) {
        vigilar(true);
        pedidas_.clear();
    }
    auto atributos = respuesta(xcb_get_window_attributes_reply(
        vigia_.conexion(), xcb_get_window_attributes(vigia_.conexion(), ventana), nullptr));
    mapeada_ = atributos && atributos->map_state == XCB_MAP_STATE_VIEWABLE;
    pedirRevision();
}

void SostenX::soltar() {
    if (!ventana_)
        return;
    if (xcb_connection_t* app = app_.conexion()) {
        // A later showing that is not held goes through the window manager again.
        const uint32_t no = 0;
        xcb_change_window_attributes(app, ventana_, XCB_CW_OVERRIDE_REDIRECT, &no);
        app_.enviar();
    }
    ventana_ = 0;
    mapeada_ = false;
    vigilar(false);
}

void SostenX::atender(const void* evento) {
    auto* e = static_cast<const xcb_generic_event_t*>(evento);
    if (!ventana_)
        return;
    const quint8 tipo = e->response_type & 0x7f;
    switch (tipo) {
        case XCB_MAP_NOTIFY: {
            auto* m = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            if (m->window == ventana_) {
                mapeada_ = true;
                if (alMapear)
                    alMapear();
                revisar();  // at once: this is the moment it shows
                return;
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            auto* u = reinterpret_cast<const xcb_unmap_notify_event_t*>(e);
            if (u->window == ventana_ && u->event == vigia_.raiz()) {
                // Only another program unmaps it while it is held: the lock
                // hides through soltar first.
                mapeada_ = false;
                xcb_map_window(vigia_.conexion(), ventana_);
                xcb_flush(vigia_.conexion());
                return;
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            auto* d = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
            if (d->window == ventana_) {
                ventana_ = 0;
                mapeada_ = false;
                vigilar(false);
                if (alPerder)
                    alPerder();
                return;
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY:
        case XCB_CIRCULATE_NOTIFY:
        case XCB_REPARENT_NOTIFY:
            break;
        default:
            if (!eventoRandr_ || tipo != eventoRandr_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
                return;
            break;
    }
    pedirRevision();
}

void SostenX::pedirRevision() {
    if (pendiente_ || !ventana_)
        return;
    pendiente_ = true;
    if (segundo_.elapsed() >= 1000) {
        segundo_.restart();
        pasadas_ = 0;
    }
    QTimer::singleShot(++pasadas_ > kPasadasPorSegundo ? kPausaMs : 0, &contexto_, [this] {
        pendiente_ = false;
        revisar();
    });
}

void SostenX::seguirRaiz(quint32 raiz) {
    xcb_connection_t* c = vigia_.conexion();
    auto r = respuesta(xcb_get_geometry_reply(c, xcb_get_geometry(c, raiz), nullptr));
    auto v = respuesta(xcb_get_geometry_reply(c, xcb_get_geometry(c, ventana_), nullptr));
    if (!r || !v)
        return;
    if (v->x == 0 && v->y == 0 && v->width == r->width && v->height == r->height)
        return;
    const uint32_t valores[] = {0, 0, r->width, r->height};
    xcb_configure_window(c, ventana_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         valores);
}

void SostenX::revisar() {
    xcb_connection_t* c = vigia_.conexion();
    if (!c || !ventana_)
        return;
    // Shown by the program yet not on the display: Qt leaves a window
    // unmapped while no monitor output is on (a client started with the
    // monitor off, or asleep). Held, it is mapped here all the same: it then
    // covers the root as it is, takes the grab, and follows the root when an
    // output comes back.
    if (!mapeada_) {
        xcb_map_window(c, ventana_);
        xcb_flush(c);
        return;
    }
    const xcb_window_t raiz = vigia_.raiz();
    seguirRaiz(raiz);

    auto arbol = respuesta(xcb_query_tree_reply(c, xcb_query_tree(c, raiz), nullptr));
    auto geometriaRaiz = respuesta(xcb_get_geometry_reply(c, xcb_get_geometry(c, raiz), nullptr));
    if (!arbol || !geometriaRaiz)
        return;
    const xcb_window_t* hijos = xcb_query_tree_children(arbol.get());
    const int n = xcb_query_tree_children_length(arbol.get());

    // Our own windows, by the child of the root that holds each.
    QHash<quint32, quint32> propias;
    if (xcb_connection_t* app = app_.conexion()) {
        const xcb_setup_t* s = xcb_get_setup(app);
        for (int i = 0; i < n; ++i)
            if ((hijos[i] & ~s->resource_id_mask) == s->resource_id_base)
                propias.insert(hijos[i], hijos[i]);
    }
    for (quint32 w : propias_ ? propias_() : QList<quint32>())
        if (w != ventana_)
            if (const quint32 arriba = deLaRaiz(c, w, raiz))
                propias.insert(arriba, w);
    const quint32 bloqueo = deLaRaiz(c, ventana_, raiz);

    QList<xcb_get_window_attributes_cookie_t> atributos;
    QList<xcb_get_geometry_cookie_t> geometrias;
    for (int i = 0; i < n; ++i) {
        atributos << xcb_get_window_attributes(c, hijos[i]);
        geometrias << xcb_get_geometry(c, hijos[i]);
    }
    QList<NivelPila> pila;
    for (int i = 0; i < n; ++i) {
        auto a = respuesta(xcb_get_window_attributes_reply(c, atributos[i], nullptr));
        auto g = respuesta(xcb_get_geometry_reply(c, geometrias[i], nullptr));
        NivelPila nivel;
        nivel.id = hijos[i];
        nivel.propia = hijos[i] == bloqueo || propias.contains(hijos[i]);
        if (a && g) {
            nivel.sobrepuesta = a->override_redirect;
            nivel.visible = a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT &&
                            g->x + g->width > 0 && g->y + g->height > 0 && g->x < geometriaRaiz->width &&
                            g->y < geometriaRaiz->height;
        }
        pila << nivel;
    }

    const ArreglosPila arreglos = arreglarPila(pila, bloqueo);
    if (arreglos.encimaDe || arreglos.debajoDe) {
        const uint32_t valores[] = {arreglos.encimaDe ? arreglos.encimaDe : arreglos.debajoDe,
                                    uint32_t(arreglos.encimaDe ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW)};
        xcb_configure_window(c, bloqueo, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, valores);
    }
    quint32 debajo = bloqueo;
    for (quint32 id : arreglos.subir) {
        const uint32_t valores[] = {debajo, XCB_STACK_MODE_ABOVE};
        xcb_configure_window(c, id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, valores);
        debajo = id;
    }
    // Our window inside a frame asks the window manager to raise it (the
    // request goes to the window manager, which moves the frame).
    const qint64 ahora = reloj_.elapsed();
    for (quint32 id : arreglos.pedir) {
        if (ahora - pedidas_.value(id, -kEntrePeticionesMs) < kEntrePeticionesMs)
            continue;
        pedidas_.insert(id, ahora);
        const uint32_t arriba = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, propias.value(id, id), XCB_CONFIG_WINDOW_STACK_MODE, &arriba);
    }
    xcb_flush(c);
}

}  // namespace qv
