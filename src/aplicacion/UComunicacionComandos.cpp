// The dispatcher of the server's commands: guards, effects and replies.
#include "aplicacion/Contexto.h"
#include "aplicacion/Pantallas.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UCerrarApp.h"
#include "aplicacion/UComunicacion.h"
#include "aplicacion/USesion.h"
#include "base/Excepciones.h"
#include "base/IniMemoria.h"
#include "base/UAppVersion.h"
#include "base/Utilidades.h"
#include "comm/Protocolo.h"
#include "comm/USocket.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDPublicidad.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "platform/Red.h"
#include "platform/Registro.h"
#include "platform/Reloj.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"

#include <QFileInfo>
#include <QLocale>
#include <QtNumeric>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

using E = TEstadoAplicacion;

// Returns the i-th parameter by reference. A missing one throws EError naming the command, which
// ProcesarComando reports as an error, so the handler stops before any later effect and the state
// reply is skipped.
const QString& parametro(const QStringList& p, int i, const QString& comando) {
    if (i >= p.size())
        throw EError(formato(u"Faltan parámetros en el comando \"%s\"."_s, {comando}));
    return p[i];
}

// Parses the i-th parameter as a 64-bit integer within [minimo, maximo]. The defaults keep it
// inside the int range, so "3000000000" is rejected before a caller narrows it to qint32, and text
// such as "12a" throws as well.
qint64 entero(const QStringList& p, int i, const QString& comando, qint64 minimo = INT_MIN, qint64 maximo = INT_MAX) {
    const QString& t = parametro(p, i, comando);
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < minimo || v > maximo)
        throw EError(formato(u"'%s' no es un valor entero válido."_s, {t}));
    return v;
}

// Amounts come as the server's machine writes them: a Spanish one writes a
// decimal comma ("1,5", "1.234,5"), others a point ("1.5"). What the
// terminal's own locale would say does not matter.
double real(const QStringList& p, int i, const QString& comando) {
    const QString& t = parametro(p, i, comando);
    const QString limpio = t.trimmed();
    bool ok = false;
    // The Spanish reading is tried first: "1.234,5" gives 1234.5, while "1.5" fails there and
    // falls through to the C locale, giving 1.5. A text both locales accept, such as "1.234",
    // keeps the Spanish reading.
    double v = QLocale(QLocale::Spanish, QLocale::Spain).toDouble(limpio, &ok);
    if (!ok)
        v = QLocale::c().toDouble(limpio, &ok);
    // An infinity or NaN that a locale parsed is rejected like unreadable text.
    if (!ok || !qIsFinite(v))
        throw EError(formato(u"'%s' no es un valor numérico válido."_s, {t}));
    return v;
}

// The server's date-time text goes through TextoAFechaHora and back through TextoFechaHora, giving
// the local text kept in the session record.
QString horaLocal(const QString& campo) { return TextoFechaHora(TextoAFechaHora(campo)); }

// Whole minutes between the two local texts of the session record; -1 when
// either does not read.
int minutosEntre(const QString& inicio, const QString& fin) {
    const QDateTime a = LeerFechaHora(inicio);
    const QDateTime b = LeerFechaHora(fin);
    if (!a.isValid() || !b.isValid())
        return -1;
    // qAbs makes the order of the two times irrelevant, and integer division drops partial
    // minutes: 150 seconds give 2.
    return static_cast<int>(qAbs(a.secsTo(b)) / 60);
}

// A closed session's used time follows its start and end, once both read.
void usadoEntreInicioYFin(TBDEstadoConexion& est) {
    // A negative result means a time did not read, so the stored used time stays as it was.
    const int m = minutosEntre(est.HoraInicio(), est.HoraFin());
    if (m >= 0)
        est.SetTiempoUsado(m);
}

}  // namespace

