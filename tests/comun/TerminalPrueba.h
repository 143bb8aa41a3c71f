#pragma once
// One terminal in this process: a program folder with its database, the
// simulated platform, recording fakes for the windows and, when asked, a
// loopback client in the server's place. Every in-process test and
// benchmark of the core starts its terminal here.
#include "aplicacion/Contexto.h"
#include "comm/BufferLineas.h"
#include "comun/CarpetaPrueba.h"
#include "comun/Falsos.h"
#include "comun/PuertoLibre.h"
#include "comun/RelojManual.h"

#include <QByteArray>
#include <QStringList>
#include <QTcpSocket>
#include <memory>

namespace qv {
class Plataforma;
class TAplicacionBase;
class TAplicacion;
class TComunicacion;
class TBDEstadoConexion;
class TSesion;
}  // namespace qv

namespace qv::prueba {

struct OpcionesTerminal {
    bool conBaseDatos = true;
    int codigo = 7;
    // 0: a free port.
    int puerto = 0;
    QString password = QStringLiteral("clave");
    // Runs the startup in the constructor.
    bool arrancar = true;
    // Without the startup: the application object as the program builds it,
    // its database open and read, and a link that never listens (screen
    // tests and benchmarks that need no lock).
    bool soloAplicacion = false;
    // The customers' downloads folder, inside the program folder.
    QString descargas = QStringLiteral("Descargas");
    // Connects a loopback client as the server (needs the startup).
    bool conServidor = false;
    // Time stands still until the test moves it (reloj).
    bool relojManual = false;
    // The program file's name inside the folder, or a full path.
    QString programa = QStringLiteral("qvterminales");
    // Real screens instead of the fakes (the fixture's fabrica is then unused).
    FabricaPantallas* fabricaPropia = nullptr;
};

class TerminalPrueba {
public:
    explicit TerminalPrueba(OpcionesTerminal opciones = {});
    ~TerminalPrueba();

    // A new process on the same folder (the context is built again, not started).
    void reiniciar();
    // The startup sequence; errors reach mensajes.errores.
    void arrancar();
    // The application object without the startup (see soloAplicacion).
    void prepararAplicacion();
    // Connects the server's socket and waits for the terminal to take it.
    void conectarServidor();

    TAplicacion& app() const;
    TComunicacion& com() const;
    TBDEstadoConexion& est() const;
    TSesion& sesion() const;

    // Runs one line as the dispatcher receives it; returns the lines sent back.
    QStringList orden(const QString& linea);
    // Bytes as the server writes them (one write); nothing is waited for.
    void escribir(const QByteArray& bytes);
    // The lines sent to the server so far (pings left out), up to a marker
    // this call sends itself, so nothing still in flight is missed.
    QStringList respuestas();
    // Lines the server got, waiting until `n` have come (pings left out).
    QStringList esperarLineas(int n, int milisegundos = 30000);
    // A customer assigned and started by the server.
    void abrirSesion(const QString& asignacion = QStringLiteral("AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"));

    QStringList diario() const { return carpeta.lineasDiario(); }
    QString errorLog() const;
    QString archivoBaseDatos() const { return carpeta.archivo(QStringLiteral("QVTerminales")); }

    OpcionesTerminal opciones;
    CarpetaPrueba carpeta;
    RelojManual reloj;
    std::unique_ptr<Plataforma> plataforma;
    std::unique_ptr<TAplicacionBase> base;
    EsperaFalsa espera;
    MensajesFalsos mensajes;
    ContrasenaFalsa contrasena;
    VentanaFalsa ventana;
    FabricaFalsa fabrica;
    std::unique_ptr<TContexto> c;
    QTcpSocket servidor;

private:
    void leer(int milisegundos);
    TBufferLineas recibido_;
    QStringList pendientes_;
};

}  // namespace qv::prueba
