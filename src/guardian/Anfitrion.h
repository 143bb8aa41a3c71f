#pragma once
// What the guardian asks of the machine: the clock, the processes, the X
// displays and the end of a login session. The decisions live above it, so
// the tests drive them with a fake and a fake clock.
#include <sys/types.h>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace qv::guardian {

using VariablesEntorno = QList<QPair<QByteArray, QByteArray>>;

// A local X11 login session of an account, as logind knows it.
struct SesionGrafica {
    QByteArray id;
    QByteArray display;
    bool operator==(const SesionGrafica&) const = default;
};

// One client to start: the program, its folder, who it runs as and its
// environment ("K=V" each).
struct Arranque {
    QString programa;
    QString carpeta;
    uid_t uid = 0;
    // Real group the account's own, effective and saved the client group:
    // the client group opens the client's folder and, differing from the
    // account's groups, keeps the account from tracing the client; the real
    // one lets the client hand its children the account's group back.
    gid_t gidReal = 0;
    gid_t gid = 0;
    QList<gid_t> grupos;
    QList<QByteArray> entorno;
};

class Anfitrion {
public:
    virtual ~Anfitrion();

    // Milliseconds of a clock that never goes back.
    virtual qint64 ahoraMs() const = 0;
    // Where /proc/<pid>/exe points, as the kernel writes it (with
    // " (deleted)" for a removed file); empty when it cannot be read.
    virtual QString ejecutable(pid_t pid) const = 0;
    // The state letter of /proc/<pid>/stat; 0 when there is no such process.
    virtual char estado(pid_t pid) const = 0;
    // Whether the process still runs (a zombie does not); a child of the
    // guardian that has ended is reaped here.
    virtual bool vivo(pid_t pid) = 0;
    // The signal that ended a child reaped by vivo(); 0 when it exited or
    // is unknown.
    virtual int senalFinal(pid_t) const { return 0; }
    // Reaps every child that has ended, those no supervisor follows any
    // more (a client whose session was forgotten) included.
    virtual void recogerHijos() {}
    // The account's active local X11 sessions that logind knows; nothing
    // where logind does not run.
    virtual QList<SesionGrafica> sesionesGraficas(uid_t) { return {}; }
    // The session's variables as a process of that session (the account's,
    // with that session id and display) has them; empty when none is found.
    virtual VariablesEntorno entornoDeSesion(uid_t, const SesionGrafica&) { return {}; }
    virtual bool senal(pid_t pid, int senal) = 0;
    // The new process's id, or -1 when it could not be started.
    virtual pid_t arrancar(const Arranque& a) = 0;
    // Asks logind to end the login session; true when that succeeded.
    virtual bool terminarSesion(const QByteArray& idSesion) = 0;
    // SIGKILL to every process whose real user is uid, except process 1 and
    // the guardian; how many were signalled.
    virtual int matarUsuario(uid_t uid) = 0;
    // Whether the X server of this DISPLAY still takes connections.
    virtual bool pantallaViva(const QByteArray& display) const = 0;
};

}  // namespace qv::guardian
