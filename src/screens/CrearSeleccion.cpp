#include "screens/CrearSeleccion.h"

#include "screens/UfrmSeleccionMinima.h"

namespace qv {

std::unique_ptr<PantallaSeleccion> CrearPantallaSeleccion(TAplicacion& aplicacion, bool escritorio) {
    (void)escritorio;
    return std::make_unique<TPantallaSeleccionVentana>(TfrmSeleccionBase::Crear<TfrmSeleccionMinima>(aplicacion));
}

}  // namespace qv
