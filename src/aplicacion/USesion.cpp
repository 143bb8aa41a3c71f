/*
 * Runs the customer's session for the application object. Crear sets fresh counters and makes the
 * session screen. Mostrar starts the 3-second usage timer and the 1-second Explorer timer. Each
 * usage tick works out the minutes used from the stored start, shows the time used or left, fires
 * the one-off warnings and ends the session at the maximum. FinalizarSesion walks the end sequence
 * behind a waiting screen and leaves the lock on show. Each Crear bumps the session number
 * numero_, and every deferred callback or open question compares against it, so it acts only on
 * the session it began in.
 */
#include "aplicacion/USesion.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/Pantallas.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "platform/Audio.h"
#include "platform/Reloj.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

using E = TEstadoAplicacion;

// Pads values below 10 with one leading zero: 5 gives "05", while 12 stays "12".
QString dosCifras(int n) { return n < 10 ? u"0"_s + QString::number(n) : QString::number(n); }

}  // namespace

TSesion::TSesion(TAplicacion& aplicacion) : aplicacion_(aplicacion) {
    tmrUsoTerminal.setInterval(3000);
    tmrCerrarExplorer.setInterval(1000);
    // An error of a tick goes to the application's error handler; the next
    // ticks go on normally.
    connect(&tmrUsoTerminal, &QTimer::timeout, this, &TSesion::tickProtegido);
    connect(&tmrCerrarExplorer, &QTimer::timeout, this, &TSesion::TickExplorer);
}

TContexto& TSesion::contexto() const { return aplicacion_.contexto(); }

QDateTime TSesion::ahora() const { return aplicacion_.base().plataforma().reloj().ahora(); }

// Splits the minutes into days of 1440 minutes plus a remainder of hours and minutes. 1515 minutes
// gives 1 day and 75 minutes, so "1d01h15m"; 75 minutes gives "01h15m". The day count has no
// padding.
QString TSesion::TextoTiempo(int minutos) {
    const int dias = minutos / 1440;
    const int resto = minutos % 1440;
    const QString h = dosCifras(resto / 60);
    const QString m = dosCifras(resto % 60);
    if (dias != 0)
        return QString::number(dias) + u'd' + h + u'h' + m + u'm';
    return h + u'h' + m + u'm';
}

QString TSesion::TextoAvisoVisual(int antelacion) {
    // The shared formatter fills %s only: the number is put in here.
    QString plazo = antelacion == 1 ? u"Queda %d minuto"_s : u"Quedan %d minutos"_s;
    // A lead of 1 gives "Queda 1 minuto" and a lead of 5 gives "Quedan 5 minutos"; the result
    // fills the message's single %s.
    plazo.replace(u"%d"_s, QString::number(antelacion));
    return formato(
        u"  %s para que el tiempo que tiene asignado finalice. Se cerrarán todos los programas "
        "abiertos y el equipo se bloqueará.\r\n  Si desea que se le asigne más tiempo, "
        "comuníqueselo a la persona encargada."_s,
        {plazo});
}

// The customer's name from the connection record wins; only an empty name falls back to the fixed
// labels, which the assignment type chooses between.
QString TSesion::NombreClienteMostrado() const {
    const TBDEstadoConexion& e = aplicacion_.EstadoConexion();
    if (!e.NombreCliente().isEmpty())
        return e.NombreCliente();
    return e.TipoAsignacion() == 6 ? u"USO GRATUITO"_s : u"ADMINISTRADOR"_s;
}

QString TSesion::NombreEmpresaMostrado() const {
    return aplicacion_.NombreEmpresa.isEmpty() ? u"CYBER SALA"_s : aplicacion_.NombreEmpresa;
}

// Both must hold: the shown-session flag and a live session screen in the context. Either one
// alone counts as closed.
bool TSesion::Abierta() const { return aplicacion_.SesionMostrada && contexto().seleccion; }

