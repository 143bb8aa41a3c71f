#pragma once
// The X display the program's windows live on: the connection Qt uses when
// it runs on X. A program whose windows are elsewhere (offscreen, Wayland)
// gets none, so it can never act on a desktop it does not show on. A
// program without windows opens its own connection to $DISPLAY (its events
// are read and dropped) unless QT_QPA_PLATFORM names another platform.
// Without a display every X service does nothing and answers false; a
// build without X (SinX.cpp) behaves as if there never was one.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QtGlobal>
#include <cstring>
#include <functional>
#include <memory>

struct xcb_connection_t;
class QSocketNotifier;

namespace qv {

class ConexionX {
public:
    ConexionX();
    // propia: a connection to that display name is opened and owned (tests);
    // without it the display is found as above when first needed.
    explicit ConexionX(const QByteArray& pantalla);
    ~ConexionX();
    ConexionX(const ConexionX&) = delete;
    ConexionX& operator=(const ConexionX&) = delete;

    xcb_connection_t* conexion();
    quint32 raiz();                     // root window of the default screen
    quint32 atomo(const char* nombre);  // interned once, then cached
    QByteArray nombreAtomo(quint32 atomo);
    // Keycodes that give the keysym in any column of the keyboard map.
    QList<quint8> codigosDe(quint32 keysym);
    void enviar();  // flushes the requests
    // Waits until the server has handled every request sent so far.
    void sincronizar();
    // A window property's bytes (empty when missing); tipo 0 is any type.
    QByteArray propiedad(quint32 ventana, quint32 atomo, quint32 tipo = 0);
    QList<quint32> propiedad32(quint32 ventana, quint32 atomo, quint32 tipo = 0) {
        return lista32(propiedad(ventana, atomo, tipo));
    }
    static QList<quint32> lista32(const QByteArray& datos) {
        QList<quint32> r;
        for (qsizetype i = 0; i + 4 <= datos.size(); i += 4) {
            quint32 v;
            std::memcpy(&v, datos.constData() + i, 4);
            r << v;
        }
        return r;
    }

    // The display this connection goes to: the name it was opened with, or
    // $DISPLAY for Qt's (which Qt opened from it).
    QByteArray nombrePantalla() const { return propia_ ? nombre_ : qgetenv("DISPLAY"); }
    // Whether the connection is this object's own (not Qt's).
    bool propia() const { return propia_; }
    // What the server sends on an own connection goes here (each an
    // xcb_generic_event_t, freed after the call) instead of being dropped.
    // Qt reads and handles its own connection.
    void fijarAlEvento(std::function<void(const void*)> alEvento) { alEvento_ = std::move(alEvento); }
    // Hands over the events the server has sent (an own connection only).
    void atenderEventos();

private:
    void abrir(const QByteArray& pantalla);
    bool probada_ = false;
    xcb_connection_t* conexion_ = nullptr;
    bool propia_ = false;
    int pantalla_ = 0;
    quint32 raiz_ = 0;
    QByteArray nombre_;
    QHash<QByteArray, quint32> atomos_;
    std::function<void(const void*)> alEvento_;
    std::unique_ptr<QSocketNotifier> lector_;
};

}  // namespace qv
