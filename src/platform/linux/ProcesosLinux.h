#pragma once
// Processes from /proc; priority as nice values of every thread; forced end
// with SIGKILL.
#include "platform/Procesos.h"

#include <QByteArray>
#include <functional>
#include <optional>
#include <csignal>
#include <sys/types.h>

namespace qv {

struct EstadoProceso {
    qint64 pid = 0;
    QString comm;      // the kernel's short name (15 characters at most)
    qint64 ppid = 0;
    quint64 flags = 0;
    bool hiloDelNucleo() const { return flags & 0x00200000; }  // PF_KTHREAD
};

// /proc/<pid>/stat; the name may hold spaces and parentheses.
std::optional<EstadoProceso> leerStat(const QByteArray& texto);
// The process as listed: name from the executable's link when it can be
// read, else from the first argument of cmdline, else the kernel's name.
InfoProceso infoProceso(qint64 pid, const QString& comm, const QString& exe, const QByteArray& cmdline);
// Nice value for each priority; real-time is the lowest nice.
int niceDe(TPrioridadApp prioridad);

// kill(2) as the forced end calls it, after the guard. Tests put a
// recording function in its place, so that no guard fault ever signals a
// real process.
using EnviarSenal = std::function<int(pid_t pid, int senal)>;

class ProcesosLinux : public Procesos {
public:
    explicit ProcesosLinux(EnviarSenal enviar = ::kill);

    qint64 pidPropio() override;
    // Real-time asks for nice -20; a process without the right to it gets
    // the lowest nice its RLIMIT_NICE allows. True when the process runs at
    // the requested nice, or for real-time at the lowest it may take.
    bool fijarPrioridad(TPrioridadApp prioridad) override;
    QList<InfoProceso> listar() override;  // kernel threads left out
    // Never an id that reaches more than one process (0, negative ones, and
    // those too large for pid_t, which would wrap into them), init, this
    // process or any of its threads (a thread's id signals its whole process).
    bool terminar(qint64 pid) override;

private:
    EnviarSenal enviar_;
};

}  // namespace qv
