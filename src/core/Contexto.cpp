#include "core/Contexto.h"

#include "comm/UComunicacion.h"
#include "core/Pantallas.h"
#include "core/UAplicacion.h"
#include "skins/USkin.h"

namespace qv {

TContexto::TContexto() = default;

// Screens first, then the link and the skin, the application object last:
// the screens and the link still reach the application while they go.
TContexto::~TContexto() {
    seleccion.reset();
    bloqueo.reset();
    comunicacion.reset();
    skin.reset();
    entornoSkin.reset();
    aplicacion.reset();
}

}  // namespace qv
