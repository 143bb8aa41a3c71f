#include "aplicacion/UCerrarApp.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/Pantallas.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "aplicacion/USalvapantallas.h"
#include "aplicacion/USesion.h"
#include "base/Excepciones.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDLog.h"
#include "db/UBDRestriccion.h"
#include "db/UBaseDatos.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/UManejoGuardarIconos.h"
#include "lockdown/URestricciones.h"
#include "skins/USkin.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qv {

void TCerrarApp::Ejecutar(bool reconfigurar) {
    TContexto& c = contexto_;
    TAplicacion& app = *c.aplicacion;
    Espera& espera = *c.espera;
    const bool completo = !reconfigurar;
    TSecuencias::Guarda secuencia(c.secuencias);

    espera.Mostrar(3, completo ? 13 : 8, true, 1);
    if (reconfigurar) {
        espera.Avanzar(u"Mostrando la aplicación"_s);
        app.MostrarAplicacion();
    } else {
        espera.Avanzar(u"Cambiando el estado"_s);
        app.IniciarCierre();
    }
    if (c.skin)
        espera.AsignarFondoSplash(c.skin->ImagenCarga());
    espera.Avanzar(u"Cerrando la skin"_s);
    c.skin.reset();
    if (completo) {
        espera.Avanzar(u"Cerrando la pantalla de selección"_s);
        if (app.Sesion().Abierta()) {
            try {
                app.Sesion().FinalizarSesion();
            } catch (...) {
                // The session screen is forgotten and the close goes on.
                c.seleccion.reset();
            }
        }
    }
    espera.Avanzar(u"Cerrando la comunicación"_s);
    if (c.comunicacion)
        c.comunicacion->Finalizar();
    espera.Avanzar(u"Cerrando la pantalla de bloqueo"_s);
    if (app.BloqueoCreado && c.bloqueo) {
        if (reconfigurar) {
            c.bloqueo->Ocultar();
        } else {
            c.bloqueo->CerrarBloqueo();
            c.bloqueo.reset();
            app.BloqueoCreado = false;
        }
    }
    espera.Avanzar(u"Restaurando valores del salvapantallas"_s);
    app.Salvapantallas().CerrarPublicidad();
    app.Salvapantallas().RestaurarTiempoEspera();
    if (completo) {
        espera.Avanzar(u"Guardando log"_s);
        try {
            if (app.BaseDatos().Conectado())
                app.Log().RegistrarCierre(app.AccionSalir);
        } catch (const EError& e) {
            c.mensajes->MostrarError(QString(), e.mensaje());
        }
        espera.Avanzar(u"Cerrando la base de datos"_s);
        app.BaseDatos().Desconectar();
    }
    espera.Avanzar(u"Desbloqueando el equipo"_s);
    try {
        app.Restricciones().DesbloquearEquipo(espera, app.Ini().Carpetas, app.AccionSalir,
                                              app.Configuracion().DirectorioDescargas(),
                                              app.Restriccion().MascaraUnidades());
    } catch (const EError& e) {
        c.mensajes->MostrarError(QString(), e.mensaje());
    } catch (const std::exception& e) {
        c.mensajes->MostrarError(QString(), QString::fromUtf8(e.what()));
    }
    espera.Avanzar(u"Restaurando los iconos y accesos directos"_s);
    TManejoGuardarIconos::DelPrograma(*c.base).RestaurarIconosAlCerrar(app.Ini());
    if (reconfigurar) {
        espera.Avanzar(u"Cerrando"_s);
        espera.Cerrar();
        return;
    }
    espera.Avanzar(u"Cerrando equipo"_s);
    const TAccionSalir accion = app.AccionSalir;
    TRestricciones& r = app.Restricciones();
    if (accion == TAccionSalir::asCerrarSesion || accion == TAccionSalir::asReiniciar ||
        accion == TAccionSalir::asApagar)
        r.EjecutarAlInicio(u"QuelvoCyber"_s, c.base->GetRutaPrograma(), true);
    c.base->Esperar(0);
    switch (accion) {
        case TAccionSalir::asApagar:
            r.ApagarWindows();
            break;
        case TAccionSalir::asCerrarSesion:
            r.CerrarSesionWindows();
            break;
        case TAccionSalir::asReiniciar:
            r.ReiniciarWindows();
            break;
        default:
            break;
    }
    espera.Avanzar(u"Liberando la aplicación"_s);
    // The application object is freed by the context once the event loop has
    // returned: whoever asked for the close (a command handler, a button of
    // the lock screen) is still on the stack and must not lose it under its feet.
    espera.Avanzar(u"Cerrando"_s);
    espera.Cerrar();
    c.terminando = true;
    QCoreApplication::exit(0);
}

}  // namespace qv