void TSesion::Crear(bool escritorio) {
    TContexto& c = contexto();
    // The number is bumped first, so every pending callback, deferred click or open question of
    // the previous session sees a different number and drops its result.
    ++numero_;
    ultimaFechaHora_ = ahora();
    ultimoTiempoUsado_ = 0;
    dialogoAbierto_ = false;
    // Both timers stop before the new screen replaces the old one, so no tick or Explorer pass
    // runs in between; Mostrar starts them again.
    tmrUsoTerminal.stop();
    tmrCerrarExplorer.stop();
    aplicacion_.Restricciones().GuardarProcesosIniciales();
    // Assigning the new screen releases any previous one held in the context.
    c.seleccion = c.fabrica->CrearSeleccion(aplicacion_, escritorio);
    PantallaSeleccion& p = *c.seleccion;
    p.SetNombreCliente(NombreClienteMostrado());
    p.SetNombreEmpresa(NombreEmpresaMostrado());
    // Time and bonus start empty; the first tick fills in the time.
    p.SetTiempo(QString());
    p.SetBono(QString());
    // The desktop-style screen is the administrator's way in: the session
    // counts as open from its creation on.
    if (escritorio)
        aplicacion_.CambiarEstado(E::eaClienteTrabajando);
}

void TSesion::Mostrar() {
    TContexto& c = contexto();
    if (!c.seleccion)
        return;
    c.seleccion->Mostrar();
    TBDEstadoConexion& e = aplicacion_.EstadoConexion();
    // A start already stored in the record is kept; only an empty one takes the time recorded by
    // Crear.
    if (e.HoraInicio().isEmpty())
        e.SetHoraInicio(TextoFechaHora(ultimaFechaHora_));
    tmrUsoTerminal.start();
    tmrCerrarExplorer.start();
    // One tick runs at once, so the screen shows the time without waiting the first 3 seconds. It
    // goes through the protected path, so an error is logged instead of leaving Mostrar.
    tickProtegido();
    if (c.comunicacion)
        c.comunicacion->EnviarEstadoTerminal();
}

void TSesion::tickProtegido() {
    try {
        // Only EError is caught here; any other exception leaves the timer slot.
        Tick();
    } catch (const EError& e) {
        aplicacion_.RegistrarError(e.mensaje());
    }
}