// The entry point for each received command. EError and std::exception are both caught, so neither
// leaves this method; other exception types are not caught here.
void TComunicacion::ProcesarComando(const QString& comando, const QStringList& parametros) {
    // Nothing is run once the close sequence has let go of the program.
    if (!contexto_.aplicacion || contexto_.terminando)
        return;
    try {
        ejecutarComando(comando, parametros);
    } catch (const EError& e) {
        informarError(e.mensaje());
    } catch (const std::exception& e) {
        // The text of a standard exception is converted from the local 8-bit encoding.
        informarError(QString::fromLocal8Bit(e.what()));
    }
}

void TComunicacion::informarError(const QString& mensaje) {
    // One error box at a time: while it waits for someone, the next commands
    // keep running inside it, and their errors only reach the log, so a
    // server that sends rubbish cannot stack boxes nor stop the link.
    if (errorAbierto_ || !contexto_.aplicacion) {
        RegistrarEnLog(mensaje);
        return;
    }
    // The flag is set before RegistrarError, so an error raised by a command run while the box is
    // open is only logged.
    errorAbierto_ = true;
    // A scope guard: its destructor clears the flag and turns nesting off again, even when
    // RegistrarError throws.
    struct Fin {
        bool& f;
        TSocketVB& s;
        ~Fin() { f = false, s.PermitirAnidar(false); }
    } fin{errorAbierto_, *socket_};
    // Nesting is on only while the box is open; Fin turns it off when this method leaves.
    socket_->PermitirAnidar(true);
    contexto_.aplicacion->RegistrarError(mensaje);
}

// The server's commands as the protocol lists them: name, the state the
// terminal must be in (otherwise the command is dropped without a word), the
// handler, and whether Estado_Terminal follows. A handler's error skips the
// reply and reaches informarError.
enum class TComunicacion::TGuarda : int {
    Ninguna,            // the handler decides, or any state will do
    AceptaComandos,     // not closing, not configuring, not starting
    AceptaEnSesion,     // the same, with the session screen up
    ClienteFinalizado,  // eaClienteFinalizado
    ClienteConTiempo,   // eaClienteTrabajando or eaClienteFinalizado
    // eaClienteAsignado or eaClienteTrabajando.
    ClienteAsignadoOTrabajando,
};

// Whether ejecutarComando sends EnviarEstadoTerminal after the handler returns; a handler that
// throws never gets the reply.
enum class TComunicacion::TRespuesta : int { Ninguna, EstadoTerminal };

struct TComunicacion::TOrden {
    const char16_t* nombre;  // AsignarTerminal is followed by the version's numbers
    TGuarda guarda;
    // A pointer to a member handler; every row sets one, though ejecutarComando still tests it for
    // null.
    void (TComunicacion::*manejador)(const QStringList&);
    TRespuesta respuesta;
};

