#pragma once
// A real terminal for end-to-end tests: qvinstalar lays out a program folder
// in a temporary folder, qvterminales runs there on the simulated platform,
// offscreen, on a free port the terminal accepts, and the test plays the
// cafe's server with the client class qvconsola uses. Every end-to-end test
// installs, starts and drives its terminal through this one class.
#include "comm/ClienteTerminal.h"
#include "comun/CarpetaPrueba.h"
#include "platform/Registro.h"

#include <QProcess>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;

namespace qv {
class Plataforma;
class Registro;
}  // namespace qv

namespace qv::prueba {

// The default wait of every call: only a hung program takes this long, so a
// slow machine never fails a test. Checks that something does not happen
// pass their own short wait.
inline constexpr int kEsperaE2E = 60000;

// What qvinstalar is told.
struct InstalacionE2E {
    int terminal = 7;
    // 0: a free port.
    int puerto = 0;
    QString password = QStringLiteral("admin");
    // The customers' downloads folder, inside the program folder; empty
    // leaves the option out, and the database then asks to be configured.
    QString descargas = QStringLiteral("Descargas");
};

struct SalidaConsola {
    int codigo = -1;
    QStringList lineas;  // standard output
    QString error;       // standard error
};

// An open handle on the terminal's database that closes itself. It skips
// the compaction of the program's own open, which renames a new file over
// the database and would leave a running terminal writing to the old one.
class BaseDatosE2E {
public:
    explicit BaseDatosE2E(const QString& ruta);
    ~BaseDatosE2E();
    BaseDatosE2E(const BaseDatosE2E&) = delete;
    BaseDatosE2E& operator=(const BaseDatosE2E&) = delete;
    operator sqlite3*() const { return conexion_; }

private:
    sqlite3* conexion_ = nullptr;
};

class TerminalE2E {
public:
    // Installs the folder; nothing runs yet.
    explicit TerminalE2E(const InstalacionE2E& instalacion = {});
    ~TerminalE2E();
    TerminalE2E(const TerminalE2E&) = delete;
    TerminalE2E& operator=(const TerminalE2E&) = delete;

    QString carpeta() const;                       // the program folder
    QString archivo(const QString& nombre) const;  // inside the program folder
    int puerto() const { return puerto_; }
    int numero() const { return instalacion_.terminal; }

    // The registry store the terminal uses, to fill before the start or read.
    Registro& registro();
    // One value of Config.ini's [Configuracion].
    void escribirConfigIni(const QString& clave, const QString& valor);

    // Starts qvterminales; extra "K=V" entries go to its environment.
    bool arrancar(const QStringList& entorno = {});
    // Waits for the end of the startup of the last arrancar (normal priority
    // again); commands sent before it may be refused.
    bool esperarArranque(int esperaMs = kEsperaE2E);
    bool arrancarYEsperar(const QStringList& entorno = {}, int esperaMs = kEsperaE2E) {
        return arrancar(entorno) && esperarArranque(esperaMs);
    }
    // Starts one more process of the same program and waits for it to end:
    // its exit code, -1 when it did not end.
    int arrancarOtraVez(int esperaMs = kEsperaE2E);
    QProcess& proceso() { return *proceso_; }
    int codigoSalida() const { return proceso_ ? proceso_->exitCode() : -1; }
    bool esperarFin(int esperaMs = kEsperaE2E);

    // The simulated platform's journal, and a wait for a line that starts
    // with the given TAB-separated fields.
    QStringList diario() const { return carpeta_.lineasDiario(); }
    bool esperarDiario(const QString& inicio, int esperaMs = kEsperaE2E) const;
    QString errorLog() const;  // qvterminales.error.log; empty when there is none

    // The terminal's database; leerBaseDatos gives one column of the first row.
    BaseDatosE2E baseDatos() const { return BaseDatosE2E(archivo(QStringLiteral("QVTerminales"))); }
    QString leerBaseDatos(const QString& sql) const;

    // Runs qvconsola with these arguments and standard input.
    SalidaConsola consola(const QStringList& argumentos, const QByteArray& entrada = {}) const;

    // True once the port takes connections; the probe leaves at once.
    bool esperarEscucha(int esperaMs = kEsperaE2E) const;

    // The server's connection. conectar retries while the port is not open
    // yet; every connection starts with no line left of the previous one.
    TClienteTerminal& servidor() { return *servidor_; }
    bool conectar(int esperaMs = kEsperaE2E);
    // Connected and served, not just queued behind another server: the
    // terminal answers a HardwareTerminal.
    bool conectarAtendido();
    bool enviar(const QString& linea) { return servidor_->EnviarLinea(linea); }  // "|@" fields
    // The next line, keep-alive pings left out; empty on time-out.
    QString leerLinea(int esperaMs = kEsperaE2E);
    // The fields of the next Estado_Terminal that satisfies the check (the
    // command name first), reading past other lines and asking for the
    // state whenever the link falls quiet; empty when none came in time.
    QStringList esperarEstado(const std::function<bool(const QStringList&)>& cumple, int esperaMs = kEsperaE2E);

    // Sends one line (none when empty) and then a marker command that always
    // answers, and returns what came before the marker's answer. The
    // session screen's reports of its usage tick (Estado_Bono) are left out.
    QStringList respuestas(const QString& linea);
    bool sinRespuesta(const QString& linea) { return respuestas(linea).isEmpty(); }
    // Sends one line and waits for the given number of lines of the given
    // command (a session start or end is reported by the session screen
    // and then answered: two), then for whatever else comes before a
    // marker's answer. A command that pumps events may answer the marker
    // while it runs, so the marker goes only after the awaited lines.
    // Returns every line received.
    QStringList ordenCompleta(const QString& linea, const QString& respuesta = QStringLiteral("Estado_Terminal"),
                              int cuantas = 1);
    // The last line of ordenCompleta that is the given command, or an empty text.
    QString orden(const QString& linea, const QString& respuesta = QStringLiteral("Estado_Terminal"), int cuantas = 1);

    // The environment qvterminales runs with (simulated, offscreen, this
    // folder's registry and journal), for a test that starts it another way.
    QProcessEnvironment entorno(const QStringList& extra = {}) const;

private:
    CarpetaPrueba carpeta_;
    InstalacionE2E instalacion_;
    int puerto_ = 0;
    std::unique_ptr<Plataforma> plataforma_;
    std::unique_ptr<QProcess> proceso_;
    qsizetype arranquesAntes_ = 0;
    std::unique_ptr<TClienteTerminal> servidor_;
};

// Where the built programs are (QV_BIN_DIR, set by the test runner).
QString carpetaProgramas();

}  // namespace qv::prueba
