// qvterminales: the terminal client.
#include "aplicacion/Actualizacion.h"
#include "aplicacion/ConexionGuardian.h"
#include "aplicacion/Contexto.h"
#include "aplicacion/InstanciaUnica.h"
#include "aplicacion/UAbrirApp.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UCerrarApp.h"
#include "aplicacion/UComunicacion.h"
#include "app/AplicacionQt.h"
#include "app/FabricaVentanas.h"
#include "app/VentanaAplicacionQt.h"
#include "base/Excepciones.h"
#include "base/ProtocoloGuardian.h"
#include "base/UAppVersion.h"
#include "base/Utilidades.h"
#include "comm/USocket.h"
#include "entorno/UAplicacionBase.h"
#include "lockdown/URestriccionEjecutables.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "platform/Registro.h"
#include "screens/ParpadeoCursor.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmBase.h"
#include "screens/UfrmEspera.h"
#include "screens/UfrmMensaje.h"
#include "screens/UfrmPassword.h"
#include "screens/TraduccionesQt.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Set when main returns: every other way out (Qt's own exit when the X
// connection breaks, a library's) was not chosen by the client.
bool salidaElegida = false;

// Qt ends the program with status 1 when its X connection breaks, which is
// also what an ended X session looks like. Another program can break that
// connection (XKillClient) while the display runs on: that end gets a status
// the service manager restarts.
void alSalir() {
    if (!salidaElegida && qv::guardian::PantallaAcepta(qgetenv("DISPLAY")))
        ::_exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
    // Started by the guardian, the client runs with the client group as its
    // effective group: nothing of the desktop account may trace it or read
    // its memory, and the right to listen it was handed stays its own.
    if (qv::ConexionGuardian::Guardado()) {
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    }
    // Asked by an update before it replaces the running program: this file
    // starts, its libraries load, and it says what it is.
    const bool comprobar = argc == 2 && qstrcmp(argv[1], "--comprobar") == 0;
    if (comprobar)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a display there is nothing to lock: run offscreen rather than
    // abort, so the simulated platform works on a bare machine.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The browser engine of the advertising page cannot build its sandbox
    // for root (a kiosk run as root, a container); it runs without it then.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine shares its drawing contexts with the program's windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qv::AplicacionQt app(argc, argv);
    qv::CargarTraduccionesQt(app);
    if (comprobar) {
        std::printf("qvterminales %s\n", qPrintable(qv::TAppVersion().Texto(3, true)));
        return 0;
    }
    // A second start asks the first to come to the front and ends before any
    // window or object of its own exists.
    // A simulated terminal is a machine of its own: its single-instance lock
    // lives in its program folder, so tests can run several side by side.
    // A guarded client keeps it in its own folder too, where the desktop
    // account cannot hold the lock to keep every new client from starting.
    const bool simulada = qgetenv("QV_PLATAFORMA") == "simulada";
    qv::InstanciaUnica instancia(simulada || qv::ConexionGuardian::Guardado() ? QCoreApplication::applicationDirPath()
                                                                               : QString());
    if (!instancia.Adquirir())
        return 0;
    const qv::ParpadeoCursor parpadeo;

    app.setQuitOnLastWindowClosed(false);
    const QString ruta = QCoreApplication::applicationFilePath();
    qv::fijarArchivoErrores(ruta + u".error.log"_s);

    std::unique_ptr<qv::Plataforma> plataforma = qv::crearPlataforma(QFileInfo(ruta).absolutePath());
    // A registry store file that cannot be read is reported, never rewritten blindly.
    plataforma->fijarAvisoError([](const QString& mensaje) { qv::RegistrarEnLog(mensaje); });
    qv::TAplicacionBase base(*plataforma, ruta);
    // An update the server left staged replaces this program before anything
    // of this start runs; the new program then starts in this process.
    std::optional<qv::TActualizacion> actualizacion;
    try {
        actualizacion.emplace(plataforma->registro(), ruta, base.CarpetaActualizaciones());
    } catch (const qv::EError& e) {
        qv::RegistrarEnLog(e.mensaje());
    }
    if (actualizacion) {
        const qv::TActualizacion::TResultado r = actualizacion->AlArrancar();
        if (!actualizacion->Mensaje().isEmpty())
            qv::RegistrarEnLog(actualizacion->Mensaje());
        if (r == qv::TActualizacion::TResultado::Aplicada || r == qv::TActualizacion::TResultado::Revertida) {
            instancia.Liberar();
            qv::ReemplazarProceso(ruta, argv);
            qv::RegistrarEnLog(u"No se pudo arrancar el programa actualizado."_s);
            return 1;
        }
    }
    qv::TdmIconos iconos;
    const qv::EntornoVentanas entorno{&base, &iconos};
    qv::EsperaVentanas espera(entorno);
    qv::TMensaje mensaje(entorno);
    qv::MensajesVentanas mensajes(mensaje);
    qv::ContrasenaVentanas contrasena(entorno);
    qv::VentanaAplicacionQt ventana(*plataforma);
    qv::FabricaVentanas fabrica(entorno);

    qv::TContexto contexto;
    contexto.plataforma = plataforma.get();
    contexto.base = &base;
    contexto.espera = &espera;
    contexto.mensajes = &mensajes;
    contexto.contrasena = &contrasena;
    contexto.ventana = &ventana;
    contexto.fabrica = &fabrica;
    fabrica.alCerrarPrincipal = [&contexto] {
        if (contexto.aplicacion && !contexto.terminando)
            qv::TCerrarApp(contexto).Ejecutar(false);
    };
    app.alError = [&contexto](const QString& texto) {
        if (contexto.aplicacion)
            contexto.aplicacion->RegistrarError(texto);
        else
            qv::RegistrarEnLog(texto);
    };
    QObject::connect(&instancia, &qv::InstanciaUnica::traerAlFrente, [&ventana] { ventana.TraerAlFrente(); });

    // The start is over once the server can reach the terminal: only then is
    // an updated program kept for good.
    QTimer confirmar;
    confirmar.setInterval(1000);
    QObject::connect(&confirmar, &QTimer::timeout, [&] {
        if (!contexto.comunicacion || !contexto.comunicacion->Socket().Escuchando())
            return;
        confirmar.stop();
        if (actualizacion)
            actualizacion->Confirmar();
    });
    confirmar.start();

    std::unique_ptr<qv::ConexionGuardian> guardian;
    if (const QString socket = qv::ConexionGuardian::RutaSocket(); !socket.isEmpty()) {
        guardian = std::make_unique<qv::ConexionGuardian>(socket, [&contexto] {
            qv::ConexionGuardian::Estado e{"arrancando", false};
            if (contexto.terminando)
                e.estado = "cerrando";
            else if (contexto.aplicacion)
                e.estado = qv::ConexionGuardian::NombreEstado(contexto.aplicacion->Estado());
            e.escucha = contexto.comunicacion && contexto.comunicacion->Socket().Escuchando();
            e.lista = contexto.aplicacion && contexto.aplicacion->Restricciones().Ejecutables().Vigilando();
            return e;
        }, [&contexto] {
            qv::ConexionGuardian::Reglas campos;
            if (!contexto.aplicacion)
                return campos;
            const auto r = contexto.aplicacion->Restricciones().Ejecutables().Reglas();
            const auto anadir = [&campos](const char* clave, const QStringList& valores) {
                for (const QString& v : valores)
                    campos.append({clave, v.toUtf8()});
            };
            anadir("programa", r.programas);
            anadir("interprete", r.interpretes);
            anadir("respetado", r.respetados);
            anadir("inicial", r.iniciales);
            return campos;
        });
        guardian->Conectar();
    } else if (!simulada) {
        // A simulated terminal locks nothing: there is nothing to guard.
        qv::RegistrarEnLog(u"Sin guardián: si este programa se detiene o se cierra a la fuerza, nada lo vuelve a "
                           u"arrancar fuera de su servicio de usuario."_s);
    }
    std::atexit(alSalir);

    const int codigo = qv::EjecutarCuerpoPrograma(contexto);
    salidaElegida = true;
    // A start that failed is not chosen: the guardian tries again, and ends
    // the login session when it keeps failing. The administrator's unlock
    // with the password at start is.
    if (guardian && codigo == 0)
        guardian->Fin("cierre");
    else if (guardian && contexto.aplicacion && contexto.aplicacion->DesbloqueoAdministrador)
        guardian->Fin("desbloqueo-administrador");
    return codigo;
}
