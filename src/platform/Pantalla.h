#pragma once
#include "platform/Tipos.h"

#include <QRect>
#include <functional>

namespace qv {

class Pantalla {
public:
    virtual ~Pantalla() = default;
    virtual ModoPantalla modoActual() = 0;
    virtual bool fijarModo(const ModoPantalla& modo) = 0;  // changes the display mode
    virtual QRect areaTrabajo() = 0;                       // desktop minus panels
    // Seconds since the last user input, for the screen saver.
    virtual int segundosInactivo() = 0;
    virtual void fijarSalvapantallasSistema(bool activo) = 0;
    // The system's idle timeout before its screen saver starts, in seconds.
    virtual int tiempoSalvapantallas() { return 0; }
    virtual bool fijarTiempoSalvapantallas(int segundos) {
        (void)segundos;
        return false;
    }
    // Milliseconds since the last user input (the screen saver's clock).
    virtual qint64 msInactivo() { return qint64(segundosInactivo()) * 1000; }
    // Starts the desktop's own screen saver now; false where none can start.
    virtual bool iniciarSalvapantallasSistema() { return false; }
    // The system's own screen saver is about to start because the idle
    // timeout elapsed: pedido answers whether it may; false stops it at once
    // (the system then counts the idle time from the start again).
    virtual void fijarAlPedirSalvapantallas(std::function<bool()> pedido) { (void)pedido; }
};

}  // namespace qv
