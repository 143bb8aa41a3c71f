#include "aplicacion/UAplicacion.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/DescargaNoticias.h"
#include "aplicacion/Pantallas.h"
#include "aplicacion/UAbrirApp.h"
#include "aplicacion/UCerrarApp.h"
#include "aplicacion/UComunicacion.h"
#include "aplicacion/UNoticias.h"
#include "aplicacion/USalvapantallas.h"
#include "aplicacion/USesion.h"
#include "base/Excepciones.h"
#include "base/IniMemoria.h"
#include "base/Utilidades.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"
#include "db/UBDPublicidad.h"
#include "db/UBDRestriccion.h"
#include "db/UBaseDatos.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/URestricciones.h"
#include "lockdown/UVentana.h"
#include "platform/Archivos.h"
#include "platform/Entrada.h"
#include "platform/Plataforma.h"
#include "platform/Registro.h"
#include "platform/Sistema.h"
#include "platform/Ventanas.h"

#include <QCoreApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

QString MensajeExcepcion(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const EError& e) {
        return e.mensaje();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Error desconocido."_s;
    }
}

}  // namespace

QString TAplicacion::PasswordBaseDatos() { return u"trezmal41"_s; }

TAplicacion::TAplicacion(TContexto& contexto) : contexto_(contexto) {
    TAplicacionBase& b = base();
    // Message windows and boxes need the keyboard even while the lock blocks it.
    if (contexto_.mensajes) {
        contexto_.mensajes->antesDeMostrar = [this] { SetModoInteractivo(true); };
        contexto_.mensajes->despuesDeCerrar = [this] { SetModoInteractivo(false); };
    }
    ini_ = std::make_unique<TFicheroIni>(UnirRuta(b.CarpetaPrograma(), u"QVTerminales"_s),
                                         TFicheroIni::RutaEn(b.CarpetaPrograma()));
    ini_->Cargar();
    baseDatos_ = std::make_unique<TBaseDatos>(ini_->BDRuta, PasswordBaseDatos());
    aplicaciones_ = std::make_unique<TAppPermitidaList>(*baseDatos_);
    restriccion_ = std::make_unique<TBDRestriccion>(*baseDatos_);
    configuracion_ = std::make_unique<TBDConfiguracion>(*baseDatos_, b);
    estadoConexion_ = std::make_unique<TBDEstadoConexion>(*baseDatos_);
    log_ = std::make_unique<TBDLog>(*baseDatos_, b);
    publicidad_ = std::make_unique<TBDPublicidad>(*baseDatos_);
    restricciones_ = std::make_unique<TRestricciones>(*restriccion_, b, *aplicaciones_, *ini_, *configuracion_);
    restricciones_->alCambiarEntrada = [this](bool bloqueada) { EntradaBloqueada = bloqueada; };
    salvapantallas_ = std::make_unique<TSalvapantallas>(b, contexto_.fabrica);
    // The request goes to the screen on show, whose screen-saver event
    // starts the configured saver: the session screen, else the lock screen.
    salvapantallas_->alInactivo = [this] {
        if (SesionMostrada && contexto_.seleccion)
            return contexto_.seleccion->SolicitarSalvapantallas();
        if (BloqueoCreado && contexto_.bloqueo)
            return contexto_.bloqueo->SolicitarSalvapantallas();
        return false;
    };
    sesion_ = std::make_unique<TSesion>(*this);
    noticias_ = std::make_unique<TNoticias>(b);
    // Nothing may minimise the client while the lock screen or a session screen exists.
    b.alMinimizar = [this](bool& manejado) { manejado = SesionMostrada || BloqueoCreado; };
}

