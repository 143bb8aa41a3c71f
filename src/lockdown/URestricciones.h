#pragma once
// The one entry point of the lockdown: strings the engines' operations into
// the sequences the client needs (basic restrictions, full lock, full unlock,
// session start and end, start-with-the-system, power actions).
//
// The engines that rewrite policies, hide drives and files and close other
// programs are not here yet: their steps show their texts and do nothing, so
// the sequences keep their order and their wait-window texts.
#include "core/Estados.h"
#include "platform/Shell.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

class Espera;
class TAplicacionBase;

// Everything the full lock reads, taken at the moment of the call.
struct DatosBloqueo {
    int edad = 18;
    QString webInicio;
    QString directorioDescargas;
    quint32 mascaraUnidades = 0;
    QStringList carpetasPermitidas;
};

class TRestricciones {
public:
    explicit TRestricciones(TAplicacionBase& base);

    // Told whenever input is blocked or released, so the application object
    // can keep EntradaBloqueada.
    std::function<void(bool)> alCambiarEntrada;

    void RestriccionesBasicas(Espera& espera);
    // Input is released when it ends, also when a step fails.
    void BloquearEquipo(Espera& espera, const DatosBloqueo& datos);
    void DesbloquearEquipo(Espera& espera, const QStringList& carpetasPermitidas, TAccionSalir accion,
                           const QString& directorioDescargas, quint32 mascaraUnidades);
    void CerrarVentanasAbiertas(bool cerrarExes);
    void CerrarVentanasExplorer(bool cerrar);
    void BloquearEjecutables(int edad);
    void DesbloquearEjecutables();
    void GuardarProcesosIniciales();
    void CerrarProcesosSesion();
    void OcultarBarraYEscritorio(bool ocultar);
    void ActivarAltTab();
    void DesactivarAltTab();
    void BloquearEntrada(bool bloquear);
    void EjecutarAlInicio(const QString& valor, const QString& programa, bool activo);
    void CambiarPrioridad(TPrioridadApp prioridad);
    void ApagarWindows();
    void CerrarSesionWindows();
    void ReiniciarWindows();
    // Starts a file through the shell when it exists; never waits. forma says
    // whether parametros is a command line or one argument to pass as it is.
    void Ejecutar(const QString& archivo, const QString& parametros, ModoMostrar modo,
                  FormaParametros forma = FormaParametros::LineaDeOrdenes);

    static QString ClaveRun();  // "\Software\Microsoft\Windows\Currentversion\Run\"

private:
    void pasar(Espera& espera);

    TAplicacionBase& base_;
    bool procesosGuardados_ = false;
};

}  // namespace qv
