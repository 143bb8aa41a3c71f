#pragma once
// The guardian's socket: every line of a connection is checked against who
// the kernel says the peer is, then handed to the supervisor of its account.
// Also holds the accounts and their supervisors, and the tick that drives them.
#include "guardian/Anfitrion.h"
#include "guardian/Cuentas.h"
#include "guardian/Par.h"
#include "guardian/Supervisor.h"

#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

class QLocalSocket;

namespace qv::guardian {

struct Mensaje;

struct OpcionesGuardian {
    QString socket;
    QString cuentas;   // the file of prepared accounts
    QString carpetas;  // base of the accounts' program folders
    QString grupo = QStringLiteral("qvcyber-cliente");
    int tickMs = 100;
    // While every account is either without a session or with its client
    // present, the tick slows down: an idle PC costs next to nothing. Any
    // change (a connection closed, a message other than a beat) brings the
    // fast tick back at once.
    int tickReposoMs = 500;
    OpcionesSupervisor supervisor;
};

class ServidorGuardian : public QObject {
    Q_OBJECT
public:
    // Open connections of one account that are not its client.
    static constexpr int MaxConexionesLanzador = 8;

    ServidorGuardian(OpcionesGuardian opciones, Anfitrion& anfitrion, QObject* parent = nullptr);
    ~ServidorGuardian() override;

    // Listens and starts the tick; false with the reason otherwise.
    bool Iniciar(QString* error);
    Supervisor* SupervisorDe(const QString& usuario);

private:
    struct Conexion {
        quint64 id = 0;
        Identidad identidad;
        bool saludo = false;
        QByteArray pendiente;
    };

    void nuevasConexiones();
    void leer(QLocalSocket* s);
    // false: the connection is dropped
    bool atender(QLocalSocket* s, Conexion& c, const Mensaje& m);
    void responder(QLocalSocket* s, const QByteArray& motivoError = {});
    void rechazar(QLocalSocket* s, const QByteArray& motivo);
    void cuentasCambiadas();
    void tick();
    void acelerar();
    void olvidarConexion(QLocalSocket* s);

    OpcionesGuardian opciones_;
    Anfitrion& anfitrion_;
    Cuentas cuentas_;
    std::unique_ptr<Par> par_;
    QLocalServer servidor_;
    QTimer reloj_;
    QHash<QLocalSocket*, Conexion> conexiones_;
    std::map<QString, std::unique_ptr<Supervisor>> supervisores_;
    quint64 siguienteConexion_ = 1;
};

}  // namespace qv::guardian