TAplicacion::~TAplicacion() {
    base().alMinimizar = nullptr;
    if (contexto_.mensajes) {
        contexto_.mensajes->antesDeMostrar = nullptr;
        contexto_.mensajes->despuesDeCerrar = nullptr;
    }
    // The database goes last, after everything that may still write to it.
    descargaNoticias_.reset();
    noticias_.reset();
    sesion_.reset();
    salvapantallas_.reset();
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

void TAplicacion::MostrarSalvapantallas() {
    salvapantallas_->MostrarSalvapantallas(configuracion_->PublicidadTipo(), configuracion_->PublicidadTiempo(),
                                           configuracion_->PublicidadRuta());
}

namespace {
QUrl leerDireccionNoticias(const TFicheroIni& ini) {
    TIniMemoria m;
    m.cargar(ini.NombreFichero());
    return QUrl(m.leerTexto(u"Configuracion"_s, u"NoticiasDireccion"_s).trimmed());
}
}  // namespace

void TAplicacion::descargarNoticias() {
    const QUrl direccion = leerDireccionNoticias(*ini_);
    if (direccion.isEmpty() || descargandoNoticias())
        return;
    QString archivo;
    try {
        archivo = noticias_->archivo();
    } catch (const EError& e) {
        RegistrarEnLog(e.mensaje());
        return;
    }
    descargaNoticias_ = std::make_unique<DescargaNoticias>(direccion, archivo);
    QObject::connect(descargaNoticias_.get(), &DescargaNoticias::terminada, &eventos_, [this](bool ok) {
        if (!ok)
            RegistrarEnLog(u"No se pudieron leer las noticias: %1."_s.arg(descargaNoticias_->motivo()));
    });
    if (!descargaNoticias_->iniciar()) {
        RegistrarEnLog(u"La dirección de las noticias \"%1\" no es http ni https."_s.arg(direccion.toString()));
        descargaNoticias_.reset();
    }
}

bool TAplicacion::descargandoNoticias() const { return descargaNoticias_ && descargaNoticias_->activa(); }

QString TAplicacion::direccionNoticias() const {
    const QUrl d = leerDireccionNoticias(*ini_);
    if (d.isEmpty() || !d.isValid())
        return {};
    return d.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

void TAplicacion::LeerBaseDatos() {
    configuracion_->Cargar();
    aplicaciones_->Cargar(base(), configuracion_->Ordenacion());
    publicidad_->Cargar();
    estadoConexion_->Cargar();
    restriccion_->Cargar();
}

void TAplicacion::LeerConfiguracionGuardada() {
    ini_->Cargar();
    configuracion_->Cargar();
    // Loading adds hidden drives to the set and skips unreadable rows: it
    // starts from nothing so that only what is stored remains.
    restriccion_->AsignarTodas(false);
    restriccion_->Cargar();
    aplicaciones_->Vaciar();
    aplicaciones_->Cargar(base(), configuracion_->Ordenacion());
}

void TAplicacion::RecargarDatos() {
    configuracion_->Guardar();
    restriccion_->Guardar();
    aplicaciones_->Vaciar();
    aplicaciones_->Cargar(base(), configuracion_->Ordenacion());
}

void TAplicacion::AbrirSesion(bool soloAsignado) {
    if (soloAsignado) {
        if (estado_ != TEstadoAplicacion::eaClienteAsignado)
            return;
        estado_ = TEstadoAplicacion::eaClienteCargando;
    }
    TSecuencias::Guarda secuencia(contexto_.secuencias);
    Espera& espera = *contexto_.espera;
    int abiertas = 0;
    try {
        if (estadoConexion_->Edad() == 0)
            estadoConexion_->SetEdad(18);
        espera.Mostrar(0, 11, false, 1);
        abiertas = 1;
        pasosAbrirSesion();
        abiertas = 0;
        espera.Cerrar();
    } catch (const std::exception& e) {
        if (abiertas)
            espera.Cerrar();
        const auto* error = dynamic_cast<const EError*>(&e);
        bloquearTrasFallo(error ? error->mensaje() : QString::fromUtf8(e.what()));
    }
}

void TAplicacion::pasosAbrirSesion() {
    Espera& espera = *contexto_.espera;
    espera.Avanzar(u"Cerrando ventanas abiertas"_s);
    restricciones_->CerrarVentanasAbiertas(configuracion_->CerrarExes());
    espera.Avanzar(u"Bloqueando ejecutables"_s);
    restricciones_->BloquearEjecutables(estadoConexion_->Edad());
    espera.Avanzar(u"Cerrando el salvapantallas"_s);
    salvapantallas_->CerrarPublicidad();
    espera.Avanzar(u"Mostrando escritorio y barra de tareas"_s);
    restricciones_->OcultarBarraYEscritorio(false);
    espera.Avanzar(u"Desactivando bloqueo"_s);
    contexto_.ventana->SiempreEncima(false);
    espera.Avanzar(u"Activando Alt+Tab"_s);
    restricciones_->ActivarAltTab();
    espera.Avanzar(u"Cargando pantalla de selección"_s);
    sesion_->Crear(configuracion_->FormatoSeleccion() != 0);
    espera.Avanzar(u"Mostrando aplicación"_s);
    MostrarAplicacion();
    SesionMostrada = true;
    base().Esperar(0);
    espera.Avanzar(u"Mostrando pantalla de selección"_s);
    sesion_->Mostrar();
    if (contexto_.bloqueo)
        contexto_.bloqueo->Ocultar();
    espera.Avanzar(u"Guardando datos en el log"_s);
    log_->RegistrarInicioSesion(*estadoConexion_);
    espera.Avanzar(u"Cambiando estado"_s);
    estado_ = TEstadoAplicacion::eaClienteTrabajando;
    espera.Avanzar(u"Maximizando ventana"_s);
    if (contexto_.seleccion)
        contexto_.seleccion->Maximizar();
}

void TAplicacion::bloquearTrasFallo(const QString& mensaje) {
    // A session that could not be opened or ended (a write refused by a full
    // disk, a screen that could not be made) must not leave the terminal half
    // open: the lock comes back as at the end of a session, and the state
    // follows the record, so the server can try again.
    RegistrarEnLog(mensaje);
    TContexto& c = contexto_;
    auto intentar = [](auto&& paso) {
        try {
            paso();
        } catch (const std::exception&) {
        }
    };
    sesion_->tmrUsoTerminal.stop();
    sesion_->tmrCerrarExplorer.stop();
    if (c.seleccion) {
        intentar([&] { c.seleccion->Cerrar(); });
        c.seleccion.reset();
    }
    SesionMostrada = false;
    SesionAdministrador = false;
    intentar([&] { restricciones_->OcultarBarraYEscritorio(true); });
    intentar([&] { restricciones_->DesactivarAltTab(); });
    intentar([&] { OcultarAplicacion(); });
    intentar([&] { c.ventana->SiempreEncima(true); });
    if (estado_ == TEstadoAplicacion::eaCerrando)
        return;
    estado_ = TEstadoAplicacion::eaArrancando;
    intentar([&] { ActualizarEstadoBloqueo(); });
    if (estado_ == TEstadoAplicacion::eaArrancando) {
        // The record could not even be read back: what it holds in memory decides.
        switch (estadoConexion_->Estado()) {
            case 1:
                estado_ = TEstadoAplicacion::eaClienteAsignado;
                break;
            case 2:
                estado_ = TEstadoAplicacion::eaClienteFinalizado;
                break;
            default:
                estado_ = TEstadoAplicacion::eaLibre;
                break;
        }
    }
    if (BloqueoCreado && c.bloqueo)
        intentar([&] { c.bloqueo->Mostrar(); });
    if (c.comunicacion)
        intentar([&] { c.comunicacion->EnviarEstadoTerminal(); });
}

void TAplicacion::ActualizarEstadoBloqueo() {
    TBDEstadoConexion& e = *estadoConexion_;
    // Also right after the startup made the screen, before BloqueoCreado is set.
    PantallaBloqueo* bloqueo = contexto_.bloqueo.get();
    if (e.Estado() == 0)
        e.LimpiarYGuardar();
    if (bloqueo)
        bloqueo->SetNombreCliente(e.NombreCliente());
    // Once the program is closing it stays so: nothing may accept commands again.
    if (estado_ != TEstadoAplicacion::eaCerrando) {
        switch (e.Estado()) {
            case 0:
                estado_ = TEstadoAplicacion::eaLibre;
                break;
            case 1:
                estado_ = TEstadoAplicacion::eaClienteAsignado;
                break;
            case 2:
                estado_ = TEstadoAplicacion::eaClienteFinalizado;
                break;
            default:
                break;
        }
    }
    if (bloqueo)
        bloqueo->SetNumTerminal(configuracion_->Codigo());
}

void TAplicacion::ClienteAsignado() {
    estado_ = TEstadoAplicacion::eaClienteAsignado;
    salvapantallas_->CerrarPublicidad();
}

void TAplicacion::TerminalLibre() { estado_ = TEstadoAplicacion::eaLibre; }

void TAplicacion::IniciarCierre() { estado_ = TEstadoAplicacion::eaCerrando; }

void TAplicacion::AceptarBloqueo() {
    TContexto& c = contexto_;
    PantallaBloqueo* bloqueo = BloqueoCreado ? c.bloqueo.get() : nullptr;
    if (!bloqueo || c.terminando)
        return;
    auto aviso = [&c](const QString& texto) {
        if (c.mensajes)
            c.mensajes->MostrarAviso(QString(), texto);
    };
    switch (estadoConexion_->Estado()) {
        case 0: {
            const QString usuario = bloqueo->Usuario();
            const QString password = bloqueo->Password();
            // The fields are emptied first: nothing typed stays on the screen
            // while the administrator's choice runs.
            bloqueo->SetNombreCliente(QString());
            bloqueo->LimpiarPassword();
            if (password.isEmpty()) {
                aviso(u"Deberá introducir la contraseña."_s);
            } else if (!usuario.isEmpty()) {
                if (!c.comunicacion || !c.comunicacion->EnviarLogin(usuario, password))
                    aviso(u"No hay comunicación con el servidor.\nEspere unos instantes..."_s);
            } else if (ComprobarPassword(password)) {
                SetModoInteractivo(true);
                int opcion = 0;
                try {
                    opcion = c.fabrica->MostrarOpcionesAdmin(*this);
                } catch (...) {
                    SetModoInteractivo(false);
                    throw;
                }
                SetModoInteractivo(false);
                // The program may have been closed, or the lock screen freed,
                // while the window was open: the choice then has nothing to act on.
                if (c.terminando || !BloqueoCreado || !c.bloqueo)
                    return;
                OpcionAdministrador(opcion);
            }
            break;
        }
        case 1:
            AbrirSesion(true);
            break;
        case 2:
            aviso(u"Espere unos instantes..."_s);
            break;
        default:
            break;
    }
}

void TAplicacion::CancelarBloqueo() {
    PantallaBloqueo* bloqueo = BloqueoCreado ? contexto_.bloqueo.get() : nullptr;
    if (bloqueo && bloqueo->NombreCliente().isEmpty())
        bloqueo->LimpiarEntradas();
}

void TAplicacion::OpcionAdministrador(int opcion) {
    TContexto& c = contexto_;
    if (c.terminando || !BloqueoCreado || !c.bloqueo)
        return;
    switch (opcion) {
        case 1:
        case 2:
            // Offered on the lock screen of a free terminal: when the server
            // assigned or started a customer while the window was open, entering
            // or reconfiguring would take that customer's terminal over.
            if (estado_ != TEstadoAplicacion::eaLibre || SesionMostrada)
                return;
            if (opcion == 1) {
                SesionAdministrador = true;
                AbrirSesion(false);
            } else {
                Configurar(false);
            }
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            AccionSalir = static_cast<TAccionSalir>(opcion - 2);
            c.bloqueo->CerrarBloqueo();
            BloqueoCreado = false;
            TCerrarApp(c).Ejecutar(false);
            break;
        default:
            break;
    }
}

void TAplicacion::ReanudarSesion() {
    if (estado_ != TEstadoAplicacion::eaClienteFinalizado)
        return;
    estadoConexion_->SetHoraFin(QString());
    estadoConexion_->SetEstado(1);
    estado_ = TEstadoAplicacion::eaClienteAsignado;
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

void TAplicacion::Configurar(bool pedirPassword) {
    if (pedirPassword && !contexto_.contrasena->PedirPassword(u"Configurar el equipo"_s, configuracion_->Password()))
        return;
    const TEstadoAplicacion previo = estado_;
    try {
        AccionSalir = TAccionSalir::asDesbloquear;
        TCerrarApp(contexto_).Ejecutar(true);
        AccionSalir = TAccionSalir::asNinguna;
        ConfiguracionAbierta = true;
        estado_ = TEstadoAplicacion::eaConfigurando;
        const bool aceptado = contexto_.fabrica->MostrarConfiguracion(*this, true);
        ConfiguracionAbierta = false;
        estado_ = previo;
        if (aceptado)
            RecargarDatos();
    } catch (...) {
        // Whatever failed between the close and the re-open, the terminal is
        // locked again below and takes commands again: never left open.
        AccionSalir = TAccionSalir::asNinguna;
        ConfiguracionAbierta = false;
        estado_ = previo;
        RegistrarEnLog(MensajeExcepcion(std::current_exception()));
        // A save that failed half-way leaves the objects ahead of the store:
        // the terminal locks with what the database and Config.ini hold.
        try {
            LeerConfiguracionGuardada();
        } catch (...) {
            RegistrarEnLog(MensajeExcepcion(std::current_exception()));
        }
    }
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

void TAplicacion::MostrarAyuda(int tipo) {
    if (tipo < 0 || tipo > 3)
        throw EError(u"No existe el tipo de ayuda."_s);
    contexto_.fabrica->MostrarAyuda(*this, tipo);
}

void TAplicacion::SetPrioridad(TPrioridadApp prioridad) {
    if (prioridad == Prioridad)
        return;
    Prioridad = prioridad;
    restricciones_->CambiarPrioridad(prioridad);
}

void TAplicacion::SetModoInteractivo(bool activo) {
    ModoInteractivo = activo;
    // A question asked before the lock screen holds (a start cut short, the
    // password at start) is answered under a grab of our own: the lifted
    // block must not let keys reach another program's window.
    Entrada& entrada = contexto_.plataforma->entrada();
    if (activo) {
        BloqueoPrevio = EntradaBloqueada;
        if (EntradaBloqueada) {
            entrada.reservarPropias(true);
            restricciones_->BloquearEntrada(false);
        }
    } else if (BloqueoPrevio) {
        restricciones_->BloquearEntrada(true);
        entrada.reservarPropias(false);
    }
}

void TAplicacion::SetErrorArranque(bool activo) {
    errorArranque_ = activo;
    if (activo)
        contexto_.ventana->SiempreEncima(false);
}

bool TAplicacion::ComprobarPassword(const QString& texto) const { return texto == configuracion_->Password(); }

bool TAplicacion::AceptaComandos() const {
    switch (estado_) {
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
        // The title of the program's main window, not of a dialog of it.
        const QString titulo = TVentana(base().plataforma().ventanas()).TituloVentanaActiva(true);
        // Each write waits for the disk; the same title need not be stored again.
        if (titulo != estadoConexion_->ProgramaActual())
            estadoConexion_->SetProgramaActual(titulo);
    });
}

bool TAplicacion::AvisoPendiente(bool yaMostrado, bool activo, int usado, int maximo, int antelacion) {
    return activo && !yaMostrado && maximo >= antelacion && usado >= maximo - antelacion;
}

bool TAplicacion::EjecutandoEnRed() const {
    const QString ruta = base().GetRutaPrograma();
    return ruta.startsWith(u"//"_s) || ruta.startsWith(u"\\\\"_s) || base().plataforma().archivos().enRed(ruta);
}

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
    if (reg.leerTexto(RaizRegistro::MaquinaLocal, clave, ruta))
        return;
    reg.escribirTexto(RaizRegistro::MaquinaLocal, clave, ruta, formato(u"%s:*:Enabled:%s"_s, {ruta, base().titulo()}));
}

bool TAplicacion::ComprobarInicios() { return base().IncrementarInicios() < 3; }

void TAplicacion::RegistrarError(const QString& mensaje) {
    RegistrarEnLog(mensaje);
    if (contexto_.mensajes)
        contexto_.mensajes->MostrarCaja(mensaje, 0);
}

void TAplicacion::BloquearEntrada(bool bloquear) { restricciones_->BloquearEntrada(bloquear); }

}  // namespace qv