// The table is built once on the first call. All names are distinct, so the linear search in
// buscarOrden matches at most one row.
std::span<const TComunicacion::TOrden> TComunicacion::ordenes() {
    using C = TComunicacion;
    constexpr TGuarda ninguna = TGuarda::Ninguna, acepta = TGuarda::AceptaComandos;
    constexpr TRespuesta estado = TRespuesta::EstadoTerminal, nada = TRespuesta::Ninguna;
    static const TOrden tabla[] = {
        {u"Comunicar_Estado", acepta, &C::comunicarEstado, estado},
        {u"Apagar_Terminal", acepta, &C::apagar, nada},
        {u"Reiniciar_Terminal", acepta, &C::reiniciar, nada},
        {u"Cerrar_Sesion_Windows_Terminal", acepta, &C::cerrarSesionWindows, nada},
        {u"Desbloquear_Terminal", acepta, &C::desbloquear, nada},
        {u"AsignarTerminal", ninguna, &C::asignarTerminal, nada},
        {u"Inicializar_Terminal", acepta, &C::inicializarTerminal, estado},
        {u"Cambiar_Hora_Inicio", TGuarda::ClienteConTiempo, &C::cambiarHoraInicio, estado},
        {u"Cambiar_Hora_Fin", TGuarda::ClienteFinalizado, &C::cambiarHoraFin, estado},
        {u"Cambiar_Fecha_Hora_Terminal", acepta, &C::cambiarFechaHora, estado},
        {u"Iniciar_Sesion_Usuario", ninguna, &C::iniciarSesion, estado},
        {u"IniciarSesionCambiarHoraInicio", TGuarda::ClienteAsignadoOTrabajando, &C::iniciarSesionCambiarHoraInicio,
         estado},
        {u"Finalizar_Sesion_Usuario", acepta, &C::finalizarSesion, estado},
        {u"Reanudar_Sesion_Usuario", ninguna, &C::reanudarSesion, estado},
        {u"Modificar_Tiempo_Maximo", acepta, &C::modificarTiempoMaximo, estado},
        {u"Estado_Bonos", TGuarda::AceptaEnSesion, &C::estadoBonos, nada},
        {u"Mensaje_Terminal", acepta, &C::mensajeTerminal, nada},
        {u"EnviarPubTerminal", acepta, &C::enviarPublicidad, nada},
        {u"EnviarRespuesta", acepta, &C::enviarRespuesta, nada},
        {u"ActualizarTerminal", acepta, &C::actualizarTerminal, nada},
        {u"EnviarArchivoTerminal", acepta, &C::enviarArchivoTerminal, nada},
        {u"EjecutarArchivoTerminal", ninguna, &C::ejecutarArchivoTerminal, nada},
        {u"HardwareTerminal", ninguna, &C::hardwareTerminal, nada},
        {u"CambiarClaveTerminal", ninguna, &C::cambiarClaveTerminal, nada},
        {u"CambiarConfigAccesoInternet", ninguna, &C::cambiarConfigAccesoInternet, nada},
    };
    return tabla;
}

const TComunicacion::TOrden* TComunicacion::buscarOrden(const QString& c) const {
    // The version's numbers make AsignarTerminal's name; the bare name is
    // not a command of this version.
    // Compared in place: this runs for every line the server sends.
    constexpr QStringView kAsignar = u"AsignarTerminal";
    QStringView nombre = c;
    if (nombre.startsWith(kAsignar)) {
        // If the version text were "412", "AsignarTerminal412" would map to the row and
        // "AsignarTerminal411" would return null, so the command is dropped silently.
        if (nombre.sliced(kAsignar.size()) != contexto_.base->version().Texto(3, false))
            return nullptr;
        // The view is narrowed to the bare name so the table lookup treats it like any other row.
        nombre = kAsignar;
    }
    for (const TOrden& o : ordenes())
        if (nombre == QStringView(o.nombre))
            return &o;
    return nullptr;
}

bool TComunicacion::guardaCumplida(TGuarda guarda) const {
    // The pointer is dereferenced without a check; ProcesarComando has already returned when it is
    // null.
    TAplicacion& app = *contexto_.aplicacion;
    const E e = app.Estado();
    switch (guarda) {
        case TGuarda::Ninguna:
            return true;
        case TGuarda::AceptaComandos:
            return app.AceptaComandos();
        case TGuarda::AceptaEnSesion:
            return app.AceptaComandos() && app.Sesion().Abierta();
        case TGuarda::ClienteFinalizado:
            return e == E::eaClienteFinalizado;
        case TGuarda::ClienteConTiempo:
            return e == E::eaClienteTrabajando || e == E::eaClienteFinalizado;
        case TGuarda::ClienteAsignadoOTrabajando:
            return e == E::eaClienteAsignado || e == E::eaClienteTrabajando;
    }
    // Reached only for a value outside the listed guards, which then refuses the command.
    return false;
}

void TComunicacion::ejecutarComando(const QString& c, const QStringList& p) {
    const TOrden* orden = buscarOrden(c);
    // An unknown name or a failed guard drops the command silently: no handler, no reply and no
    // error.
    if (!orden || !guardaCumplida(orden->guarda))
        return;
    if (orden->manejador)
        (this->*orden->manejador)(p);
    // Reached only when the handler returned normally; a handler that returns early without
    // throwing still gets the reply.
    if (orden->respuesta == TRespuesta::EstadoTerminal)
        EnviarEstadoTerminal();
}

