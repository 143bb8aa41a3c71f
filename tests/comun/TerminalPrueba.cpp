/*
 * Builds and drives one in-process terminal for tests. The constructor writes the database, error
 * log and program file into the test folder. reiniciar then wires a fresh context to the platform
 * and the fixture's fakes, and arrancar or prepararAplicacion brings up the application. The
 * socket servidor plays the server. orden feeds a line straight to the dispatcher, and respuestas
 * collects what came back through recibido_ and the queue pendientes_, which leer fills.
 * Everything runs on the test's thread, so every wait pumps the event loop.
 */
#include "comun/TerminalPrueba.h"

#include "aplicacion/UAbrirApp.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "base/Utilidades.h"
#include "comm/Protocolo.h"
#include "comun/PuertoLibre.h"
#include "db/BaseDatosInicial.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "platform/simulada/PlataformaSimulada.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace qv::prueba {

namespace {
constexpr int kEspera = 30000;  // only a hung terminal takes this long
}

TerminalPrueba::TerminalPrueba(OpcionesTerminal o) : opciones(std::move(o)) {
    // Set before reiniciar calls crearPlataforma.
    qputenv("QV_PLATAFORMA", "simulada");
    // A port of 0 becomes a free one. The same value goes into the database and is where
    // conectarServidor connects.
    if (opciones.puerto == 0)
        opciones.puerto = puertoLibreTerminal();
    if (opciones.conBaseDatos) {
        OpcionesBaseDatosInicial bd;
        bd.codigo = opciones.codigo;
        bd.puerto = opciones.puerto;
        bd.password = opciones.password;
        bd.directorioDescargas = carpeta.archivo(opciones.descargas);
        CrearBaseDatosInicial(archivoBaseDatos(), bd);
    }
    fijarArchivoErrores(carpeta.archivo(u"qvterminales.error.log"_s));
    // The program file itself, as an installed folder has it.
    QFile(carpeta.archivo(u"qvterminales"_s)).open(QIODevice::WriteOnly);
    reiniciar();
    // arrancar takes precedence over soloAplicacion. With neither, only the context exists and the
    // test calls the steps itself.
    if (opciones.arrancar) {
        arrancar();
        if (opciones.conServidor)
            conectarServidor();
    } else if (opciones.soloAplicacion) {
        prepararAplicacion();
    }
}

void TerminalPrueba::prepararAplicacion() {
    c->aplicacion = std::make_unique<TAplicacion>(*c);
    app().BaseDatos().Conectar();
    app().LeerBaseDatos();
    c->comunicacion = std::make_unique<TComunicacion>(*c, 0);  // never listens
}

TerminalPrueba::~TerminalPrueba() {
    servidor.abort();
    if (c) {
        // The screens and the link still reach the application while they go;
        // work a tick handed to the event loop runs while it exists.
        c->seleccion.reset();
        c->comunicacion.reset();
        QCoreApplication::sendPostedEvents();
    }
    c.reset();
}

void TerminalPrueba::reiniciar() {
    // The context goes before base and plataforma because it holds raw pointers to both.
    c.reset();
    base.reset();
    plataforma = crearPlataforma(carpeta.ruta());
    if (opciones.relojManual)
        static_cast<PlataformaSimulada&>(*plataforma).usarReloj(&reloj);
    // A path starting with '/' is used as it is. Otherwise a name such as "qvterminales" is
    // resolved inside the test folder.
    const QString ruta = opciones.programa.startsWith(u'/') ? opciones.programa : carpeta.archivo(opciones.programa);
    base = std::make_unique<TAplicacionBase>(*plataforma, ruta);
    c = std::make_unique<TContexto>();
    c->plataforma = plataforma.get();
    c->base = base.get();
    c->espera = &espera;
    c->mensajes = &mensajes;
    c->contrasena = &contrasena;
    c->ventana = &ventana;
    c->fabrica = opciones.fabricaPropia ? opciones.fabricaPropia : &fabrica;
}

void TerminalPrueba::arrancar() {
    TAbrirAppCyber(*c).Abrir(false);
    // What waited for the end of the startup runs now.
    QCoreApplication::processEvents();
}

void TerminalPrueba::conectarServidor() {
    servidor.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(opciones.puerto));
    servidor.waitForConnected(kEspera);
    QDeadlineTimer limite(kEspera);
    // Pumps events in 10 ms slices until the terminal reports the connection or kEspera passes.
    // Clearing the factory's record afterwards leaves only what happens after connecting.
    while (!com().Conectado() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    fabrica.registro.clear();
}

TAplicacion& TerminalPrueba::app() const { return *c->aplicacion; }
TComunicacion& TerminalPrueba::com() const { return *c->comunicacion; }
TBDEstadoConexion& TerminalPrueba::est() const { return app().EstadoConexion(); }
TSesion& TerminalPrueba::sesion() const { return app().Sesion(); }

QStringList TerminalPrueba::orden(const QString& linea) {
    // The line is split into the command name and its parameters and handed to the dispatcher
    // directly. The result is whatever respuestas gathers afterwards.
    const TComando cmd = CortarLinea(linea);
    com().ProcesarComando(cmd.nombre, cmd.parametros);
    return respuestas();
}

void TerminalPrueba::escribir(const QByteArray& bytes) {
    servidor.write(bytes);
    servidor.flush();
}

void TerminalPrueba::leer(int milisegundos) {
    // The terminal runs in this thread: its events must be pumped while waiting.
    QDeadlineTimer limite(milisegundos);
    // Alternates event pumping with a 5 ms socket wait until bytes arrive or time runs out. The
    // lines recibido_ returns for what arrived are queued in pendientes_.
    while (servidor.bytesAvailable() == 0 && !limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        servidor.waitForReadyRead(5);
    }
    pendientes_ += recibido_.Anadir(servidor.readAll());
}

QStringList TerminalPrueba::respuestas() {
    // Without a server nothing is sent back.
    if (servidor.state() != QAbstractSocket::ConnectedState)
        return {};
    // Collects lines until the marker comes back as "Fin_Prueba|@", dropping pings. After kEspera
    // without the marker, "(sin respuesta)" is appended.
    com().EnviarMensaje(u"Fin_Prueba"_s);
    QStringList r;
    QDeadlineTimer limite(kEspera);
    for (;;) {
        while (!pendientes_.isEmpty()) {
            const QString l = pendientes_.takeFirst();
            if (l == u"Fin_Prueba|@"_s)
                return r;
            if (l != u"Ping|@"_s)
                r << l;
        }
        if (limite.hasExpired())
            return r << u"(sin respuesta)"_s;
        leer(100);
    }
}

QStringList TerminalPrueba::esperarLineas(int n, int milisegundos) {
    QStringList r;
    QDeadlineTimer limite(milisegundos);
    // Lines beyond n stay in pendientes_ for later calls. On timeout, the list may hold fewer than
    // n lines.
    while (r.size() < n && !limite.hasExpired()) {
        while (!pendientes_.isEmpty() && r.size() < n) {
            const QString l = pendientes_.takeFirst();
            if (l != u"Ping|@"_s)
                r << l;
        }
        if (r.size() < n)
            leer(100);
    }
    return r;
}

void TerminalPrueba::abrirSesion(const QString& asignacion) {
    // Each line goes through orden, so its replies are read and discarded before the next line is
    // sent.
    orden(asignacion);
    orden(u"Iniciar_Sesion_Usuario|@"_s);
}

QString TerminalPrueba::errorLog() const {
    QFile f(carpeta.archivo(u"qvterminales.error.log"_s));
    // A missing log reads as an empty string.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace qv::prueba
