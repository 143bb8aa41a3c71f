#pragma once
// The one place that chooses the concrete session screen.
#include "aplicacion/Pantallas.h"
#include "screens/EntornoVentanas.h"

#include <memory>

namespace qv {

class TAplicacion;

// escritorio: the small desktop-style screen instead of the full-screen menu.
std::unique_ptr<PantallaSeleccion> CrearPantallaSeleccion(const EntornoVentanas& entorno, TAplicacion& aplicacion,
                                                          bool escritorio);

}  // namespace qv