PantallaBloqueo* TComunicacion::bloqueo() const {
    // The lock screen is handed out only once the application marks it as created; otherwise null,
    // and every caller tests for that.
    return contexto_.aplicacion->BloqueoCreado ? contexto_.bloqueo.get() : nullptr;
}

void TComunicacion::comunicarEstado(const QStringList& p) {
    TAplicacion& app = *contexto_.aplicacion;
    // A malformed number throws before anything changes, so the stored code and the lock screen
    // stay as they were.
    const int numero = static_cast<int>(entero(p, 0, u"Comunicar_Estado"_s));
    // The server repeats the number on every poll; each save waits for
    // the disk, so only a new number is written.
    if (app.Configuracion().Codigo() != numero) {
        app.Configuracion().SetCodigo(numero);
        app.Configuracion().Guardar();
    }
    if (PantallaBloqueo* b = bloqueo())
        b->SetNumTerminal(numero);
}

// The four exit commands differ only in the action passed to the shared close sequence.
void TComunicacion::apagar(const QStringList&) { cerrarPrograma(TAccionSalir::asApagar); }
void TComunicacion::reiniciar(const QStringList&) { cerrarPrograma(TAccionSalir::asReiniciar); }
void TComunicacion::cerrarSesionWindows(const QStringList&) { cerrarPrograma(TAccionSalir::asCerrarSesion); }
void TComunicacion::desbloquear(const QStringList&) { cerrarPrograma(TAccionSalir::asDesbloquear); }

void TComunicacion::inicializarTerminal(const QStringList&) {
    TAplicacion& app = *contexto_.aplicacion;
    // The record is cleared and saved first, then an open session is finished, the terminal is
    // marked free and the lock screen's client name is blanked.
    app.EstadoConexion().LimpiarYGuardar();
    if (app.Sesion().Abierta())
        app.Sesion().FinalizarSesion();
    app.TerminalLibre();
    if (PantallaBloqueo* b = bloqueo())
        b->SetNombreCliente(QString());
}

void TComunicacion::cambiarHoraInicio(const QStringList& p) {
    TAplicacion& app = *contexto_.aplicacion;
    TBDEstadoConexion& est = app.EstadoConexion();
    const QString& campo = parametro(p, 0, u"Cambiar_Hora_Inicio"_s);
    // An empty field changes nothing, yet the state reply is still sent because the handler
    // returns normally.
    if (campo.isEmpty())
        return;
    est.SetHoraInicio(horaLocal(campo));
    // An open session recalculates through Tick; a closed one takes its used time from the stored
    // start and end.
    if (app.Sesion().Abierta())
        app.Sesion().Tick();
    else
        usadoEntreInicioYFin(est);
}

void TComunicacion::cambiarHoraFin(const QStringList& p) {
    TBDEstadoConexion& est = contexto_.aplicacion->EstadoConexion();
    const QString& campo = parametro(p, 0, u"Cambiar_Hora_Fin"_s);
    // As with the start time, an empty field leaves the record untouched but still sends the state
    // reply.
    if (campo.isEmpty())
        return;
    est.SetHoraFin(horaLocal(campo));
    usadoEntreInicioYFin(est);
}

void TComunicacion::cambiarFechaHora(const QStringList& p) {
    // Any fault of the date-time or of the clock change is ignored.
    const QString campo = p.value(0);
    if (!campo.isEmpty()) {
        try {
            contexto_.plataforma->reloj().fijarHoraLocal(TextoAFechaHora(campo));
        } catch (const EError&) {
        }
    }
    // The open session's last timestamp is set to now whether or not the clock change happened or
    // succeeded.
    if (contexto_.aplicacion->Sesion().Abierta())
        contexto_.aplicacion->Sesion().SetUltimaFechaHoraAhora();
}

