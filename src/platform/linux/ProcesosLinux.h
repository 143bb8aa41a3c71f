#pragma once
// Processes from /proc; priority as nice values of every thread; the forced
// end asks with SIGTERM and kills with SIGKILL what is left after a second.
#include "platform/Procesos.h"

#include <sys/types.h>
#include <QByteArray>
#include <csignal>
#include <functional>
#include <optional>

namespace qv {

struct EstadoProceso {
    qint64 pid = 0;
    QString comm;  // the kernel's short name (15 characters at most)
    char estado = '?';
    qint64 ppid = 0;
    quint64 flags = 0;
    quint64 inicio = 0;                                        // start time, clock ticks after boot
    bool hiloDelNucleo() const { return flags & 0x00200000; }  // PF_KTHREAD
    // Ended, though its parent has not collected it yet.
    bool terminado() const { return estado == 'Z' || estado == 'X' || estado == 'x'; }
};

// /proc/<pid>/stat; the name may hold spaces and parentheses.
std::optional<EstadoProceso> leerStat(const QByteArray& texto);
// The process as listed: name from the executable's link when it can be
// read, else from the first argument of cmdline, else the kernel's name;
// the script when it was started through its "#!" line (see guionDe).
InfoProceso infoProceso(qint64 pid, const QString& comm, const QString& exe, const QByteArray& cmdline);
// A script started from its own file runs as its interpreter, but the
// kernel names the process after the script and hands the interpreter the
// script's path as one of its first arguments: that argument, when it is
// an absolute path whose file name the kernel's name is (cut to 15
// characters) and the executable is named otherwise. Empty for anything else.
QString guionDe(const QString& comm, const QString& nombreExe, const QByteArray& cmdline);
// Nice value for each priority; real-time is the lowest nice.
int niceDe(TPrioridadApp prioridad);

// kill(2) as the forced end calls it, after the guard. Tests put a
// recording function in its place, so that no guard fault ever signals a
// real process.
using EnviarSenal = std::function<int(pid_t pid, int senal)>;

class ProcesosLinux : public Procesos {
public:
    // esperaMs: how long a process is given after SIGTERM, and after
    // SIGKILL before it counts as gone (tests shorten it).
    explicit ProcesosLinux(EnviarSenal enviar = ::kill, int esperaMs = 1000);

    qint64 pidPropio() override;
    qint64 usuarioPropio() override;
    // A nice the process may not take (below its RLIMIT_NICE without
    // CAP_SYS_NICE) becomes the nearest it may take. True when the process
    // runs at the requested nice or at that nearest one.
    bool fijarPrioridad(TPrioridadApp prioridad) override;
    QList<InfoProceso> listar() override;  // kernel threads and ended processes left out
    QList<qint64> ids() override;          // includes kernel threads: only the names of /proc are read
    std::optional<InfoProceso> info(qint64 pid) override;
    qint64 usuarioDe(qint64 pid) override;  // one stat(2) of /proc/<pid>
    // The last field of /proc/loadavg: one small read, where listing /proc
    // costs a walk over every process.
    qint64 ultimoIdCreado() override;
    // Only processes of this program's own user that pass the guard below
    // are signalled; each signal goes only to the process that started at
    // the time given (or found when the call began).
    QList<qint64> terminarVarios(const QList<InfoProceso>& procesos) override;

    // The guard: never an id that reaches more than one process (0,
    // negative ones, and those too large for pid_t, which would wrap into
    // them), init, this process or any of its threads (a thread's id
    // signals its whole process).
    static bool idTerminable(qint64 pid);

private:
    EnviarSenal enviar_;
    int esperaMs_;
};

}  // namespace qv
