#pragma once
#include "platform/Tipos.h"

#include <QRect>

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
};

}  // namespace qv
