/*
 * Runs the terminal's startup as one guarded sequence of steps, each announced in the wait window.
 * A full start creates the application, checks where and how it runs, opens the database and
 * creates the screens. A reopening reuses those, backs up the database and reapplies the skin. Any
 * error stops the sequence, marks a start error and is shown; EjecutarCuerpoPrograma then undoes
 * the lock through DesbloquearTrasFallo and ends, or enters the event loop when the start
 * succeeded. An administrator's unlock is raised as a start error too, so it takes the same path.
 */
#include "aplicacion/UAbrirApp.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/Pantallas.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UCerrarApp.h"
#include "aplicacion/UComunicacion.h"
#include "aplicacion/USalvapantallas.h"
#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"
#include "db/UBDRestriccion.h"
#include "db/UBDVersion.h"
#include "db/UBaseDatos.h"
#include "db/UCopiaSeguridad.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/UManejoGuardarIconos.h"
#include "lockdown/URestricciones.h"
#include "platform/Entrada.h"
#include "platform/Plataforma.h"
#include "skins/EntornoSkinAplicacion.h"
#include "skins/USkin.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

const QString kRun = u"QuelvoCyber"_s;
const QString kDesbloquear = u"Se va a desbloquear el equipo."_s;

// The sequence stops at the first error; the message goes to an error window.
struct ErrorArranque : EError {
    using EError::EError;
};

}  // namespace

void TAbrirAppCyber::Abrir(bool reapertura) {
    TContexto& c = contexto_;
    // The window is kept on top and in front while the startup runs, with the wait cursor on until
    // the end, whatever the outcome.
    if (c.ventana) {
        c.ventana->SiempreEncima(true);
        c.ventana->TraerAlFrente();
        c.ventana->CursorEspera(true);
    }
    try {
        // Commands and clicks that arrive meanwhile wait for the end of the
        // startup: a close run in its middle would free what it still uses.
        TSecuencias::Guarda secuencia(c.secuencias);
        pasos(reapertura);
    } catch (const EError& e) {
        if (c.aplicacion)
            c.aplicacion->SetErrorArranque(true);
        c.mensajes->MostrarError(QString(), e.mensaje());
    } catch (const std::exception& e) {
        if (c.aplicacion)
            c.aplicacion->SetErrorArranque(true);
        c.mensajes->MostrarError(QString(), QString::fromUtf8(e.what()));
    }
    if (c.ventana)
        c.ventana->CursorEspera(false);
}

