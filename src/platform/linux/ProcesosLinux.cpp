#include "platform/linux/ProcesosLinux.h"
#include "platform/Reloj.h"
#include "base/AmbitoSesion.h"

#include <QDir>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace qv {

namespace {

QByteArray leer(const char* ruta) {
    QByteArray r;
    const int fd = ::open(ruta, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return r;
    char bloque[4096];
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n <= 0)
            break;
        r.append(bloque, n);
    }
    ::close(fd);
    return r;
}

QString enlace(const char* ruta) {
    char destino[PATH_MAX];
    const ssize_t n = ::readlink(ruta, destino, sizeof destino);
    return n > 0 ? QString::fromLocal8Bit(destino, n) : QString();
}

// The link of another process of this user. Under the guardian this
// program runs with an effective group of its own, so that the account
// cannot trace it; the kernel then refuses it the links of the account's
// processes too, as they are checked against the file-system group. That
// group is the account's own for the one read: only this thread's changes,
// and only for as long as the read takes.
QString enlaceDeProceso(const char* ruta) {
    const gid_t real = getgid();
    if (real == getegid())
        return enlace(ruta);
    const int anterior = setfsgid(real);
    const QString r = enlace(ruta);
    setfsgid(gid_t(anterior));
    return r;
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

// What the forced end needs to know of a process right now.
struct Vivo {
    EstadoProceso estado;
    qint64 usuario = -1;
};

std::optional<Vivo> vivo(qint64 pid) {
    char ruta[48];
    std::snprintf(ruta, sizeof ruta, "/proc/%lld", static_cast<long long>(pid));
    struct stat st {};
    if (::stat(ruta, &st) != 0)
        return std::nullopt;
    std::snprintf(ruta, sizeof ruta, "/proc/%lld/stat", static_cast<long long>(pid));
    auto e = leerStat(leer(ruta));
    if (!e)
        return std::nullopt;
    return Vivo{*e, qint64(st.st_uid)};
}

// A descriptor that becomes readable when the process ends, whoever its
// parent is (Linux 5.3 and later); -1 where the system has none.
int abrirPidfd(qint64 pid) {
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
#else
    (void)pid;
    return -1;
#endif
}

struct Objetivo {
    qint64 pid = 0;
    quint64 inicio = 0;
    int pidfd = -1;
    bool fin = false;     // gone, or a zombie nobody has collected yet
    bool matado = false;  // SIGKILL was accepted
};

// The process still is the one that started at o.inicio and has not ended.
bool sigueVivo(const Objetivo& o) {
    const auto v = vivo(o.pid);
    return v && v->estado.inicio == o.inicio && !v->estado.terminado();
}

// Waits until every target has ended or the time is up.
void esperarFin(std::vector<Objetivo*>& objetivos, int ms) {
    using Reloj = std::chrono::steady_clock;
    const auto limite = Reloj::now() + std::chrono::milliseconds(ms);
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        bool quedan = false;
        for (Objetivo* o : objetivos) {
            if (o->fin)
                continue;
            if (o->pidfd < 0 && !sigueVivo(*o)) {
                o->fin = true;
                continue;
            }
            quedan = true;
            if (o->pidfd >= 0)
                fds.push_back({o->pidfd, POLLIN, 0});
        }
        const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
        if (!quedan || resto <= 0)
            return;
        // Descriptors wake the wait at once; processes without one are
        // looked at again every few milliseconds.
        const bool sinDescriptor =
            std::any_of(objetivos.begin(), objetivos.end(), [](const Objetivo* o) { return !o->fin && o->pidfd < 0; });
        const int paso = int(sinDescriptor ? std::min<long long>(resto, 5) : resto);
        if (::poll(fds.data(), nfds_t(fds.size()), paso) > 0) {
            for (const pollfd& f : fds) {
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                for (Objetivo* o : objetivos)
                    if (o->pidfd == f.fd)
                        o->fin = true;
            }
        }
    }
}

}  // namespace

std::optional<EstadoProceso> leerStat(const QByteArray& texto) {
    // "pid (comm) state ppid pgrp session tty tpgid flags ... starttime(22) ..."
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
    e.estado = resto[0].isEmpty() ? '?' : resto[0].at(0);
    e.ppid = resto[1].toLongLong();
    e.flags = resto[6].toULongLong();
    if (resto.size() > 19)
        e.inicio = resto[19].toULongLong();
    return e;
}

QString guionDe(const QString& comm, const QString& nombreExe, const QByteArray& cmdline) {
    if (comm.isEmpty() || nombreExe.left(15) == comm)
        return {};
    // argv[0] is the interpreter; the script comes next, or after one option
    // of the "#!" line ("#!/bin/sh -e").
    const QList<QByteArray> args = cmdline.split('\0');
    for (qsizetype i = 1; i < std::min<qsizetype>(args.size(), 3); ++i) {
        const QString arg = QString::fromLocal8Bit(args[i]);
        if (arg.startsWith(u'/') && QFileInfo(arg).fileName().left(15) == comm)
            return arg;
    }
    return {};
}

InfoProceso infoProceso(qint64 pid, const QString& comm, const QString& exe, const QByteArray& cmdline) {
    InfoProceso p;
    p.pid = pid;
    p.ruta = nombreSinBorrado(exe);
    if (!p.ruta.isEmpty()) {
        p.nombre = QFileInfo(p.ruta).fileName();
    } else {
        const QByteArray primero = cmdline.left(cmdline.indexOf('\0'));
        p.nombre = primero.isEmpty() ? comm : QFileInfo(QString::fromLocal8Bit(primero)).fileName();
    }
    p.guion = guionDe(comm, p.nombre, cmdline);
    return p;
}

