#include "aplicacion/Contexto.h"

#include "aplicacion/Pantallas.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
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
