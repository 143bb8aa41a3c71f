#pragma once
// The terminal application object: owns the database and its accessors,
// Config.ini and the lockdown; holds the terminal state, the exit action and
// the flags the screens consult; opens customer sessions and reconfigures.
#include "entorno/Estados.h"

#include <QObject>
#include <QString>
#include <memory>

namespace qv {

struct TContexto;
class TAplicacionBase;
class TFicheroIni;
class TBaseDatos;
class TAppPermitidaList;
class TBDRestriccion;
class TBDConfiguracion;
class TBDEstadoConexion;
class TBDLog;
class TBDPublicidad;
class TRestricciones;
class TSesion;
class TSalvapantallas;
class TNoticias;
class DescargaNoticias;

class TAplicacion {
public:
    // Database password of every installation.
    static QString PasswordBaseDatos();

    explicit TAplicacion(TContexto& contexto);
    ~TAplicacion();
    TAplicacion(const TAplicacion&) = delete;
    TAplicacion& operator=(const TAplicacion&) = delete;

    TContexto& contexto() const { return contexto_; }
    TAplicacionBase& base() const;

    // Owned components.
    TFicheroIni& Ini() const { return *ini_; }
    TBaseDatos& BaseDatos() const { return *baseDatos_; }
    TAppPermitidaList& Aplicaciones() const { return *aplicaciones_; }
    TBDRestriccion& Restriccion() const { return *restriccion_; }
    TBDConfiguracion& Configuracion() const { return *configuracion_; }
    TBDEstadoConexion& EstadoConexion() const { return *estadoConexion_; }
    TBDLog& Log() const { return *log_; }
    TBDPublicidad& Publicidad() const { return *publicidad_; }
    TRestricciones& Restricciones() const { return *restricciones_; }
    TSesion& Sesion() const { return *sesion_; }
    TSalvapantallas& Salvapantallas() const { return *salvapantallas_; }
    TNoticias& Noticias() const { return *noticias_; }

    // Fields.
    TAccionSalir AccionSalir = TAccionSalir::asNinguna;
    bool EntradaBloqueada = false;
    bool BloqueoPrevio = false;
    bool TeclasArranque = false;
    // The start ended because the administrator unlocked the PC with the
    // password (Control and Shift held, or a start cut short): the unlocked
    // PC is what was asked for, and nothing is to start the client again.
    bool DesbloqueoAdministrador = false;
    QString NombreEmpresa;
    TPrioridadApp Prioridad = TPrioridadApp::paNormal;
    bool SesionAdministrador = false;
    bool ModoInteractivo = false;
    bool AvisoSonoroMostrado = false;
    bool AvisoVisualMostrado = false;
    bool BloqueoCreado = false;
    bool ConfiguracionAbierta = false;
    bool SesionMostrada = false;
    bool ErrorArranque() const { return errorArranque_; }

    // The terminal state. Only this object and the session change it, each
    // through the transition that the terminal goes through.
    TEstadoAplicacion Estado() const { return estado_; }
    // The lock screen's rule: the stored session state gives the terminal
    // state (0 free, after emptying the record; 1 assigned; 2 finished); the
    // lock screen shows the stored name and the terminal number.
    void ActualizarEstadoBloqueo();
    // The server assigned a customer to the free terminal.
    void ClienteAsignado();
    // The server freed the terminal (or sent an assignment that does not read).
    void TerminalLibre();
    // The full close sequence has begun.
    void IniciarCierre();
    // Puts the terminal in a state without the path there; for tests only.
    void ForzarEstado(TEstadoAplicacion estado) { estado_ = estado; }

    // The lock screen's "Aceptar" and "Cancelar" (the screen forwards them).
    void AceptarBloqueo();
    void CancelarBloqueo();
    // The administrator's choice from the options window (0..6).
    void OpcionAdministrador(int opcion);

    // The screens' screen-saver event: the saver of the configuration.
    void MostrarSalvapantallas();
    // Starts the news download when Config.ini names a feed ("NoticiasDireccion");
    // the start-up never waits for it.
    void descargarNoticias();
    // The site of the news feed (the menu's news link); empty without a feed.
    QString direccionNoticias() const;
    bool descargandoNoticias() const;

    // Operations.
    void LeerBaseDatos();
    void RecargarDatos();
    // Reads Config.ini, the configuration, the switches and the catalogue
    // back from where they are stored.
    void LeerConfiguracionGuardada();
    void AbrirSesion(bool soloAsignado);
    void ReanudarSesion();
    void OcultarAplicacion();
    void MostrarAplicacion();
    void Configurar(bool pedirPassword);
    void MostrarAyuda(int tipo);
    void SetPrioridad(TPrioridadApp prioridad);
    void SetModoInteractivo(bool activo);
    void SetErrorArranque(bool activo);
    bool ComprobarPassword(const QString& texto) const;
    bool AceptaComandos() const;
    void ActualizarProgramaActual();
    static bool AvisoPendiente(bool yaMostrado, bool activo, int usado, int maximo, int antelacion);
    bool EjecutandoEnRed() const;
    bool EsAdministrador() const;
    void RegistrarEnFirewall();
    bool ComprobarInicios();
    // Handler of errors nobody else caught: error log, then the error box.
    void RegistrarError(const QString& mensaje);
    // Input blocking as the lockdown reports it; keeps EntradaBloqueada.
    void BloquearEntrada(bool bloquear);

private:
    friend class TSesion;
    void CambiarEstado(TEstadoAplicacion estado) { estado_ = estado; }
    void pasosAbrirSesion();
    void bloquearTrasFallo(const QString& mensaje);

    TContexto& contexto_;
    TEstadoAplicacion estado_ = TEstadoAplicacion::eaArrancando;
    // Receiver of the work this object hands to the event loop.
    QObject eventos_;
    bool errorArranque_ = false;
    std::unique_ptr<TFicheroIni> ini_;
    std::unique_ptr<TBaseDatos> baseDatos_;
    std::unique_ptr<TAppPermitidaList> aplicaciones_;
    std::unique_ptr<TBDRestriccion> restriccion_;
    std::unique_ptr<TBDConfiguracion> configuracion_;
    std::unique_ptr<TBDEstadoConexion> estadoConexion_;
    std::unique_ptr<TBDLog> log_;
    std::unique_ptr<TBDPublicidad> publicidad_;
    std::unique_ptr<TRestricciones> restricciones_;
    std::unique_ptr<TSesion> sesion_;
    std::unique_ptr<TSalvapantallas> salvapantallas_;
    std::unique_ptr<TNoticias> noticias_;
    std::unique_ptr<DescargaNoticias> descargaNoticias_;
};

}  // namespace qv