void TSesion::Tick() {
    TAplicacion& app = aplicacion_;
    // Administrator sessions count nothing: no time, no warnings and no end at the maximum.
    if (app.SesionAdministrador)
        return;
    TContexto& c = contexto();
    TBDEstadoConexion& e = app.EstadoConexion();
    int usado = 0;
    if (!e.HoraInicio().isEmpty()) {
        const QDateTime inicio = LeerFechaHora(e.HoraInicio());
        // An unreadable start throws. From the timer this reaches RegistrarError, and every later
        // tick throws again while the record keeps that start.
        if (!inicio.isValid())
            throw EError(formato(u"'%s' no es una fecha y hora válida"_s, {e.HoraInicio()}));
        const QDateTime actual = ahora();
        // The clock went back when it reads earlier than the last trusted
        // time: the same as the elapsed time shrinking while the clock is past
        // the start, and also right when it was turned back to before the
        // start (an absolute difference would count that as time used) or
        // when the server's start lies a little ahead of this clock.
        if (actual.secsTo(ultimaFechaHora_) > 0) {
            // The clock went back: put it forward to the last trusted time,
            // so the used time never shrinks.
            QDateTime fiable = ultimaFechaHora_;
            // The trusted time, cut to whole seconds (milliseconds dropped), is what the system
            // clock is set to. The stored last trusted time itself is not changed.
            fiable.setTime(QTime(fiable.time().hour(), fiable.time().minute(), fiable.time().second()));
            app.base().plataforma().reloj().fijarHoraLocal(fiable);
        } else {
            // Only a clock reading at or past the last trusted time moves it forward.
            ultimaFechaHora_ = actual;
        }
        // Seconds from the start to the trusted time, clamped at 0 when the start lies ahead. A
        // start of 10:00:00 and a trusted time of 10:05:30 give 330 seconds, which is 5 whole
        // minutes used.
        ultimoTiempoUsado_ = qMax<qint64>(0, inicio.msecsTo(ultimaFechaHora_) / 1000);
        usado = static_cast<int>(ultimoTiempoUsado_ / 60);
    } else {
        // With no start in the record, the trusted time becomes the start and this tick counts 0
        // minutes.
        e.SetHoraInicio(TextoFechaHora(ultimaFechaHora_));
    }
    e.SetTiempoUsado(usado);
    const int maximo = e.TiempoMaximo();
    const int tipo = e.TipoAsignacion();
    QString texto, tiempo;
    // Time left is shown only when the maximum is above 0 and the assignment type is 3, 4 or 5: a
    // maximum of 60 with 45 used reads "00h15m". Every other case shows the time used.
    if (maximo > 0 && (tipo == 3 || tipo == 4 || tipo == 5)) {
        texto = u"Tiempo restante: "_s;
        tiempo = TextoTiempo(maximo - usado);
    } else {
        texto = u"Tiempo usado: "_s;
        tiempo = TextoTiempo(usado);
    }
    if (c.seleccion) {
        c.seleccion->SetTiempoTexto(texto);
        c.seleccion->SetTiempo(tiempo);
    }
    // A false answer from the bonus query clears the bonus text on the screen.
    if (c.comunicacion && !c.comunicacion->EnviarEstadoBono())
        SetBono(QString());
    app.ActualizarProgramaActual();
    avisoVisual(usado, maximo);
    avisoSonoro(usado, maximo);
    // A maximum of 0 never ends the session here. Otherwise the end starts on the first tick whose
    // whole minutes reach the maximum.
    if (maximo > 0 && usado >= maximo)
        FinalizarSesion();
}

void TSesion::avisoVisual(int usado, int maximo) {
    TAplicacion& app = aplicacion_;
    const TBDConfiguracion& cfg = app.Configuracion();
    // TAplicacion::AvisoPendiente decides, from the shown flag, the configured switch, the minutes
    // and the configured lead.
    if (!TAplicacion::AvisoPendiente(app.AvisoVisualMostrado, cfg.AvisoVisualMostrar(), usado, maximo,
                                     cfg.AvisoVisualTiempo()))
        return;
    // The flag is set before the screen check, so with no screen the warning is spent for this
    // session and not retried each tick; pasosFinalizar clears it.
    app.AvisoVisualMostrado = true;
    if (!contexto().seleccion)
        return;
    dialogoAbierto_ = true;
    // The lambda keeps this session's number, so a dialog closed after a newer session began
    // leaves that session's flag alone.
    const quint64 numero = numero_;
    contexto().seleccion->MostrarAviso(u"¡Atención!"_s, TextoAvisoVisual(cfg.AvisoVisualTiempo()), [this, numero] {
        if (numero == numero_)
            dialogoAbierto_ = false;
    });
}

void TSesion::avisoSonoro(int usado, int maximo) {
    TAplicacion& app = aplicacion_;
    const TBDConfiguracion& cfg = app.Configuracion();
    if (!TAplicacion::AvisoPendiente(app.AvisoSonoroMostrado, cfg.AvisoSonoroMostrar(), usado, maximo,
                                     cfg.AvisoSonoroTiempo()))
        return;
    // The flag is set before the file check, so a missing file throws once per session rather than
    // on every 3-second tick.
    app.AvisoSonoroMostrado = true;
    const QString archivo = cfg.AvisoSonoroFichero();
    if (!QFileInfo(archivo).isFile())
        throw EError(formato(u"El archivo \"%s\" no existe."_s, {archivo}));
    app.base().plataforma().audio().reproducir(archivo);
}

