#pragma once
// A terminal for the server link's end-to-end tests: qvinstalar lays out a
// program folder, qvterminales runs there on the simulated platform,
// offscreen, on a free port of 1..32767, and the test plays the server with
// the same client class qvconsola uses.
#include "comm/ClienteTerminal.h"
#include "comun/CarpetaPrueba.h"
#include "platform/Plataforma.h"

#include <QProcess>
#include <memory>

namespace qv::prueba {

inline constexpr int kEsperaE2E = 60000;  // only a hung program takes this long

struct SalidaConsola {
    int codigo = -1;
    QStringList lineas;  // standard output
    QString error;       // standard error
};

class TerminalComm {
public:
    // Installs the folder (terminal 7, password "admin"); nothing runs yet.
    TerminalComm();
    ~TerminalComm();

    QString carpeta() const;
    QString archivo(const QString& nombre) const;
    int puerto() const { return puerto_; }
    // The registry store the terminal will use, to fill or read.
    Registro& registro() { return plataforma_->registro(); }
    void escribirConfigIni(const QString& clave, const QString& valor);

    // Starts qvterminales and waits until its start-up is over.
    bool arrancar(const QStringList& entorno = {});
    bool esperarDiario(const QString& linea, int esperaMs = kEsperaE2E) const;
    QStringList diario() const { return carpeta_.lineasDiario(); }
    bool esperarFin(int esperaMs = kEsperaE2E);
    int codigoSalida() const { return proceso_ ? proceso_->exitCode() : -1; }
    QString errorLog() const;

    // The server's connection.
    TClienteTerminal& servidor() { return servidor_; }
    bool conectar();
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

    // Runs qvconsola against this terminal.
    SalidaConsola consola(const QStringList& argumentos, const QByteArray& entrada = {}) const;

    // One column of the database's first row of a table.
    QString leerBaseDatos(const QString& sql) const;

private:
    CarpetaPrueba carpeta_;
    std::unique_ptr<Plataforma> plataforma_;
    int puerto_ = 0;
    std::unique_ptr<QProcess> proceso_;
    TClienteTerminal servidor_;
};

QString carpetaBinarios();

}  // namespace qv::prueba
