// qvterminales: the terminal client.
#include "aplicacion/Actualizacion.h"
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
#include "base/Utilidades.h"
#include "comm/USocket.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "platform/Registro.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmBase.h"
#include "screens/UfrmEspera.h"
#include "screens/UfrmMensaje.h"
#include "screens/UfrmPassword.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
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
    // A second start asks the first to come to the front and ends before any
    // window or object of its own exists.
    // A simulated terminal is a machine of its own: its single-instance lock
    // lives in its program folder, so tests can run several side by side.
    const bool simulada = qgetenv("QV_PLATAFORMA") == "simulada";
    qv::InstanciaUnica instancia(simulada ? QCoreApplication::applicationDirPath() : QString());
    if (!instancia.Adquirir())
        return 0;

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

    return qv::EjecutarCuerpoPrograma(contexto);
}
