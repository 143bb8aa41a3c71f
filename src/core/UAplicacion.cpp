/*
 * Ties the terminal's configuration file, database tables and lockdown restrictions together, and
 * drives the customer session through its states. The constructor loads the ini file first,
 * because the database is opened at the path it holds. It then builds each table object over that
 * one database and hooks callbacks for message boxes and minimising; the destructor unhooks them
 * and frees everything in reverse order. AbrirSesion runs the unlock steps under a progress
 * window, and ReanudarSesion and Configurar lead back into it or into the close and reopen
 * sequences. The remaining methods are small queries and setters over the platform services
 * reached through base().
 */
#include "core/UAplicacion.h"

#include "core/Contexto.h"
#include "core/Excepciones.h"
#include "core/Pantallas.h"
#include "core/ServiciosVentanas.h"
#include "core/UAplicacionBase.h"
#include "core/UAbrirApp.h"
#include "core/UCerrarApp.h"
#include "core/UFicheroIni.h"
#include "core/Utilidades.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBaseDatos.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"
#include "db/UBDPublicidad.h"
#include "db/UBDRestriccion.h"
#include "lockdown/URestricciones.h"

#include <QCoreApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

QString TAplicacion::PasswordBaseDatos() { return u"trezmal41"_s; }

TAplicacion::TAplicacion(TContexto& contexto) : contexto_(contexto) {
    TAplicacionBase& b = base();
    // Message windows and boxes need the keyboard even while the lock blocks it.
    if (contexto_.mensajes) {
        contexto_.mensajes->antesDeMostrar = [this] { SetModoInteractivo(true); };
        contexto_.mensajes->despuesDeCerrar = [this] { SetModoInteractivo(false); };
    }
    // The ini must be loaded before the database is built below, since TBaseDatos takes its path
    // from ini_->BDRuta.
    ini_ = std::make_unique<TFicheroIni>(UnirRuta(b.CarpetaPrograma(), u"QVTerminales"_s),
                                         UnirRuta(b.CarpetaPrograma(), u"Config.ini"_s));
    ini_->Cargar();
    baseDatos_ = std::make_unique<TBaseDatos>(ini_->BDRuta, PasswordBaseDatos());
    aplicaciones_ = std::make_unique<TAppPermitidaList>(*baseDatos_);
    restriccion_ = std::make_unique<TBDRestriccion>(*baseDatos_);
    configuracion_ = std::make_unique<TBDConfiguracion>(*baseDatos_, b);
    estadoConexion_ = std::make_unique<TBDEstadoConexion>(*baseDatos_);
    log_ = std::make_unique<TBDLog>(*baseDatos_, b);
    publicidad_ = std::make_unique<TBDPublicidad>(*baseDatos_);
    restricciones_ = std::make_unique<TRestricciones>(b);
    // EntradaBloqueada mirrors what the restrictions report, so SetModoInteractivo knows whether
    // it has to release and later restore the input lock.
    restricciones_->alCambiarEntrada = [this](bool bloqueada) { EntradaBloqueada = bloqueada; };
    // Nothing may minimise the client while the lock screen or a session screen exists.
    b.alMinimizar = [this](bool& manejado) { manejado = SesionMostrada || BloqueoCreado; };
}

// The hooks go first: their lambdas capture this, and a message box or minimise request arriving
// afterwards would otherwise call into a freed object.
TAplicacion::~TAplicacion() {
    base().alMinimizar = nullptr;
    if (contexto_.mensajes) {
        contexto_.mensajes->antesDeMostrar = nullptr;
        contexto_.mensajes->despuesDeCerrar = nullptr;
    }
    // The database goes last, after everything that may still write to it.
    restricciones_.reset();
    publicidad_.reset();
    log_.reset();
    estadoConexion_.reset();
    configuracion_.reset();
    restriccion_.reset();
    aplicaciones_.reset();
    ini_.reset();
    baseDatos_.reset();
}

TAplicacionBase& TAplicacion::base() const { return *contexto_.base; }

// Configuration is loaded before the application list, which is ordered by the configuration's
// Ordenacion.
void TAplicacion::LeerBaseDatos() {
    configuracion_->Cargar();
    aplicaciones_->Cargar(base(), configuracion_->Ordenacion());
    publicidad_->Cargar();
    estadoConexion_->Cargar();
    restriccion_->Cargar();
}

// Configuration and restriction are written back before the list is rebuilt, so the reload uses
// the ordering the dialog may just have changed.
void TAplicacion::RecargarDatos() {
    configuracion_->Guardar();
    restriccion_->Guardar();
    aplicaciones_->Vaciar();
    aplicaciones_->Cargar(base(), configuracion_->Ordenacion());
}

