/*
 * Builds every simulated service on one journal. Members are built in declaration order, so
 * diario_ exists before the services that hold a reference to it.
 */
#include "platform/simulada/PlataformaSimulada.h"

namespace qv {

PlataformaSimulada::PlataformaSimulada(const QString& archivoDiario)
    : diario_(archivoDiario),
      registro_(carpetaRegistro(), carpetaRegistro()),
      reloj_(diario_),
      procesos_(diario_),
      shell_(diario_, procesos_),
      ventanas_(diario_),
      entrada_(diario_),
      energia_(diario_),
      pantalla_(diario_),
      audio_(diario_),
      archivos_(diario_),
      red_(diario_),
      inhibicion_(diario_),
      ajustes_(AjustesSimulados::ArchivoJunto(archivoDiario)) {
    // Only the exact value "0" makes the root read-only; an unset variable or any other value
    // leaves it writable.
    registro_.fijarSoloLectura(RaizRegistro::MaquinaLocal, qEnvironmentVariable("QV_SIM_ADMIN") == QLatin1String("0"));
}

void PlataformaSimulada::fijarAvisoError(std::function<void(const QString&)> aviso) {
    registro_.fijarAvisoError(std::move(aviso));
}

}  // namespace qv