int niceDe(TPrioridadApp prioridad) {
    switch (prioridad) {
        case TPrioridadApp::paIdle:
            return 19;
        case TPrioridadApp::paNormal:
            return 0;
        case TPrioridadApp::paHigh:
            return -10;
        case TPrioridadApp::paRealtime:
            return -20;
    }
    return 0;
}

ProcesosLinux::ProcesosLinux(EnviarSenal enviar, int esperaMs) : enviar_(std::move(enviar)), esperaMs_(esperaMs) {}

qint64 ProcesosLinux::pidPropio() { return qint64(getpid()); }

qint64 ProcesosLinux::usuarioPropio() { return qint64(getuid()); }

bool ProcesosLinux::fijarPrioridad(TPrioridadApp prioridad) {
    const int pedido = niceDe(prioridad);
    if (fijarNice(pedido))
        return true;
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

QList<qint64> ProcesosLinux::ids() {
    QList<qint64> r;
    DIR* d = ::opendir("/proc");
    if (!d)
        return r;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (*n < '1' || *n > '9')
            continue;
        char* fin = nullptr;
        const long long pid = std::strtoll(n, &fin, 10);
        if (fin && *fin == '\0')
            r << qint64(pid);
    }
    ::closedir(d);
    std::sort(r.begin(), r.end());
    return r;
}

std::optional<InfoProceso> ProcesosLinux::info(qint64 pid) {
    const auto v = vivo(pid);
    if (!v || v->estado.hiloDelNucleo() || v->estado.terminado())
        return std::nullopt;  // ended (a zombie has, too), or a kernel thread
    char ruta[48];
    std::snprintf(ruta, sizeof ruta, "/proc/%lld/exe", static_cast<long long>(pid));
    const QString exe = enlaceDeProceso(ruta);
    std::snprintf(ruta, sizeof ruta, "/proc/%lld/cmdline", static_cast<long long>(pid));
    InfoProceso p = infoProceso(pid, v->estado.comm, exe, leer(ruta));
    p.usuario = v->usuario;
    p.inicio = v->estado.inicio;
    p.padre = v->estado.ppid;
    std::snprintf(ruta, sizeof ruta, "/proc/%lld/cgroup", static_cast<long long>(pid));
    p.grupo = GrupoDeControl(leer(ruta));
    return p;
}

qint64 ProcesosLinux::ultimoIdCreado() {
    // "0.08 0.03 0.01 1/123 4567": the last number.
    const QByteArray texto = leer("/proc/loadavg").trimmed();
    return texto.mid(texto.lastIndexOf(' ') + 1).toLongLong();
}

qint64 ProcesosLinux::usuarioDe(qint64 pid) {
    char ruta[48];
    std::snprintf(ruta, sizeof ruta, "/proc/%lld", static_cast<long long>(pid));
    struct stat st {};
    return ::stat(ruta, &st) == 0 ? qint64(st.st_uid) : -1;
}

QList<InfoProceso> ProcesosLinux::listar() {
    QList<InfoProceso> r;
    for (qint64 pid : ids())
        if (auto p = info(pid))
            r << *p;
    return r;
}

namespace {

bool terminable(qint64 pid, const QList<qint64>& hilos) {
    // 0 and negative ids reach a whole group or every process; 1 is init.
    // The upper bound comes before the cast: 2^32 - 1 would become -1.
    if (pid <= 1 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return pid != qint64(getpid()) && !hilos.contains(pid);
}

}  // namespace

bool ProcesosLinux::idTerminable(qint64 pid) { return terminable(pid, hilosPropios()); }

QList<qint64> ProcesosLinux::terminarVarios(const QList<InfoProceso>& procesos) {
    std::vector<Objetivo> objetivos;
    objetivos.reserve(size_t(procesos.size()));
    const qint64 usuario = usuarioPropio();
    const QList<qint64> hilos = hilosPropios();
    for (const InfoProceso& p : procesos) {
        if (!terminable(p.pid, hilos))
            continue;
        const auto v = vivo(p.pid);
        if (!v || v->usuario != usuario || v->estado.terminado())
            continue;
        if (p.inicio != 0 && v->estado.inicio != p.inicio)
            continue;  // the id now belongs to another process
        Objetivo o{p.pid, v->estado.inicio};
        o.pidfd = abrirPidfd(p.pid);
        // Opened after the check: make sure it watches the same process.
        if (o.pidfd >= 0 && !sigueVivo(o)) {
            ::close(o.pidfd);
            continue;
        }
        if (enviar_(pid_t(p.pid), SIGTERM) != 0) {
            if (o.pidfd >= 0)
                ::close(o.pidfd);
            continue;
        }
        objetivos.push_back(o);
    }
    std::vector<Objetivo*> todos;
    for (Objetivo& o : objetivos)
        todos.push_back(&o);
    esperarFin(todos, esperaMs_);

    std::vector<Objetivo*> tercos;
    for (Objetivo& o : objetivos) {
        if (o.fin)
            continue;
        if (!sigueVivo(o)) {
            o.fin = true;
            continue;
        }
        o.matado = enviar_(pid_t(o.pid), SIGKILL) == 0;
        if (o.matado)
            tercos.push_back(&o);
    }
    // A killed process may take a moment to go (it may be inside a system
    // call); the next snapshot should not find it.
    esperarFin(tercos, esperaMs_);

    QList<qint64> r;
    for (Objetivo& o : objetivos) {
        if (o.fin || o.matado)
            r << o.pid;
        if (o.pidfd >= 0)
            ::close(o.pidfd);
    }
    return r;
}

}  // namespace qv