// With soloAsignado, only an assigned customer gets a session; moving straight to
// eaClienteCargando makes a second call during the load return early. Without it, the steps run
// whatever the state.
void TAplicacion::AbrirSesion(bool soloAsignado) {
    if (soloAsignado) {
        if (Estado != TEstadoAplicacion::eaClienteAsignado)
            return;
        Estado = TEstadoAplicacion::eaClienteCargando;
    }
    // An age of 0 counts as unset and becomes 18 before executables are blocked by age.
    if (estadoConexion_->Edad() == 0)
        estadoConexion_->SetEdad(18);
    Espera& espera = *contexto_.espera;
    espera.Mostrar(0, 11, false, 1);
    espera.Avanzar(u"Cerrando ventanas abiertas"_s);
    restricciones_->CerrarVentanasAbiertas(configuracion_->CerrarExes());
    espera.Avanzar(u"Bloqueando ejecutables"_s);
    restricciones_->BloquearEjecutables(estadoConexion_->Edad());
    espera.Avanzar(u"Cerrando el salvapantallas"_s);
    espera.Avanzar(u"Mostrando escritorio y barra de tareas"_s);
    restricciones_->OcultarBarraYEscritorio(false);
    espera.Avanzar(u"Desactivando bloqueo"_s);
    contexto_.ventana->SiempreEncima(false);
    espera.Avanzar(u"Activando Alt+Tab"_s);
    restricciones_->ActivarAltTab();
    espera.Avanzar(u"Cargando pantalla de selección"_s);
    restricciones_->GuardarProcesosIniciales();
    contexto_.seleccion = contexto_.fabrica->CrearSeleccion(*this, configuracion_->FormatoSeleccion() != 0);
    espera.Avanzar(u"Mostrando aplicación"_s);
    MostrarAplicacion();
    // From here on the alMinimizar hook refuses to minimise the client.
    SesionMostrada = true;
    base().Esperar(0);
    espera.Avanzar(u"Mostrando pantalla de selección"_s);
    contexto_.seleccion->Mostrar();
    if (contexto_.bloqueo)
        contexto_.bloqueo->Ocultar();
    espera.Avanzar(u"Guardando datos en el log"_s);
    log_->RegistrarInicioSesion(*estadoConexion_);
    espera.Avanzar(u"Cambiando estado"_s);
    // The state reaches eaClienteTrabajando only after the session start has been written to the
    // log.
    Estado = TEstadoAplicacion::eaClienteTrabajando;
    espera.Avanzar(u"Maximizando ventana"_s);
    contexto_.seleccion->Maximizar();
    espera.Cerrar();
}

// Only a finished session can be resumed. The record's end time is cleared and the state set to
// eaClienteAsignado, so that AbrirSesion(true) passes its own check.
void TAplicacion::ReanudarSesion() {
    if (Estado != TEstadoAplicacion::eaClienteFinalizado)
        return;
    estadoConexion_->SetHoraFin(QString());
    estadoConexion_->SetEstado(1);
    Estado = TEstadoAplicacion::eaClienteAsignado;
    AbrirSesion(true);
}

void TAplicacion::OcultarAplicacion() {
    base().SetTitulo(QString());
    contexto_.ventana->BotonTareas(false);
}

void TAplicacion::MostrarAplicacion() {
    base().SetTitulo(u"Quelvo Cyber"_s);
    contexto_.ventana->BotonTareas(true);
}

// The close sequence runs with AccionSalir set to asDesbloquear and is reset afterwards. While the
// dialog is open, Estado is eaConfigurando, so AceptaComandos answers false; the previous state
// comes back whether the dialog was accepted or not.
void TAplicacion::Configurar(bool pedirPassword) {
    if (pedirPassword && !contexto_.contrasena->PedirPassword(u"Configurar el equipo"_s, configuracion_->Password()))
        return;
    AccionSalir = TAccionSalir::asDesbloquear;
    TCerrarApp(contexto_).Ejecutar(true);
    AccionSalir = TAccionSalir::asNinguna;
    const TEstadoAplicacion previo = Estado;
    ConfiguracionAbierta = true;
    Estado = TEstadoAplicacion::eaConfigurando;
    const bool aceptado = contexto_.fabrica->MostrarConfiguracion(*this);
    ConfiguracionAbierta = false;
    Estado = previo;
    if (aceptado)
        RecargarDatos();
    // The client is reopened even when the dialog was cancelled, because the close above ran in
    // either case.
    TAbrirAppCyber(contexto_).Abrir(true);
    // A failed re-open would leave the terminal half locked: unlock and end
    // the program as after a failed start.
    if (errorArranque_) {
        DesbloquearTrasFallo(contexto_);
        contexto_.mensajes->MostrarError(QString(), u"Se va a cerrar el programa."_s);
        contexto_.terminando = true;
        QCoreApplication::exit(1);
    }
}

// Only types 0 to 3 reach the factory; for example, 4 or -1 throws EError instead.
void TAplicacion::MostrarAyuda(int tipo) {
    if (tipo < 0 || tipo > 3)
        throw EError(u"No existe el tipo de ayuda."_s);
    contexto_.fabrica->MostrarAyuda(*this, tipo);
}

