// The dispatcher of the server's commands: guards, effects and replies.
#include "comm/Protocolo.h"
#include "comm/UComunicacion.h"
#include "comm/USocket.h"
#include "core/Contexto.h"
#include "core/Excepciones.h"
#include "core/Pantallas.h"
#include "core/ServiciosVentanas.h"
#include "core/UAplicacion.h"
#include "core/UAplicacionBase.h"
#include "core/UCerrarApp.h"
#include "core/USesion.h"
#include "core/Utilidades.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDPublicidad.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"

#include <QFileInfo>
#include <QLocale>
#include <QtNumeric>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

using E = TEstadoAplicacion;

// Throws when the command came with fewer than i+1 fields; the returned reference points into p
// and lives only as long as that list.
const QString& parametro(const QStringList& p, int i, const QString& comando) {
    if (i >= p.size())
        throw EError(formato(u"Faltan parámetros en el comando \"%s\"."_s, {comando}));
    return p[i];
}

// The bounds default to the int range, so a value later cast to qint32 cannot wrap; "3000000000"
// throws instead of turning negative.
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
    // Spain's format is read first, so "1,5" gives 1.5; only when that reading fails is the C
    // locale's point form tried.
    double v = QLocale(QLocale::Spanish, QLocale::Spain).toDouble(limpio, &ok);
    if (!ok)
        v = QLocale::c().toDouble(limpio, &ok);
    // An infinite or NaN reading is refused, the same as text that is not a number.
    if (!ok || !qIsFinite(v))
        throw EError(formato(u"'%s' no es un valor numérico válido."_s, {t}));
    return v;
}

// Turns the server's date-time text into the local text form that the connection record stores.
QString horaLocal(const QString& campo) { return TAplicacionBase::TextoFechaHora(TextoAFechaHora(campo)); }

// Whole minutes between the two local texts of the session record; -1 when
// either does not read.
int minutosEntre(const QString& inicio, const QString& fin) {
    const QDateTime a = TAplicacionBase::LeerFechaHora(inicio);
    const QDateTime b = TAplicacionBase::LeerFechaHora(fin);
    if (!a.isValid() || !b.isValid())
        return -1;
    // The order of the two times does not matter; 10:00:00 to 11:30:59 is 5459 seconds, which
    // gives 90 minutes.
    return static_cast<int>(qAbs(a.secsTo(b)) / 60);
}

}  // namespace

