#pragma once
// The one entry point of the lockdown: strings the engines' operations into
// the sequences the client needs (basic restrictions, full lock, full unlock,
// session start and end, start-with-the-system, power actions).
//
// The boot-file and control-panel-file steps belong to the 95 family only
// and do nothing here, as on the NT family.
#include "entorno/Estados.h"
#include "lockdown/CarpetasUsuario.h"
#include "platform/Shell.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv {

class Espera;
class TAjustesEscritorio;
class TAplicacionBase;
class TAppPermitidaList;
class TBDConfiguracion;
class TBDRestriccion;
class TFicheroIni;
class TMediosExtraibles;
class TRestriccionCerrarExes;
class TPreferenciasNavegador;
class TRestriccionEjecutables;
class TRestriccionOcultar;
class TRestriccionRegistro;
class TRestriccionVentana;
class TUnidades;

// What the full lock reads besides the restriction record and the
// catalogue, taken at the moment of the call.
struct DatosBloqueo {
    int edad = 18;
    QString webInicio;
    QString directorioDescargas;
    quint32 mascaraUnidades = 0;
    QStringList carpetasPermitidas;
};

class TRestricciones {
public:
    // All four are the application object's and outlive this one; each is
    // read when an operation needs it, never copied. Config.ini supplies
    // the spared processes and the file managers. The configuration's
    // values reach the operations as their arguments, read by the callers
    // at the moment of each call.
    TRestricciones(const TBDRestriccion& restriccion, TAplicacionBase& base, const TAppPermitidaList& aplicaciones,
                   const TFicheroIni& ini, const TBDConfiguracion& configuracion);
    // Without the records: no switch on, an empty catalogue, the default
    // lists of Config.ini (enough to start programs and to power off).
    explicit TRestricciones(TAplicacionBase& base);
    ~TRestricciones();
    TRestricciones(const TRestricciones&) = delete;
    TRestricciones& operator=(const TRestricciones&) = delete;

    // Told whenever input is blocked or released, so the application object
    // can keep EntradaBloqueada: the request, whether or not the grab took
    // at once.
    std::function<void(bool)> alCambiarEntrada;

    void RestriccionesBasicas(Espera& espera);
    // Input is released when it ends, also when a step fails.
    void BloquearEquipo(Espera& espera, const TBDRestriccion& restriccion, const TAppPermitidaList& aplicaciones,
                        const DatosBloqueo& datos);
    // The three refresh steps run only for asDesbloquear: the computer stays on.
    void DesbloquearEquipo(Espera& espera, const QStringList& carpetasPermitidas, TAccionSalir accion,
                           const QString& directorioDescargas, quint32 mascaraUnidades);
    // With cerrarExes false (the configuration's CerrarExes) nothing is closed.
    void CerrarVentanasAbiertas(bool cerrarExes);
    // With cerrar false (Config.ini's CerrarVentanasExplorer) nothing is closed.
    void CerrarVentanasExplorer(bool cerrar);
    // The whitelist for the customer's age, whatever the configuration's
    // BloqueoExes says; in force until DesbloquearEjecutables.
    void BloquearEjecutables(const TAppPermitidaList& aplicaciones, int edad);
    // The same with the catalogue given at creation.
    void BloquearEjecutables(int edad);
    void DesbloquearEjecutables();
    // Called as every session screen is made: the first call records the
    // processes running (later ones change nothing); each call starts the
    // whitelist's watch for the session.
    void GuardarProcesosIniciales();
    // End of a session: the watch stops, and what the customer started ends.
    void CerrarProcesosSesion();
    void OcultarBarraYEscritorio(bool ocultar);
    void ActivarAltTab();
    void DesactivarAltTab();
    void BloquearEntrada(bool bloquear);
    void EjecutarAlInicio(const QString& valor, const QString& programa, bool activo);
    // Refused changes are not errors: the system gives the nearest it allows.
    void CambiarPrioridad(TPrioridadApp prioridad);
    void ApagarWindows();
    void CerrarSesionWindows();
    void ReiniciarWindows();
    // Starts a file through the shell when it exists; never waits. forma says
    // whether parametros is a command line or one argument to pass as it is.
    void Ejecutar(const QString& archivo, const QString& parametros, ModoMostrar modo,
                  FormaParametros forma = FormaParametros::LineaDeOrdenes);

    static QString ClaveRun();  // "\Software\Microsoft\Windows\Currentversion\Run\"

    // The engines, for tests and benchmarks that drive them one by one.
    TRestriccionCerrarExes& CerrarExes() const { return *cerrarExes_; }
    TRestriccionEjecutables& Ejecutables() const { return *ejecutables_; }
    TRestriccionVentana& Ventana() const { return *ventana_; }
    TRestriccionRegistro& Politicas() const { return *registro_; }
    TRestriccionOcultar& Ocultar() const { return *ocultar_; }
    TUnidades& Unidades() const { return *unidades_; }

    TAjustesEscritorio& AjustesEscritorio() const { return *ajustes_; }
    TMediosExtraibles& Medios() const { return *medios_; }

    // The record of the names hiding added (see TRestriccionOcultar).
    static QString ArchivoOcultos(const TAplicacionBase& base);  // "Ocultos.lst" of the program folder
    // The record of the desktop settings from before the lock (see TAjustesEscritorio).
    static QString ArchivoAjustes(const TAplicacionBase& base);  // "AjustesEscritorio.json" of the program folder
    // The kinds of logind inhibitor that the policy values in force ask for:
    // NoClose keeps power off, restart, suspend and their keys from the
    // desktop; DisableLockWorkstation keeps logind's idle action away.
    QStringList TiposInhibicion() const;

private:
    void pasar(Espera& espera);
    void crearMotores();
    // The desktop's own side of the policy values just written.
    void aplicarEscritorio(quint32 mascaraUnidades);
    void liberarEscritorio();
    bool politica(const QString& clave, const QString& valor) const;
    void borrarRecientes();

    TAplicacionBase& base_;
    const TAppPermitidaList* aplicaciones_ = nullptr;
    std::unique_ptr<TRestriccionCerrarExes> cerrarExes_;
    std::unique_ptr<TRestriccionEjecutables> ejecutables_;
    std::unique_ptr<TRestriccionVentana> ventana_;
    std::unique_ptr<TUnidades> unidades_;
    std::unique_ptr<TPreferenciasNavegador> navegador_;
    std::unique_ptr<TRestriccionRegistro> registro_;
    std::unique_ptr<TRestriccionOcultar> ocultar_;
    std::unique_ptr<TAjustesEscritorio> ajustes_;
    std::unique_ptr<TMediosExtraibles> medios_;
    TCarpetasUsuario usuario_;  // the session user's folders, found once
};

}  // namespace qv
