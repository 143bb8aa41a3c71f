/*
 * Forwards each question to the application base when it is asked, with nothing cached, so folders
 * and screen size always follow the base. Messages go to the message box when one was given.
 */
#include "skins/EntornoSkinAplicacion.h"

#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"

namespace qv {

TEntornoSkinAplicacion::TEntornoSkinAplicacion(TAplicacionBase& base, Mensajes* mensajes)
    : base_(base), mensajes_(mensajes) {}

QString TEntornoSkinAplicacion::CarpetaPrograma() const { return base_.CarpetaPrograma(); }
QString TEntornoSkinAplicacion::CarpetaTemp() const { return base_.CarpetaTemp(); }
QString TEntornoSkinAplicacion::CarpetaSkins() const { return base_.CarpetaSkins(); }
int TEntornoSkinAplicacion::AnchoPantalla() const { return base_.anchoPantalla(); }
int TEntornoSkinAplicacion::AltoPantalla() const { return base_.altoPantalla(); }
QString TEntornoSkinAplicacion::RutaPrograma() const { return base_.GetRutaPrograma(); }

void TEntornoSkinAplicacion::Avisar(const QString& texto) {
    // The standard message box of the application base, kind 0 ("Error").
    if (mensajes_)
        mensajes_->MostrarCaja(texto, 0);
}

}  // namespace qv