void TComunicacion::ProcesarComando(const QString& comando, const QStringList& parametros) {
    // Nothing is run once the close sequence has let go of the program.
    if (!contexto_.aplicacion || contexto_.terminando)
        return;
    // A failing handler ends only its own command; the exception is turned into an error report
    // and the link goes on.
    try {
        ejecutarComando(comando, parametros);
    } catch (const EError& e) {
        informarError(e.mensaje());
    } catch (const std::exception& e) {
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
    errorAbierto_ = true;
    struct Fin {
        bool& f;
        TSocketVB& s;
        // The destructor clears the flag and the nesting permission even when RegistrarError
        // throws, so a single failure cannot leave later errors routed only to the log.
        ~Fin() { f = false, s.PermitirAnidar(false); }
    } fin{errorAbierto_, *socket_};
    // Lets the socket dispatch further commands while RegistrarError blocks on the error box.
    socket_->PermitirAnidar(true);
    contexto_.aplicacion->RegistrarError(mensaje);
}

void TComunicacion::ejecutarComando(const QString& c, const QStringList& p) {
    TAplicacion& app = *contexto_.aplicacion;
    TBDEstadoConexion& est = app.EstadoConexion();
    // The guards are read once, before dispatch, so a handler that changes the state does not
    // alter the guards of the same call.
    const bool acepta = app.AceptaComandos();
    TSesion& ses = app.Sesion();
    const bool sesion = ses.Abierta();
    // Null until the lock screen exists; every use below checks it.
    PantallaBloqueo* bloqueo = app.BloqueoCreado ? contexto_.bloqueo.get() : nullptr;

    if (c == u"Comunicar_Estado"_s) {
        if (!acepta)
            return;
        const int numero = static_cast<int>(entero(p, 0, c));
        // The server repeats the number on every poll; each save waits for
        // the disk, so only a new number is written.
        if (app.Configuracion().Codigo() != numero) {
            app.Configuracion().SetCodigo(numero);
            app.Configuracion().Guardar();
        }
        if (bloqueo)
            bloqueo->SetNumTerminal(numero);
        // The state is reported even when the number was already stored.
        EnviarEstadoTerminal();
    } else if (c == u"Apagar_Terminal"_s) {
        if (acepta)
            cerrarPrograma(static_cast<int>(TAccionSalir::asApagar));
    } else if (c == u"Reiniciar_Terminal"_s) {
        if (acepta)
            cerrarPrograma(static_cast<int>(TAccionSalir::asReiniciar));
    } else if (c == u"Cerrar_Sesion_Windows_Terminal"_s) {
        if (acepta)
            cerrarPrograma(static_cast<int>(TAccionSalir::asCerrarSesion));
    } else if (c == u"Desbloquear_Terminal"_s) {
        if (acepta)
            cerrarPrograma(static_cast<int>(TAccionSalir::asDesbloquear));
    } else if (c == NombreAsignarTerminal()) {
        asignarTerminal(p);
    } else if (c == u"Inicializar_Terminal"_s) {
        if (!acepta)
            return;
        // The stored connection state is cleared before the session ends and the terminal is
        // freed.
        est.LimpiarYGuardar();
        if (sesion)
            ses.FinalizarSesion();
        app.TerminalLibre();
        if (app.BloqueoCreado && contexto_.bloqueo)
            contexto_.bloqueo->SetNombreCliente(QString());
        EnviarEstadoTerminal();
    } else if (c == u"Cambiar_Hora_Inicio"_s) {
        if (app.Estado() != E::eaClienteTrabajando && app.Estado() != E::eaClienteFinalizado)
            return;
        const QString& campo = parametro(p, 0, c);
        if (!campo.isEmpty()) {
            est.SetHoraInicio(horaLocal(campo));
            if (sesion) {
                // With a session open, Tick brings it up to date; without one, the used minutes
                // are recomputed from the stored start and end.
                ses.Tick();
            } else if (!est.HoraFin().isEmpty()) {
                const int m = minutosEntre(est.HoraInicio(), est.HoraFin());
                // A time that does not read leaves the used minutes as they were.
                if (m >= 0)
                    est.SetTiempoUsado(m);
            }
        }
        EnviarEstadoTerminal();
    } else if (c == u"Cambiar_Hora_Fin"_s) {
        if (app.Estado() != E::eaClienteFinalizado)
            return;
        const QString& campo = parametro(p, 0, c);
        if (!campo.isEmpty()) {
            est.SetHoraFin(horaLocal(campo));
            if (!est.HoraInicio().isEmpty()) {
                const int m = minutosEntre(est.HoraInicio(), est.HoraFin());
                if (m >= 0)
                    est.SetTiempoUsado(m);
            }
        }
        EnviarEstadoTerminal();
    } else if (c == u"Cambiar_Fecha_Hora_Terminal"_s) {
        if (!acepta)
            return;
        // Any fault of the date-time or of the clock change is ignored.
        const QString campo = p.value(0);
        // An empty field leaves the clock alone, but the session time and the reply still follow.
        if (!campo.isEmpty()) {
            try {
                contexto_.plataforma->reloj().fijarHoraLocal(TextoAFechaHora(campo));
            } catch (const EError&) {
            }
        }
        if (sesion)
            ses.SetUltimaFechaHoraAhora();
        EnviarEstadoTerminal();
    } else if (c == u"Iniciar_Sesion_Usuario"_s) {
        // Not gated by acepta; the state is reported whatever AbrirSesion did.
        app.AbrirSesion(true);
        EnviarEstadoTerminal();
    } else if (c == u"IniciarSesionCambiarHoraInicio"_s) {
        if (app.Estado() != E::eaClienteAsignado && app.Estado() != E::eaClienteTrabajando)
            return;
        // A missing field throws before the session opens, while an empty one opens it with the
        // start time unchanged.
        const QString& campo = parametro(p, 0, c);
        if (!campo.isEmpty()) {
            est.SetHoraInicio(horaLocal(campo));
            if (sesion)
                ses.Tick();
        }
        app.AbrirSesion(true);
        EnviarEstadoTerminal();
    } else if (c == u"Finalizar_Sesion_Usuario"_s) {
        if (!acepta)
            return;
        if (sesion)
            ses.FinalizarSesion();
        EnviarEstadoTerminal();
    } else if (c == u"Reanudar_Sesion_Usuario"_s) {
        app.ReanudarSesion();
        EnviarEstadoTerminal();
    } else if (c == u"Modificar_Tiempo_Maximo"_s) {
        if (!acepta)
            return;
        const qint32 minutos = static_cast<qint32>(entero(p, 0, c));
        // The warning flags are reset only when the limit really changes, so the warnings can fire
        // again for the new maximum; the same value sent again leaves them as they were.
        if (minutos != est.TiempoMaximo()) {
            est.SetTiempoMaximo(minutos);
            app.AvisoSonoroMostrado = false;
            app.AvisoVisualMostrado = false;
        }
        EnviarEstadoTerminal();
    } else if (c == u"Estado_Bonos"_s) {
        // No reply goes back for this command, and nothing happens without an open session.
        if (!acepta || !sesion)
            return;
        const int minutos = static_cast<int>(entero(p, 0, c));
        const double importe = real(p, 1, c);
        ses.SetBono(TextoBono(minutos, importe));
    } else if (c == u"Mensaje_Terminal"_s) {
        if (acepta)
            mensajeTerminal(p);
    } else if (c == u"EnviarPubTerminal"_s) {
        if (!acepta)
            return;
        // All five fields are parsed before any is stored, so one bad field leaves the stored
        // advertisement unchanged.
        const QString texto = parametro(p, 0, c);
        const qint32 color = static_cast<qint32>(entero(p, 1, c));
        const qint32 velocidad = static_cast<qint32>(entero(p, 2, c));
        const qint32 estado = static_cast<qint32>(entero(p, 3, c));
        const qint32 letra = static_cast<qint32>(entero(p, 4, c));
        TBDPublicidad& pub = app.Publicidad();
        pub.Texto = texto;
        pub.Color = color;
        pub.Velocidad = velocidad;
        pub.Estado = estado;
        pub.TipoLetra = letra;
        // Saved before the session is told, so the session sees the new values already stored.
        pub.Guardar();
        if (sesion)
            ses.PublicidadCambiada();
    } else if (c == u"EnviarRespuesta"_s) {
        if (acepta && contexto_.mensajes)
            contexto_.mensajes->MostrarAviso(u"Mensaje del servidor"_s, parametro(p, 0, c));
    } else if (c == u"ActualizarTerminal"_s || c == u"EnviarArchivoTerminal"_s ||
               c == u"EjecutarArchivoTerminal"_s) {
        // File reception has its own transport and window; recognised, not served yet.
    } else if (c == u"HardwareTerminal"_s) {
        // Answered in any state, with no acepta guard.
        EnviarHardwareTerminal();
    } else if (c == u"CambiarClaveTerminal"_s) {
        if (app.Estado() == E::eaConfigurando)
            respuestaConTerminal(u"El terminal %d está configurándose."_s);
        const QString& clave = parametro(p, 0, c);
        // An empty password would open the administrator's options to anyone;
        // the configuration itself never accepts one.
        if (clave.isEmpty())
            throw EError(u"La nueva contraseña del terminal está vacía: no se cambia."_s);
        app.Configuracion().SetPassword(clave);
        app.Configuracion().Guardar();
    } else if (c == u"CambiarConfigAccesoInternet"_s) {
        cambiarConfigAccesoInternet(p);
    }
}

void TComunicacion::asignarTerminal(const QStringList& p) {
    TAplicacion& app = *contexto_.aplicacion;
    TBDEstadoConexion& est = app.EstadoConexion();
    PantallaBloqueo* bloqueo = app.BloqueoCreado ? contexto_.bloqueo.get() : nullptr;
    // Assignment needs both a free application and a stored state of 0; the reply names the first
    // cause that applies, administrator session first.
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
    qint32 id, maximo, tarifa;
    qint8 tipo;
    quint8 edad;
    QString nombre;
    // Only NombreEmpresa is written before every field has parsed; on any failure the terminal is
    // reset to free and its state is reported instead of an error box.
    try {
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
        if (bloqueo)
            bloqueo->SetNombreCliente(QString());
        est.LimpiarYGuardar();
        app.TerminalLibre();
        EnviarEstadoTerminal();
        return;
    }
    // The whole client record is written as one batch: state 1, the times and the program cleared,
    // and the used time set to zero.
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
    if (bloqueo)
        bloqueo->SetNombreCliente(nombre);
    // Called after both the record and the lock screen hold the new client.
    app.ClienteAsignado();
}

void TComunicacion::cerrarPrograma(int accion) {
    // The exit action is stored on the application before the close sequence runs, and Ejecutar
    // gets false.
    contexto_.aplicacion->AccionSalir = static_cast<TAccionSalir>(accion);
    TCerrarApp(contexto_).Ejecutar(false);
}

void TComunicacion::mensajeTerminal(const QStringList& p) {
    const QString& modo = parametro(p, 0, u"Mensaje_Terminal"_s);
    const QString& mensaje = parametro(p, 1, u"Mensaje_Terminal"_s);
    const QString programa = UnirRuta(contexto_.base->CarpetaBin(), u"dozazazezu"_s);
    // When the popup program is missing from the bin folder, nothing is shown and no error is
    // raised.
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
    const QString& dns2 = parametro(p, 2, c);
    if (!dns2.isEmpty())
        dns += u',' + dns2;
    Plataforma& pl = *contexto_.plataforma;
    Registro& r = pl.registro();
    constexpr RaizRegistro HKLM = RaizRegistro::MaquinaLocal;
    // All the registry writes below go through one batch, and terminar is called after the last of
    // them.
    LoteRegistro lote(r);
    // A platform value of 1 writes the gateway under every NetTrans subkey and the DNS once; any
    // other value writes both values for each subkey listed under Interfaces.
    if (pl.sistema().version().plataforma == 1) {
        const QString nettrans = u"\\System\\CurrentControlSet\\Services\\Class\\NetTrans\\"_s;
        for (const QString& s : r.subclaves(HKLM, nettrans))
            r.escribirTexto(HKLM, nettrans + s, u"DefaultGateway"_s, puerta);
        r.escribirTexto(HKLM, u"\\System\\CurrentControlSet\\Services\\VxD\\MSTCP\\"_s, u"NameServer"_s, dns);
    } else {
        const QString interfaces = u"\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\"_s;
        for (const QString& s : r.subclaves(HKLM, interfaces)) {
            const QString clave = u"\\SYSTEM\\CurrentControlSet\\Services\\"_s + s + u"\\Parameters\\Tcpip\\"_s;
            r.escribirTexto(HKLM, clave, u"DefaultGateway"_s, puerta);
            r.escribirTexto(HKLM, clave, u"NameServer"_s, dns);
        }
    }
    lote.terminar();
}

void TComunicacion::respuestaConTerminal(const QString& patron) {
    const qint32 codigo = contexto_.aplicacion->Configuracion().Codigo();
    // Every "%d" in the pattern becomes the terminal's code, so code 7 gives "El terminal 7 está
    // configurándose."
    EnviarRespuestaServidor(QString(patron).replace(u"%d"_s, QString::number(codigo)));
}

}  // namespace qv