void TAbrirAppCyber::pasos(bool reapertura) {
    TContexto& c = contexto_;
    TAplicacionBase& base = *c.base;
    Espera& espera = *c.espera;
    const bool completo = !reapertura;

    if (completo) {
        espera.Mostrar(2, 32, true, 1);
        espera.Avanzar(u"Creando la aplicación"_s);
        c.aplicacion = std::make_unique<TAplicacion>(c);
    }
    TAplicacion& app = *c.aplicacion;
    TRestricciones& restricciones = app.Restricciones();

    espera.Avanzar(u"Ejecutando restricciones básicas"_s);
    restricciones.RestriccionesBasicas(espera);
    espera.Avanzar(u"Ejecutar al inicio"_s);
    // Written unconditionally here; the end of the sequence writes it again with the configured
    // choice.
    restricciones.EjecutarAlInicio(kRun, base.GetRutaPrograma(), true);
    if (completo) {
        espera.Avanzar(u"Leyendo las noticias"_s);
        app.descargarNoticias();
        espera.Avanzar(u"Comprobando ejecución"_s);
        // These checks run only on a full start; a reopening has already passed them.
        if (app.EjecutandoEnRed())
            throw ErrorArranque(formato(u"\"%s\" no funciona ejecutándose a través de red."_s, {u"Quelvo Cyber"_s}));
        espera.Avanzar(u"Comprobando privilegios de administrador"_s);
        if (!app.EsAdministrador())
            throw ErrorArranque(u"No tiene privilegios de administrador para poder ejecutar la aplicación."_s);
    }
    espera.Avanzar(u"Estableciendo prioridades"_s);
    // Realtime priority is meant only for the startup; the last step sets it back to normal.
    app.SetPrioridad(TPrioridadApp::paRealtime);
    espera.Avanzar(u"Ocultando la aplicación"_s);
    app.OcultarAplicacion();
    if (reapertura) {
        espera.Avanzar(u"Guardando copia de seguridad"_s);
        // The copy is made only when the connection state reads 0, and the database is
        // disconnected while it is copied.
        if (app.EstadoConexion().Estado() == 0) {
            app.BaseDatos().Desconectar();
            // A failed copy costs only the copy: it is logged, and the
            // database is connected again all the same.
            try {
                TCopiaSeguridad::ParaBaseDatos(base, app.BaseDatos().RutaArchivo()).HacerCopia();
            } catch (const std::exception& e) {
                const auto* error = dynamic_cast<const EError*>(&e);
                RegistrarEnLog(error ? error->mensaje() : QString::fromUtf8(e.what()));
            }
            app.BaseDatos().Conectar();
        }
    }
    if (completo) {
        espera.Avanzar(u"Estado de las teclas"_s);
        comprobarTeclas(true);
        espera.Avanzar(u"Incrementando las ejecuciones"_s);
        base.IncrementarEjecuciones();
        espera.Avanzar(u"Creando la pantalla principal"_s);
        c.fabrica->CrearPrincipal(app);
        abrirBaseDatos();
        espera.Avanzar(u"Actualizando la versión"_s);
        TBDVersion(app.BaseDatos()).ActualizarVersion(base, app.Aplicaciones());
        espera.Avanzar(u"Guardando log"_s);
        app.Log().RegistrarInicio();
        espera.Avanzar(u"Leyendo base de datos"_s);
        app.LeerBaseDatos();
        espera.Avanzar(u"Comprobando configuración"_s);
        // Only a configured terminal goes on: cancelling the wizard ends the start.
        if (app.Configuracion().EsNecesarioConfigurar()) {
            app.SetModoInteractivo(true);
            const bool hecho = c.fabrica->EjecutarAsistente(app);
            if (!hecho)
                throw ErrorArranque(u"Se ha cancelado el asistente de configuración."_s);
            app.SetModoInteractivo(false);
        }
        espera.Avanzar(u"Estado de las teclas"_s);
        comprobarTeclas(false);
        espera.Avanzar(u"Registrando en firewall"_s);
        app.RegistrarEnFirewall();
        espera.Avanzar(u"Comprobando los inicios"_s);
        comprobarInicios();
    }
    espera.Avanzar(u"Creando la comunicación"_s);
    // The link is made once and kept on reopening; each pass starts it again.
    if (!c.comunicacion)
        c.comunicacion = std::make_unique<TComunicacion>(c, app.Configuracion().PuertoComunicacion());
    espera.Avanzar(u"Comunicando"_s);
    c.comunicacion->Iniciar();
    espera.Avanzar(u"Creando skin"_s);
    if (!c.entornoSkin)
        c.entornoSkin = std::make_unique<TEntornoSkinAplicacion>(base, c.mensajes);
    // The skin is made anew on each pass, and each name its loader reports is appended to the wait
    // text.
    c.skin = CrearSkin(*c.entornoSkin, app.Configuracion().SkinRuta(),
                       [&espera](const QString& nombre) { espera.AnadirTexto(u" ["_s + nombre + u']'); });
    espera.Avanzar(u"Cargando la skin"_s);
    c.skin->Cargar();
    espera.AsignarFondoSplash(c.skin->ImagenCarga());
    if (completo) {
        espera.Avanzar(u"Cargando la pantalla de bloqueo"_s);
        c.bloqueo = c.fabrica->CrearBloqueo(app);
        app.ActualizarEstadoBloqueo();
        app.BloqueoCreado = true;
    } else {
        // A reopening keeps the existing lock screen and only reapplies the skin to it.
        espera.Avanzar(u"Reabriendo la pantalla de bloqueo"_s);
        c.bloqueo->AplicarSkin();
        app.ActualizarEstadoBloqueo();
    }
    espera.Avanzar(u"Guardando los iconos"_s);
    TManejoGuardarIconos::DelPrograma(base).GuardarIconosAlArrancar(app.Ini());
    espera.Avanzar(u"Cerrando ventanas abiertas"_s);
    restricciones.CerrarVentanasAbiertas(app.Configuracion().CerrarExes());
    espera.Avanzar(u"Cerrando ventanas del explorer"_s);
    restricciones.CerrarVentanasExplorer(app.Ini().CerrarVentanasExplorer);
    espera.Avanzar(u"Bloqueando el equipo"_s);
    try {
        DatosBloqueo datos;
        datos.edad = app.EstadoConexion().Edad();
        datos.webInicio = app.Configuracion().WebInicio();
        datos.directorioDescargas = app.Configuracion().DirectorioDescargas();
        datos.mascaraUnidades = app.Restriccion().MascaraUnidades();
        datos.carpetasPermitidas = app.Ini().Carpetas;
        restricciones.BloquearEquipo(espera, app.Restriccion(), app.Aplicaciones(), datos);
    } catch (...) {
        // A failed lock records asDesbloquear as the exit action, so the cleanup after the error
        // undoes the lock with it.
        app.AccionSalir = TAccionSalir::asDesbloquear;
        throw;
    }
    if (completo) {
        espera.Avanzar(u"Reinciando los inicios"_s);
        // Reached only after a successful lock on a full start: the count of starts checked by
        // comprobarInicios begins again.
        base.ResetInicios();
    }
    espera.Avanzar(u"Ejecutar al inicio"_s);
    restricciones.EjecutarAlInicio(kRun, base.GetRutaPrograma(), app.Configuracion().AutoArrancar());
    espera.Avanzar(u"Cargando datos del salvapantallas"_s);
    app.Salvapantallas().PrepararSalvapantallas(app.Configuracion().PublicidadTipo(),
                                                app.Configuracion().PublicidadTiempo());
    espera.Cerrar();
    c.bloqueo->Mostrar();
    // Any connection state other than 0 is accepted at once, as the lock screen's accept would.
    if (app.EstadoConexion().Estado() != 0)
        app.AceptarBloqueo();
    app.SetPrioridad(TPrioridadApp::paNormal);
}