// An unchanged priority returns early, so the restrictions are asked to change it only when it
// really differs.
void TAplicacion::SetPrioridad(TPrioridadApp prioridad) {
    if (prioridad == Prioridad)
        return;
    Prioridad = prioridad;
    restricciones_->CambiarPrioridad(prioridad);
}

// On showing a box, the current input lock is remembered and released; on closing, the lock is set
// again only if it was on before, so a terminal that was never locked stays unlocked.
void TAplicacion::SetModoInteractivo(bool activo) {
    ModoInteractivo = activo;
    if (activo) {
        BloqueoPrevio = EntradaBloqueada;
        if (EntradaBloqueada)
            restricciones_->BloquearEntrada(false);
    } else if (BloqueoPrevio) {
        restricciones_->BloquearEntrada(true);
    }
}

// Configurar checks this flag after reopening, to decide whether to unlock and end the program.
void TAplicacion::SetErrorArranque(bool activo) {
    errorArranque_ = activo;
    if (activo)
        contexto_.ventana->SiempreEncima(false);
}

bool TAplicacion::ComprobarPassword(const QString& texto) const { return texto == configuracion_->Password(); }

// States absent from the list, such as eaClienteCargando or eaConfigurando, refuse server
// commands.
bool TAplicacion::AceptaComandos() const {
    switch (Estado) {
    case TEstadoAplicacion::eaLibre:
    case TEstadoAplicacion::eaClienteAsignado:
    case TEstadoAplicacion::eaClienteTrabajando:
    case TEstadoAplicacion::eaClienteFinalizado:
        return true;
    default:
        return false;
    }
}

void TAplicacion::ActualizarProgramaActual() {
    // Reading the title is quick on this platform; hand it over through the
    // event loop all the same, so a tick never writes while another step runs.
    // The receiver goes with this object, so a read still queued when the
    // application is freed is dropped instead of reaching freed memory.
    QTimer::singleShot(0, &eventos_, [this] {
        Ventanas& v = base().plataforma().ventanas();
        const QString titulo = v.tituloVentana(v.ventanaActiva());
        // Each write waits for the disk; the same title need not be stored again.
        if (titulo != estadoConexion_->ProgramaActual())
            estadoConexion_->SetProgramaActual(titulo);
    });
}

// True once usage enters the warning window, and only once. For example, with maximo 60 and
// antelacion 5 it turns true at usado 55; with maximo 3 and antelacion 5 it never does.
bool TAplicacion::AvisoPendiente(bool yaMostrado, bool activo, int usado, int maximo, int antelacion) {
    return activo && !yaMostrado && maximo >= antelacion && usado >= maximo - antelacion;
}

// A path that starts with two slashes of either kind counts as a network path without asking the
// platform.
bool TAplicacion::EjecutandoEnRed() const {
    const QString ruta = base().GetRutaPrograma();
    return ruta.startsWith(u"//"_s) || ruta.startsWith(u"\\\\"_s) || base().plataforma().archivos().enRed(ruta);
}

// Write access is tested by creating a key under the local machine root; success counts as
// administrator even though the result of deleting it is not checked.
bool TAplicacion::EsAdministrador() const {
    const QString clave = u"\\Software\\Microsoft\\Windows\\PruebaEscritura"_s;
    Registro& reg = base().plataforma().registro();
    if (!reg.crearClave(RaizRegistro::MaquinaLocal, clave))
        return false;
    reg.borrarClave(RaizRegistro::MaquinaLocal, clave);
    return true;
}

void TAplicacion::RegistrarEnFirewall() {
    // Only Windows XP keeps this list; on every other system there is nothing to do.
    const VersionWindows v = base().plataforma().sistema().version();
    if (!(v.plataforma == 2 && v.mayor == 5 && v.menor == 1))
        return;
    const QString clave =
        u"\\SYSTEM\\CurrentControlSet\\Services\\SharedAccess\\Parameters\\FirewallPolicy\\StandardProfile\\AuthorizedApplications\\List"_s;
    Registro& reg = base().plataforma().registro();
    const QString ruta = base().GetRutaPrograma();
    // An existing entry for this path is left as it is; a new one holds the path, a wildcard,
    // Enabled and the window title.
    if (reg.leerTexto(RaizRegistro::MaquinaLocal, clave, ruta))
        return;
    reg.escribirTexto(RaizRegistro::MaquinaLocal, clave, ruta,
                      formato(u"%s:*:Enabled:%s"_s, {ruta, base().titulo()}));
}

// True while the count IncrementarInicios returns stays below 3; for example, 2 passes and 3
// fails.
bool TAplicacion::ComprobarInicios() { return base().IncrementarInicios() < 3; }

// The message always reaches the log; the box is shown only when a message service is present.
void TAplicacion::RegistrarError(const QString& mensaje) {
    RegistrarEnLog(mensaje);
    if (contexto_.mensajes)
        contexto_.mensajes->MostrarCaja(mensaje, 0);
}

void TAplicacion::BloquearEntrada(bool bloquear) { restricciones_->BloquearEntrada(bloquear); }

}  // namespace qv
