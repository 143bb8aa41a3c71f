#pragma once
// Keeps the client of one prepared account running while that account has a
// graphical login session, whatever the account does to it: a stopped client
// is continued, a silent one killed, a missing one started again (as often as
// it goes missing). Starts that keep failing end the login session instead
// of leaving the desktop unlocked; a failed start after an update first puts
// the previous program back.
//
// Driven by Tick() (every ~100 ms) and by what the client and the launcher
// say; the machine is behind Anfitrion.
#include "guardian/Anfitrion.h"
#include "guardian/Cuentas.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

namespace qv::guardian {

struct OpcionesSupervisor {
    qint64 silencioMs = 3000;       // no LATIDO for this long: the client is killed
    qint64 graciaMs = 200;          // missing for this long: a client is started
    qint64 arranqueMs = 10000;      // a new client says HOLA within this or fails
    int fallos = 3;                 // failed starts in a row that end the session
    qint64 esperaInicialMs = 1500;  // after the guardian's own start, for clients to reconnect
    qint64 comprobarPantallaMs = 1000;
    // Without a registered session, logind is asked this often for one of
    // the account's; a session it shows that no launcher has announced
    // after descubrirGraciaMs (its autostart entry removed or hidden) gets
    // a client all the same.
    qint64 descubrirMs = 2000;
    qint64 descubrirGraciaMs = 5000;
    QString estado;  // folder of the saved sessions
    QString socket;  // the guardian's, for QV_GUARDIAN
    gid_t grupoCliente = 0;
    QList<QByteArray> entorno;  // "K=V" added to every client's environment
};

class Supervisor {
public:
    Supervisor(Cuenta cuenta, const OpcionesSupervisor& opciones, Anfitrion& anfitrion);

    // A guardian that starts again finds the sessions it kept and gives their
    // clients esperaInicialMs to come back before it starts any.
    void Cargar();
    void ActualizarCuenta(const Cuenta& cuenta) { cuenta_ = cuenta; }

    // SESION from the launcher or the client; false without a DISPLAY, or
    // when logind knows the session it names and shows another display
    // (the account cannot send the client to a display of its own making).
    bool Sesion(const VariablesEntorno& variables);
    // HOLA on a connection checked as this account's client.
    void Hola(quint64 conexion, pid_t pid);
    void Latido(quint64 conexion);
    void Fin(quint64 conexion, const QByteArray& motivo);
    void Desconectada(quint64 conexion);
    void Tick();

    const QString& Usuario() const { return cuenta_.usuario; }
    bool HaySesion() const { return sesion_.has_value(); }
    const VariablesEntorno& EntornoSesion() const;
    // The registered session's XDG_SESSION_ID; empty without one.
    QByteArray IdSesion() const;
    bool ClientePresente() const;
    // Nothing to watch closely: no session, or its client present and no
    // new one starting.
    bool EnCalma() const { return !sesion_ || (ClientePresente() && !arrancado_); }
    pid_t PidCliente() const { return cliente_ ? cliente_->pid : 0; }
    pid_t PidArrancado() const { return arrancado_; }
    int FallosSeguidos() const { return fallos_; }
    int Arranques() const { return arranques_; }
    QString ArchivoSesion() const;

private:
    struct Cliente {
        quint64 conexion = 0;  // 0 once disconnected
        pid_t pid = 0;
        qint64 latido = 0;
    };

    void arrancar();
    void descubrir(qint64 ahora);
    void fracaso(const QString& motivo);
    bool restaurarAnterior();
    void cerrarSesion();
    void olvidar(const QString& motivo);
    void guardar() const;
    void anotar(const QString& texto) const;

    Cuenta cuenta_;
    OpcionesSupervisor opciones_;
    Anfitrion& anfitrion_;

    std::optional<VariablesEntorno> sesion_;
    std::optional<Cliente> cliente_;
    pid_t arrancado_ = 0;  // started, has not said HOLA yet
    qint64 arrancadoEn_ = 0;
    qint64 faltaDesde_ = -1;
    qint64 esperaHasta_ = 0;
    qint64 pantallaComprobada_ = -1;
    bool fin_ = false;
    // Discovery through logind: when it was last asked, since when each
    // unannounced session has been seen, and the session this guardian
    // ended (or whose client chose to end), never taken up again.
    qint64 descubiertoEn_ = -1;
    QByteArray vistaId_;
    qint64 vistaDesde_ = -1;
    QByteArray descartadaId_;
    int fallos_ = 0;
    int arranques_ = 0;
};

}  // namespace qv::guardian