void TAbrirAppCyber::abrirBaseDatos() {
    TContexto& c = contexto_;
    TAplicacion& app = *c.aplicacion;
    Espera& espera = *c.espera;
    espera.AvanzarDetalle(u"Abriendo"_s, u"Base de datos"_s);
    espera.CambiarTexto(u"Abriendo la base de datos"_s);
    TBaseDatos& bd = app.BaseDatos();
    try {
        bd.Conectar();
    } catch (const EBDException&) {
        // With PreguntarRestaurar off, the copy is restored without asking.
        const bool restaurar =
            !app.Ini().PreguntarRestaurar ||
            c.mensajes->Confirmar(u"Error en la base de datos"_s,
                                  u"¿Desea restaurar una copia de seguridad automáticamente?"_s) == mrSi;
        if (restaurar) {
            TCopiaSeguridad::ParaBaseDatos(*c.base, bd.RutaArchivo()).RestaurarCopia();
            bd.Desconectar();
            try {
                // A second failure is left to the check below, which ends the start.
                bd.Conectar();
            } catch (const EBDException&) {
            }
        }
    }
    if (!bd.Conectado())
        throw ErrorArranque(u"La base de datos no se pudo conectar."_s);
}

void TAbrirAppCyber::pedirDesbloqueo(const QString& esperada) {
    TAplicacion& app = *contexto_.aplicacion;
    app.SetModoInteractivo(true);
    // Three tries. The first right password unlocks by raising a start error with the unlock
    // message, so Abrir shows it and the caller undoes the lock. Three wrong ones let the start go
    // on.
    for (int intento = 0; intento < 3; ++intento) {
        if (contexto_.contrasena->PedirPassword(u"Desbloquear el equipo"_s, esperada)) {
            app.DesbloqueoAdministrador = true;
            throw ErrorArranque(kDesbloquear);
        }
    }
    app.SetModoInteractivo(false);
}

