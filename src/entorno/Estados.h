#pragma once
// The terminal's states, exit actions and priorities, shared by every area.
#include "platform/Tipos.h"

namespace qv {

enum class TEstadoAplicacion {
    eaArrancando = 0,
    eaLibre = 1,
    eaClienteAsignado = 2,
    eaClienteCargando = 3,
    eaClienteTrabajando = 4,
    eaClienteQuitando = 5,
    eaClienteFinalizado = 6,
    eaCerrando = 7,
    eaConfigurando = 8,
};

// What the close sequence does to the system at its end; also stored in the
// log's close entries.
enum class TAccionSalir {
    asNinguna = 0,
    asDesbloquear = 1,
    asCerrarSesion = 2,
    asReiniciar = 3,
    asApagar = 4,
};

}  // namespace qv