void TSesion::TickExplorer() {
    // Runs every second while the session shows, passing on the ini's CerrarVentanasExplorer
    // setting.
    aplicacion_.Restricciones().CerrarVentanasExplorer(aplicacion_.Ini().CerrarVentanasExplorer);
}

void TSesion::FinalizarSesion() {
    TAplicacion& app = aplicacion_;
    TContexto& c = contexto();
    if (c.seleccion)
        c.seleccion->Deshabilitar();
    app.base().Esperar(0);
    // A working session moves to quitting, and a closing application runs the sequence without a
    // state change. Every other state, including an end already running, stops here.
    if (app.Estado() == E::eaClienteTrabajando)
        app.CambiarEstado(E::eaClienteQuitando);
    else if (app.Estado() != E::eaCerrando)
        return;
    // The guard holds the context's sequences until this function returns, on the error path too.
    TSecuencias::Guarda secuencia(c.secuencias);
    Espera& espera = *c.espera;
    espera.Mostrar(1, 12, false, 1);
    try {
        pasosFinalizar();
    } catch (const std::exception& e) {
        // Half an end would leave the customer's screen up with the lock
        // gone: whatever failed, the terminal locks.
        espera.Cerrar();
        tmrUsoTerminal.stop();
        tmrCerrarExplorer.stop();
        dialogoAbierto_ = false;
        // An EError's own message is used when there is one; any other exception gives its what()
        // text. On this path the session screen is neither closed nor freed.
        const auto* error = dynamic_cast<const EError*>(&e);
        app.bloquearTrasFallo(error ? error->mensaje() : QString::fromUtf8(e.what()));
        return;
    }
    espera.Cerrar();
    dialogoAbierto_ = false;
    if (c.seleccion) {
        c.seleccion->Cerrar();
        // The reset frees the screen, so Abierta is false from here on.
        c.seleccion.reset();
    }
}

void TSesion::pasosFinalizar() {
    TAplicacion& app = aplicacion_;
    TContexto& c = contexto();
    Espera& espera = *c.espera;
    espera.Avanzar(u"Cerrando timers"_s);
    // The timers stop first, so no tick can reach the maximum and start another end in the middle
    // of this one.
    tmrUsoTerminal.stop();
    tmrCerrarExplorer.stop();
    espera.Avanzar(u"Cerrando procesos abiertos por el usuario"_s);
    app.Restricciones().CerrarProcesosSesion();
    espera.Avanzar(u"Cambiando valores en los mensajes"_s);
    // Clearing both shown flags lets the next session warn again.
    app.AvisoVisualMostrado = false;
    app.AvisoSonoroMostrado = false;
    TBDEstadoConexion& e = app.EstadoConexion();
    espera.Avanzar(u"Comprobado el estado"_s);
    // Only a record in state 1 moves to 2; the final change to eaClienteFinalizado checks for
    // state 2.
    if (e.Estado() == 1)
        e.SetEstado(2);
    espera.Avanzar(u"Asignando la hora fin"_s);
    // The end time is the last trusted time from the ticks, not a fresh clock reading.
    e.SetHoraFin(TextoFechaHora(ultimaFechaHora_));
    app.SesionAdministrador = false;
    espera.Avanzar(u"Finalizando la sesión"_s);
    app.Log().RegistrarFinSesion(e);
    espera.Avanzar(u"Comunicar estado"_s);
    if (c.comunicacion)
        c.comunicacion->EnviarEstadoTerminal();
    espera.Avanzar(u"Mostrando pantalla de bloqueo"_s);
    // Read once here: while the application closes, the steps after the lock screen and the final
    // state change are skipped.
    const bool cerrando = app.Estado() == E::eaCerrando;
    // The lock screen is refreshed and shown only when it was created and the context holds it.
    if (app.BloqueoCreado && c.bloqueo) {
        app.ActualizarEstadoBloqueo();
        c.bloqueo->Mostrar();
    }
    if (!cerrando) {
        espera.Avanzar(u"Activando el bloqueo de ventanas"_s);
        c.ventana->SiempreEncima(true);
        espera.Avanzar(u"Desactivando Alt+Tab"_s);
        app.Restricciones().DesactivarAltTab();
        espera.Avanzar(u"Ocultando aplicación"_s);
        app.OcultarAplicacion();
    }
    app.SesionMostrada = false;
    app.base().Esperar(0);
    espera.Avanzar(u"Ocultando escritorio y barra de tareas"_s);
    app.Restricciones().OcultarBarraYEscritorio(true);
    espera.Avanzar(u"Asignando estado"_s);
    // A record in any state other than 2, or a closing application, keeps the current application
    // state.
    if (e.Estado() == 2 && !cerrando)
        app.CambiarEstado(E::eaClienteFinalizado);
    app.base().Esperar(0);
}