void TAbrirAppCyber::comprobarTeclas(bool primera) {
    TAplicacion& app = *contexto_.aplicacion;
    if (primera) {
        // Only an administrator holding Control and Shift is asked: asking at
        // every start would hold each terminal for half a minute behind a
        // prompt nobody answers, and would offer customers password tries.
        if (!contexto_.plataforma->entrada().controlYMayusculasPulsadas())
            return;
        // Set even when no password is stored, so the second check still asks once the
        // configuration has been read.
        app.TeclasArranque = true;
        // Works before the database opens, so a broken database can still be unlocked.
        const QString guardada = contexto_.base->LeerPassword();
        if (!guardada.isEmpty())
            pedirDesbloqueo(guardada);
    } else if (app.TeclasArranque) {
        // The second check, made after the database and the configuration, asks with the
        // configured password, and only when the keys were held at the first check.
        pedirDesbloqueo(app.Configuracion().Password());
    }
}

void TAbrirAppCyber::comprobarInicios() {
    TContexto& c = contexto_;
    TAplicacion& app = *c.aplicacion;
    // Nothing is asked while ComprobarInicios passes.
    if (app.ComprobarInicios())
        return;
    app.SetModoInteractivo(true);
    if (c.mensajes->Confirmar(QString(), u"¿Desea interrumpir la ejecución del programa?"_s) == mrSi) {
        for (int intento = 0; intento < 3; ++intento) {
            if (c.contrasena->PedirPassword(u"Desbloquear el equipo"_s, app.Configuracion().Password())) {
                // Unlike the unlock through the keys, this one also resets the count of starts.
                c.base->ResetInicios();
                app.DesbloqueoAdministrador = true;
                throw ErrorArranque(kDesbloquear);
            }
        }
    }
    app.SetModoInteractivo(false);
}

void DesbloquearTrasFallo(TContexto& c) {
    TAplicacion* app = c.aplicacion.get();
    // Closes the wait window as many times as it reports itself open, then opens a fresh one for
    // the unlock.
    while (c.espera->Abierta())
        c.espera->Cerrar();
    c.espera->Mostrar(3, 2, false, 1);
    // Without an application there is nothing to unlock; the wait window is only shown and closed.
    if (app) {
        try {
            c.espera->Avanzar(u"Desbloqueando el equipo"_s);
            // Uses the exit action recorded by the startup, which is asDesbloquear when the lock
            // itself failed.
            app->Restricciones().DesbloquearEquipo(*c.espera, app->Ini().Carpetas, app->AccionSalir,
                                                   app->Configuracion().DirectorioDescargas(),
                                                   app->Restriccion().MascaraUnidades());
            if (app->BaseDatos().Conectado()) {
                c.espera->Avanzar(u"Cerrando la base de datos"_s);
                app->BaseDatos().Desconectar();
            }
        } catch (const EError& e) {
            c.mensajes->MostrarError(QString(), e.mensaje());
        } catch (const std::exception& e) {
            c.mensajes->MostrarError(QString(), QString::fromUtf8(e.what()));
        }
    }
    c.espera->Cerrar();
}

int EjecutarCuerpoPrograma(TContexto& c) {
    // Where no program can hold keyboard and mouse (a Wayland session) the
    // terminal would only look locked: it says why and locks nothing.
    if (const QString motivo = c.plataforma->entrada().motivoSinBloqueo(); !motivo.isEmpty()) {
        RegistrarEnLog(motivo);
        c.mensajes->MostrarError(QString(), motivo);
        return 1;
    }
    {
        // The opener lives only for the startup; the application it made stays in the context.
        TAbrirAppCyber abrir(c);
        abrir.Abrir(false);
    }
    TAplicacion* app = c.aplicacion.get();
    // A close requested during the startup also undoes the lock, but then ends with 0 and no error
    // message.
    if (!app || app->ErrorArranque() || c.terminando)
        DesbloquearTrasFallo(c);
    if (!app || app->ErrorArranque()) {
        c.mensajes->MostrarError(QString(), u"Se va a cerrar el programa."_s);
        return 1;
    }
    if (c.terminando)
        return 0;
    // Only a clean start with no close pending enters the event loop.
    return QCoreApplication::exec();
}

}  // namespace qv
