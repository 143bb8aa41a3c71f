/*
 * Picks the concrete session screen: the desktop-style form when escritorio is set, otherwise the
 * full menu form. Each is built through TfrmSeleccionBase::Crear with the same environment and
 * application, then wrapped in a TPantallaSeleccionVentana.
 */
#include "screens/CrearSeleccion.h"

#include "screens/UfrmSeleccion.h"
#include "screens/UfrmSeleccionEscritorio.h"

namespace qv {

std::unique_ptr<PantallaSeleccion> CrearPantallaSeleccion(const EntornoVentanas& entorno, TAplicacion& aplicacion,
                                                          bool escritorio) {
    if (escritorio)
        return std::make_unique<TPantallaSeleccionVentana>(
            TfrmSeleccionBase::Crear<TfrmSeleccionEscritorio>(entorno, aplicacion));
    return std::make_unique<TPantallaSeleccionVentana>(TfrmSeleccionBase::Crear<TfrmSeleccion>(entorno, aplicacion));
}

}  // namespace qv