void TSesion::Salir() {
    TAplicacion& app = aplicacion_;
    // Nothing happens without an open session, or for assignment type 6, which
    // NombreClienteMostrado labels as free use.
    if (!Abierta() || app.EstadoConexion().TipoAsignacion() == 6)
        return;
    const quint64 numero = numero_;
    // The flag is set before the question is asked, so the floating windows stay behind it.
    dialogoAbierto_ = true;
    const int r =
        contexto().mensajes->Confirmar(QString(), u"¿Realmente desea salir? Si pulsa \"Sí\" se cerrará la sesión."_s);
    // The session may have ended while the question was open (its time ran
    // out, the server ended it); the answer then belongs to nobody.
    if (numero != numero_ || !Abierta())
        return;
    dialogoAbierto_ = false;
    // Only a "Sí" answer ends the session; any other answer just clears the flag.
    if (r == mrSi)
        FinalizarSesion();
}

void TSesion::CambiarPassword() {
    TAplicacion& app = aplicacion_;
    if (!Abierta())
        return;
    if (app.SesionAdministrador) {
        contexto().mensajes->MostrarAviso(
            QString(), u"Ha entrado como administrador. En este modo no es posible cambiar el password."_s);
        return;
    }
    const quint64 numero = numero_;
    dialogoAbierto_ = true;
    contexto().fabrica->MostrarCambioPassword(app);
    // Checking the number after the dialog keeps a newer session's flag from being cleared.
    if (numero == numero_)
        dialogoAbierto_ = false;
}

void TSesion::Carpetas() {
    TAplicacion& app = aplicacion_;
    // Gated by the skin's downloads option. When it is on, qvexplorador from the program's bin
    // folder opens on the downloads folder through the restrictions' launcher.
    if (!app.Configuracion().SkinMostrarDescargas()) {
        contexto().mensajes->MostrarAviso(QString(), u"Esta opción no está disponible."_s);
        return;
    }
    app.Restricciones().Ejecutar(UnirRuta(app.base().CarpetaBin(), u"qvexplorador"_s), app.base().CarpetaDescargas(),
                                 ModoMostrar::Normal);
}

void TSesion::Pedir(void (TSesion::*accion)()) {
    const quint64 numero = numero_;
    // The action waits until the context's sequences are free and then runs later from the event
    // loop.
    contexto().secuencias.CuandoLibre([this, accion, numero] {
        // A click of a session that has ended since is dropped.
        if (numero == numero_ && Abierta())
            (this->*accion)();
    });
}

void TSesion::SetUltimaFechaHoraAhora() { ultimaFechaHora_ = ahora(); }

void TSesion::SetBono(const QString& texto) {
    // Without a session screen, the text goes nowhere.
    if (contexto().seleccion)
        contexto().seleccion->SetBono(texto);
}

void TSesion::PublicidadCambiada() {
    if (contexto().seleccion)
        contexto().seleccion->PublicidadCambiada();
}

}  // namespace qv
