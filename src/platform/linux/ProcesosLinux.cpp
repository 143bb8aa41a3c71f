#include "platform/linux/ProcesosLinux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace qv {

namespace {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString nombreSinBorrado(QString ruta) {
    // A replaced executable reads as "/path/prog (deleted)".
    if (ruta.endsWith(QLatin1String(" (deleted)")))
        ruta.chop(10);
    return ruta;
}

QList<qint64> hilosPropios() {
    QList<qint64> r;
    const auto nombres = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& n : nombres) {
        bool ok = false;
        const qint64 tid = n.toLongLong(&ok);
        if (ok)
            r << tid;
    }
    return r;
}

bool fijarNice(int nice) {
    const QList<qint64> hilos = hilosPropios();
    if (hilos.isEmpty())
        return setpriority(PRIO_PROCESS, 0, nice) == 0;
    bool ok = true;
    for (qint64 tid : hilos)  // on Linux nice belongs to each thread
        ok = setpriority(PRIO_PROCESS, id_t(tid), nice) == 0 && ok;
    return ok;
}

}  // namespace

std::optional<EstadoProceso> leerStat(const QByteArray& texto) {
    // "pid (comm) state ppid pgrp session tty tpgid flags ..."
    const qsizetype abre = texto.indexOf('(');
    const qsizetype cierra = texto.lastIndexOf(')');
    if (abre < 1 || cierra < abre)
        return std::nullopt;
    EstadoProceso e;
    bool ok = false;
    e.pid = texto.left(abre).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    e.comm = QString::fromUtf8(texto.mid(abre + 1, cierra - abre - 1));
    const QList<QByteArray> resto = texto.mid(cierra + 1).simplified().split(' ');
    if (resto.size() < 7)
        return std::nullopt;
    e.ppid = resto[1].toLongLong();
    e.flags = resto[6].toULongLong();
    return e;
}

InfoProceso infoProceso(qint64 pid, const QString& comm, const QString& exe, const QByteArray& cmdline) {
    InfoProceso p;
    p.pid = pid;
    p.ruta = nombreSinBorrado(exe);
    if (!p.ruta.isEmpty()) {
        p.nombre = QFileInfo(p.ruta).fileName();
        return p;
    }
    const QByteArray primero = cmdline.left(cmdline.indexOf('\0'));
    p.nombre = primero.isEmpty() ? comm : QFileInfo(QString::fromLocal8Bit(primero)).fileName();
    return p;
}

int niceDe(TPrioridadApp prioridad) {
    switch (prioridad) {
    case TPrioridadApp::paIdle: return 19;
    case TPrioridadApp::paNormal: return 0;
    case TPrioridadApp::paHigh: return -10;
    case TPrioridadApp::paRealtime: return -20;
    }
    return 0;
}

ProcesosLinux::ProcesosLinux(EnviarSenal enviar) : enviar_(std::move(enviar)) {}

qint64 ProcesosLinux::pidPropio() { return qint64(getpid()); }

bool ProcesosLinux::fijarPrioridad(TPrioridadApp prioridad) {
    const int pedido = niceDe(prioridad);
    if (fijarNice(pedido))
        return true;
    if (prioridad != TPrioridadApp::paRealtime)
        return false;
    // Without CAP_SYS_NICE the lowest nice allowed is 20 - RLIMIT_NICE.
    rlimit limite{};
    if (getrlimit(RLIMIT_NICE, &limite) != 0)
        return false;
    const int minimo = qMax(pedido, 20 - int(qMin<rlim_t>(limite.rlim_cur, 40)));
    errno = 0;
    const int actual = getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
        return false;
    return minimo >= actual || fijarNice(minimo);  // never lower it while asking for more
}

QList<InfoProceso> ProcesosLinux::listar() {
    QList<InfoProceso> r;
    const auto nombres = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& n : nombres) {
        bool ok = false;
        const qint64 pid = n.toLongLong(&ok);
        if (!ok)
            continue;
        const QString carpeta = QStringLiteral("/proc/") + n;
        const auto estado = leerStat(leer(carpeta + QLatin1String("/stat")));
        if (!estado || estado->hiloDelNucleo())
            continue;  // ended meanwhile, or a kernel thread
        r << infoProceso(pid, estado->comm, QFile::symLinkTarget(carpeta + QLatin1String("/exe")),
                         leer(carpeta + QLatin1String("/cmdline")));
    }
    return r;
}

bool ProcesosLinux::terminar(qint64 pid) {
    // 0 and negative ids reach a whole group or every process; 1 is init.
    // The upper bound comes before the cast: 2^32 - 1 would become -1.
    if (pid <= 1 || pid > std::numeric_limits<pid_t>::max())
        return false;
    if (pid == qint64(getpid()) || hilosPropios().contains(pid))
        return false;
    return enviar_(pid_t(pid), SIGKILL) == 0;
}

}  // namespace qv