// The row has no guard, so AbrirSesion alone decides whether the current state allows a session.
void TComunicacion::iniciarSesion(const QStringList&) { contexto_.aplicacion->AbrirSesion(true); }

void TComunicacion::iniciarSesionCambiarHoraInicio(const QStringList& p) {
    TAplicacion& app = *contexto_.aplicacion;
    const QString& campo = parametro(p, 0, u"IniciarSesionCambiarHoraInicio"_s);
    // An empty field still opens the session; only the start time is skipped.
    if (!campo.isEmpty()) {
        // The start time is stored before AbrirSesion, and Tick runs only when a session was
        // already open.
        app.EstadoConexion().SetHoraInicio(horaLocal(campo));
        if (app.Sesion().Abierta())
            app.Sesion().Tick();
    }
    app.AbrirSesion(true);
}

void TComunicacion::finalizarSesion(const QStringList&) {
    if (contexto_.aplicacion->Sesion().Abierta())
        contexto_.aplicacion->Sesion().FinalizarSesion();
}

void TComunicacion::reanudarSesion(const QStringList&) { contexto_.aplicacion->ReanudarSesion(); }

void TComunicacion::modificarTiempoMaximo(const QStringList& p) {
    TAplicacion& app = *contexto_.aplicacion;
    // entero's default range already limits the value to int, so the narrowing cast keeps it.
    const qint32 minutos = static_cast<qint32>(entero(p, 0, u"Modificar_Tiempo_Maximo"_s));
    // Only a changed maximum clears the two warning flags, so a repeated value leaves the sound
    // and visual warnings as they were.
    if (minutos != app.EstadoConexion().TiempoMaximo()) {
        app.EstadoConexion().SetTiempoMaximo(minutos);
        app.AvisoSonoroMostrado = false;
        app.AvisoVisualMostrado = false;
    }
}

void TComunicacion::estadoBonos(const QStringList& p) {
    const QString c = u"Estado_Bonos"_s;
    // Both values are parsed before SetBono, so a bad amount leaves the shown bonus unchanged. The
    // guard has already ensured an open session.
    const int minutos = static_cast<int>(entero(p, 0, c));
    const double importe = real(p, 1, c);
    contexto_.aplicacion->Sesion().SetBono(TextoBono(minutos, importe));
}

void TComunicacion::enviarPublicidad(const QStringList& p) {
    const QString c = u"EnviarPubTerminal"_s;
    // All five parameters are parsed before any field is assigned, so a malformed command leaves
    // the stored publicity untouched.
    const QString texto = parametro(p, 0, c);
    const qint32 color = static_cast<qint32>(entero(p, 1, c));
    const qint32 velocidad = static_cast<qint32>(entero(p, 2, c));
    const qint32 estadoPub = static_cast<qint32>(entero(p, 3, c));
    const qint32 letra = static_cast<qint32>(entero(p, 4, c));
    TBDPublicidad& pub = contexto_.aplicacion->Publicidad();
    pub.Texto = texto;
    pub.Color = color;
    pub.Velocidad = velocidad;
    pub.Estado = estadoPub;
    pub.TipoLetra = letra;
    // The publicity is saved first; an open session is then told that it changed.
    pub.Guardar();
    if (contexto_.aplicacion->Sesion().Abierta())
        contexto_.aplicacion->Sesion().PublicidadCambiada();
}

void TComunicacion::enviarRespuesta(const QStringList& p) {
    // Without a message service nothing happens, and a missing parameter is not even checked.
    if (contexto_.mensajes)
        contexto_.mensajes->MostrarAviso(u"Mensaje del servidor"_s, parametro(p, 0, u"EnviarRespuesta"_s));
}

void TComunicacion::hardwareTerminal(const QStringList&) { EnviarHardwareTerminal(); }

