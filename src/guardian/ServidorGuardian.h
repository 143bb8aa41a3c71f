#pragma once
// The guardian's socket: every line of a connection is checked against who
// the kernel says the peer is, then handed to the supervisor of its account.
// Also holds the accounts and their supervisors, and the tick that drives them.
#include "guardian/Anfitrion.h"
#include "guardian/ContenedorSesion.h"
#include "guardian/Cuentas.h"
#include "guardian/Par.h"
#include "guardian/PuertaEjecucion.h"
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
    // The exec gate; without it (or where the kernel refuses it) the
    // client's own watch of the processes is all there is.
    bool puerta = true;
    PuertaEjecucion::Opciones opcionesPuerta;
    // Where the sessions' containers go; empty: the guardian's own control group.
    QString cgrupos;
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
    // What the gate holds the account to now (tests).
    ModoCuenta ModoDe(const QString& usuario) const;
    PuertaEjecucion* Puerta() { return puerta_.get(); }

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
    // The gate's side of an account.
    void fijarReglas(const Cuenta& cuenta);
    void reglasDelCliente(const Cuenta& cuenta, const Mensaje& m);
    void cambiarModo(const Cuenta& cuenta, ModoCuenta modo);

    OpcionesGuardian opciones_;
    Anfitrion& anfitrion_;
    Cuentas cuentas_;
    std::unique_ptr<Par> par_;
    QLocalServer servidor_;
    QTimer reloj_;
    QHash<QLocalSocket*, Conexion> conexiones_;
    std::map<QString, std::unique_ptr<Supervisor>> supervisores_;
    quint64 siguienteConexion_ = 1;

    std::unique_ptr<PuertaEjecucion> puerta_;
    QString baseContenedores_;
    struct Vigilancia {
        ReglasCuenta reglas;
        std::unique_ptr<ContenedorSesion> contenedor;
    };
    std::map<QString, Vigilancia> vigiladas_;
};

}  // namespace qv::guardian
