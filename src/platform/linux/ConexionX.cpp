/*
 * Gives each object one X connection and small synchronous helpers over it, such as keymap
 * lookups, atom and property queries, flushes and round trips. The connection is either borrowed
 * from Qt's X11 platform or opened and owned here. conexion() makes that choice lazily and only
 * once; every helper goes through it and does nothing when it returns nullptr. On an owned
 * connection, a socket notifier and a drain run just before the event loop sleeps pass each
 * incoming event to alEvento_ and then free it.
 */
#include "platform/linux/ConexionX.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <cstdlib>

namespace qv {

ConexionX::ConexionX() = default;

ConexionX::ConexionX(const QByteArray& pantalla) { abrir(pantalla); }

ConexionX::~ConexionX() {
    // The notifier watching the socket goes before the socket closes; a borrowed Qt connection is
    // never disconnected here.
    lector_.reset();
    if (propia_ && conexion_)
        xcb_disconnect(conexion_);
}

void ConexionX::abrir(const QByteArray& pantalla) {
    // Marks the choice as made, so conexion() keeps returning what this leaves, including nullptr
    // when the name is empty or the connect fails.
    probada_ = true;
    if (pantalla.isEmpty())
        return;
    xcb_connection_t* c = xcb_connect(pantalla.constData(), &pantalla_);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    conexion_ = c;
    propia_ = true;
    nombre_ = pantalla;
    if (QCoreApplication::instance()) {
        // Nobody else reads this connection: what the server sends goes to
        // whoever asked for it, or is dropped.
        lector_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
        QObject::connect(lector_.get(), &QSocketNotifier::activated, lector_.get(), [this] { atenderEventos(); });
        // Waiting for a reply reads the events that came before it into
        // the queue, and the socket then has nothing to report: the queue
        // is emptied whenever the event loop is about to wait.
        if (auto* despachador = QAbstractEventDispatcher::instance())
            QObject::connect(despachador, &QAbstractEventDispatcher::aboutToBlock, lector_.get(), [this] {
                while (xcb_generic_event_t* e = xcb_poll_for_queued_event(conexion_)) {
                    if (alEvento_)
                        alEvento_(e);
                    std::free(e);
                }
            });
    }
}

xcb_connection_t* ConexionX::conexion() {
    if (probada_)
        return conexion_;
    probada_ = true;
    // A GUI application uses Qt's connection only when Qt runs on X; otherwise it gets nullptr for
    // good.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (auto* x11 = gui->nativeInterface<QNativeInterface::QX11Application>())
            conexion_ = x11->connection();
        return conexion_;  // windows on another platform (offscreen, Wayland) are not on X
    }
    // A program without windows reaches the display itself, unless it was
    // told to keep off it (the tests run with QT_QPA_PLATFORM=offscreen).
    const QByteArray plataformaQt = qgetenv("QT_QPA_PLATFORM");
    if (!plataformaQt.isEmpty() && !plataformaQt.startsWith("xcb"))
        return conexion_;
    probada_ = false;
    abrir(qgetenv("DISPLAY"));
    return conexion_;
}

quint32 ConexionX::raiz() {
    xcb_connection_t* c = conexion();
    if (!c || raiz_ != 0)
        return raiz_;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // On an owned connection pantalla_ is the screen number parsed from the display name, and on
    // Qt's it stays 0. A missing screen leaves raiz_ at 0, so the lookup is repeated on the next
    // call.
    for (int i = 0; it.rem && i < pantalla_; ++i)
        xcb_screen_next(&it);
    if (it.rem)
        raiz_ = it.data->root;
    return raiz_;
}

quint32 ConexionX::atomo(const char* nombre) {
    const QByteArray clave(nombre);
    if (auto it = atomos_.constFind(clave); it != atomos_.constEnd())
        return *it;
    quint32 r = 0;
    if (xcb_connection_t* c = conexion()) {
        // This is not only-if-exists, so the server creates an unknown atom. Only successful
        // replies are cached, so a failed lookup is tried again next time.
        auto cookie = xcb_intern_atom(c, 0, uint16_t(clave.size()), clave.constData());
        if (xcb_intern_atom_reply_t* rep = xcb_intern_atom_reply(c, cookie, nullptr)) {
            r = rep->atom;
            std::free(rep);
            atomos_.insert(clave, r);
        }
    }
    return r;
}

QByteArray ConexionX::nombreAtomo(quint32 atomo) {
    QByteArray r;
    if (xcb_connection_t* c = conexion()) {
        if (auto* rep = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atomo), nullptr)) {
            r = QByteArray(xcb_get_atom_name_name(rep), xcb_get_atom_name_name_length(rep));
            std::free(rep);
        }
    }
    return r;
}

QList<quint8> ConexionX::codigosDe(quint32 keysym) {
    QList<quint8> r;
    xcb_connection_t* c = conexion();
    if (!c)
        return r;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // The whole keymap comes in one request, with keysyms_per_keycode entries per keycode; a
    // keycode is listed once however many of its columns match.
    const int cuantos = setup->max_keycode - setup->min_keycode + 1;
    auto* rep =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(cuantos)), nullptr);
    if (!rep)
        return r;
    const xcb_keysym_t* simbolos = xcb_get_keyboard_mapping_keysyms(rep);
    const int porCodigo = rep->keysyms_per_keycode;
    for (int i = 0; i < cuantos; ++i)
        for (int j = 0; j < porCodigo; ++j)
            if (simbolos[i * porCodigo + j] == keysym) {
                r << quint8(setup->min_keycode + i);
                break;
            }
    std::free(rep);
    return r;
}

void ConexionX::sincronizar() {
    if (xcb_connection_t* c = conexion())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

QByteArray ConexionX::propiedad(quint32 ventana, quint32 atomo, quint32 tipo) {
    QByteArray r;
    xcb_connection_t* c = conexion();
    if (!c || !ventana || !atomo)
        return r;
    // The length is in 32-bit units, so at most 256 KiB is read, and the property is not deleted.
    // A missing property comes back with type NONE and gives empty bytes.
    auto* rep = xcb_get_property_reply(c, xcb_get_property(c, 0, ventana, atomo, tipo, 0, 1 << 16), nullptr);
    if (!rep)
        return r;
    if (rep->type != XCB_NONE)
        r = QByteArray(static_cast<const char*>(xcb_get_property_value(rep)), xcb_get_property_value_length(rep));
    std::free(rep);
    return r;
}

void ConexionX::atenderEventos() {
    if (!propia_ || !conexion_)
        return;
    while (xcb_generic_event_t* e = xcb_poll_for_event(conexion_)) {
        if (alEvento_)
            alEvento_(e);
        std::free(e);
    }
}

void ConexionX::enviar() {
    if (xcb_connection_t* c = conexion())
        xcb_flush(c);
}

}  // namespace qv