void TComunicacion::cambiarClaveTerminal(const QStringList& p) {
    TAplicacion& app = *contexto_.aplicacion;
    if (app.Estado() == E::eaConfigurando)
        respuestaConTerminal(u"El terminal %d está configurándose."_s);
    const QString& clave = parametro(p, 0, u"CambiarClaveTerminal"_s);
    // An empty password would open the administrator's options to anyone;
    // the configuration itself never accepts one.
    if (clave.isEmpty())
        throw EError(u"La nueva contraseña del terminal está vacía: no se cambia."_s);
    app.Configuracion().GuardarConPassword(clave);
}

void TComunicacion::asignarTerminal(const QStringList& p) {
    TAplicacion& app = *contexto_.aplicacion;
    TBDEstadoConexion& est = app.EstadoConexion();
    if (app.Estado() != E::eaLibre || est.Estado() != 0) {
        if (app.SesionAdministrador)
            respuestaConTerminal(u"El terminal %d tiene abierta la sesión del administrador."_s);
        else if (app.Estado() == E::eaConfigurando)
            respuestaConTerminal(u"El terminal %d está configurándose."_s);
        else
            respuestaConTerminal(u"El terminal %d ya tiene un cliente asignado."_s);
        return;
    }
    const QString c = NombreAsignarTerminal();
    // These are declared outside the try so the lambda below can use them; they reach it only when
    // every parse succeeded.
    qint32 id, maximo, tarifa;
    qint8 tipo;
    quint8 edad;
    QString nombre;
    try {
        // The company name is stored first and keeps its new value even when a later parameter
        // fails.
        app.NombreEmpresa = parametro(p, 0, c);
        id = static_cast<qint32>(entero(p, 1, c));
        nombre = parametro(p, 2, c);
        maximo = static_cast<qint32>(entero(p, 3, c));
        tarifa = static_cast<qint32>(entero(p, 4, c));
        // The record keeps these two in one byte: a value that does not fit
        // is as malformed as one that is not a number.
        tipo = static_cast<qint8>(entero(p, 5, c, -128, 127));
        edad = static_cast<quint8>(entero(p, 6, c, 0, 255));
    } catch (const EError& e) {
        RegistrarEnLog(e.mensaje());
        if (PantallaBloqueo* b = bloqueo())
            b->SetNombreCliente(QString());
        est.LimpiarYGuardar();
        app.TerminalLibre();
        EnviarEstadoTerminal();
        return;
    }
    // All eleven fields of the record are set inside one Lote call, clearing the times, program
    // and used time of any earlier client.
    est.Lote([&] {
        est.SetIDCliente(id);
        est.SetNombreCliente(nombre);
        est.SetEstado(1);
        est.SetHoraInicio(QString());
        est.SetHoraFin(QString());
        est.SetProgramaActual(QString());
        est.SetTiempoMaximo(maximo);
        est.SetTiempoUsado(0);
        est.SetIDTarifa(tarifa);
        est.SetTipoAsignacion(tipo);
        est.SetEdad(edad);
    });
    if (PantallaBloqueo* b = bloqueo())
        b->SetNombreCliente(nombre);
    // The application is told of the assignment only after the record and the lock screen hold the
    // new client.
    app.ClienteAsignado();
}

void TComunicacion::cerrarPrograma(TAccionSalir accion) {
    // The exit action is stored on the application before the close sequence starts.
    contexto_.aplicacion->AccionSalir = accion;
    TCerrarApp(contexto_).Ejecutar(false);
}

void TComunicacion::mensajeTerminal(const QStringList& p) {
    const QString& modo = parametro(p, 0, u"Mensaje_Terminal"_s);
    const QString& mensaje = parametro(p, 1, u"Mensaje_Terminal"_s);
    // Both parameters have already been checked, so a missing one throws even when the popup
    // program is absent from the Bin folder.
    const QString programa = UnirRuta(contexto_.base->CarpetaBin(), u"dozazazezu"_s);
    if (!QFileInfo::exists(programa))
        return;
    // The administrator's words are the popup's one argument, blanks and quotes as sent.
    contexto_.aplicacion->Restricciones().Ejecutar(programa, mensaje,
                                                   modo == u"1"_s ? ModoMostrar::Normal : ModoMostrar::Minimizado,
                                                   FormaParametros::ArgumentoUnico);
}

