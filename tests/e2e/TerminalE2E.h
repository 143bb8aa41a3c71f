#pragma once
// A real terminal for end-to-end tests: qvinstalar lays out a program folder
// in a temporary folder, qvterminales runs there on the simulated platform,
// offscreen, on a free loopback port, and the test talks to it over TCP as
// the cafe's server would.
#include "comun/CarpetaPrueba.h"

#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <memory>

namespace qv::prueba {

class TerminalE2E {
public:
    // Installs the folder; nothing runs yet.
    explicit TerminalE2E(int terminal = 7, const QString& password = QStringLiteral("admin"));
    ~TerminalE2E();

    QString carpeta() const;           // the program folder
    int puerto() const { return puerto_; }
    QString archivo(const QString& nombre) const;  // inside the program folder

    // Starts qvterminales; extra "K=V" entries go to its environment.
    void arrancar(const QStringList& entorno = {});
    // Starts one more process of the same program and waits for it to end.
    int arrancarOtraVez(int esperaMs = 20000);
    // Waits until a journal line starts with the given TAB-separated fields.
    bool esperarDiario(const QString& inicio, int esperaMs = 20000) const;
    QStringList diario() const { return carpeta_.lineasDiario(); }
    // Waits until the client listens on its port.
    bool esperarEscucha(int esperaMs = 20000) const;
    QProcess& proceso() { return *proceso_; }
    bool esperarFin(int esperaMs = 20000);

    // One server connection: send lines, read the lines that come back
    // (keep-alive pings left out).
    bool conectar(int esperaMs = 5000);
    void enviar(const QString& linea);   // "|@" fields; the line end is added
    QString leerLinea(int esperaMs = 5000);  // empty on time-out
    QStringList leerLineas(int cuantas, int esperaMs = 5000);

private:
    CarpetaPrueba carpeta_;
    int puerto_ = 0;
    std::unique_ptr<QProcess> proceso_;
    QTcpSocket socket_;
    QByteArray pendiente_;
};

// Where the built programs are (QV_BIN_DIR, set by the test runner).
QString carpetaProgramas();

}  // namespace qv::prueba