void TComunicacion::cambiarConfigAccesoInternet(const QStringList& p) {
    const QString c = u"CambiarConfigAccesoInternet"_s;
    const QString puerta = parametro(p, 0, c);
    QString dns = parametro(p, 1, c);
    const QString dns1 = dns;
    const QString& dns2 = parametro(p, 2, c);
    if (!dns2.isEmpty())
        dns += u',' + dns2;
    Plataforma& pl = *contexto_.plataforma;
    Registro& r = pl.registro();
    constexpr RaizRegistro HKLM = RaizRegistro::MaquinaLocal;
    // The registry writes are grouped in one batch, which terminar closes after both branches.
    LoteRegistro lote(r);
    // On platform value 1, the gateway is written under every NetTrans subkey and the name servers
    // once under MSTCP. Otherwise, both values are written per interface.
    if (pl.sistema().version().plataforma == 1) {
        const QString nettrans = u"\\System\\CurrentControlSet\\Services\\Class\\NetTrans\\"_s;
        for (const QString& s : r.subclaves(HKLM, nettrans))
            r.escribirTexto(HKLM, nettrans + s, u"DefaultGateway"_s, puerta);
        r.escribirTexto(HKLM, u"\\System\\CurrentControlSet\\Services\\VxD\\MSTCP\\"_s, u"NameServer"_s, dns);
    } else {
        const QString interfaces = u"\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\"_s;
        for (const QString& s : r.subclaves(HKLM, interfaces)) {
            // Each subkey name s found under Interfaces is used as a service name: the values go
            // to Services\s\Parameters\Tcpip.
            const QString clave = u"\\SYSTEM\\CurrentControlSet\\Services\\"_s + s + u"\\Parameters\\Tcpip\\"_s;
            r.escribirTexto(HKLM, clave, u"DefaultGateway"_s, puerta);
            r.escribirTexto(HKLM, clave, u"NameServer"_s, dns);
        }
    }
    lote.terminar();

    // No system reads those values on Linux. When Config.ini says so, the
    // wired connection itself takes them, with the terminal's own address
    // from Config.ini or, without one, the address it has now. Off by
    // default: most cafes give their PCs their addresses by DHCP.
    TIniMemoria ini;
    // Config.ini is read again from its file on each command, so a change made on disk is seen
    // without a restart.
    ini.cargar(contexto_.aplicacion->Ini().NombreFichero());
    const QString seccion = u"Configuracion"_s;
    if (!ini.leerBooleano(seccion, u"RedAplicar"_s, false))
        return;
    ConfiguracionRed red;
    red.direccion = ini.leerTexto(seccion, u"RedDireccion"_s).trimmed();
    red.mascara = ini.leerTexto(seccion, u"RedMascara"_s).trimmed();
    red.puerta = puerta;
    // Each server is trimmed, and a blank one is skipped, so "  " adds nothing to the list.
    for (const QString& s : {dns1, dns2})
        if (!s.trimmed().isEmpty())
            red.dns << s.trimmed();
    // A failure is only logged; the registry writes above stay in place.
    if (!pl.red().configurarCableada(red))
        RegistrarEnLog(formato(
            u"No se pudo aplicar la configuración de red (puerta de enlace %s) a la conexión cableada."_s, {puerta}));
}

void TComunicacion::respuestaConTerminal(const QString& patron) {
    const qint32 codigo = contexto_.aplicacion->Configuracion().Codigo();
    // Every "%d" in the pattern becomes the terminal's code: with code 7, "El terminal %d está
    // configurándose." is sent as "El terminal 7 está configurándose.".
    EnviarRespuestaServidor(QString(patron).replace(u"%d"_s, QString::number(codigo)));
}

}  // namespace qv
