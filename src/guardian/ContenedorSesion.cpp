/*
 * Manages one cgroup v2 folder per account, sesion-<uid> under a base folder, with a child folder
 * abridores. The mount point comes from this process's mount table, and the base from the 0:: line
 * of /proc/self/cgroup. Preparar creates both folders, Procesos reads the cgroup.procs of both,
 * Vaciar kills what is in them, and Quitar removes them, child first, since rmdir takes only an
 * empty group.
 */
#include "guardian/ContenedorSesion.h"

#include "base/Mountinfo.h"
#include "guardian/Diario.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <csignal>

using namespace Qt::StringLiterals;

namespace qv::guardian {

namespace {

// Empty when the file cannot be opened, which Procesos reads as no processes.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Escribir(const QString& ruta, const QByteArray& texto) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(texto) == texto.size();
}

}  // namespace

QString ContenedorSesion::Montaje() {
    for (const qv::Montaje& m : montajesPropios())
        if (m.tipo == u"cgroup2"_s)
            return m.punto;
    return {};
}

QString ContenedorSesion::GrupoControl() const {
    const QString montaje = Montaje();
    // The slash in the prefix keeps a mount at /sys/fs/cgroup from matching a folder
    // /sys/fs/cgroupx.
    if (montaje.isEmpty() || !carpeta_.startsWith(montaje + u'/'))
        return {};
    // The leading slash is kept: /sys/fs/cgroup/a/sesion-1000 gives /a/sesion-1000.
    return carpeta_.mid(montaje.size());
}

QString ContenedorSesion::BasePropia() {
    const QString montaje = Montaje();
    if (montaje.isEmpty())
        return {};
    // The path after 0:: is relative to the hierarchy's root. For 0::/, montaje + "//" goes
    // through cleanPath back to montaje.
    for (const QByteArray& linea : Leer(u"/proc/self/cgroup"_s).split('\n'))
        if (linea.startsWith("0::"))
            return QDir::cleanPath(montaje + u'/' + QString::fromUtf8(linea.mid(3)));
    return {};
}

ContenedorSesion::ContenedorSesion(QString base, uid_t uid)
    : carpeta_(base.isEmpty() ? QString() : u"%1/sesion-%2"_s.arg(base).arg(uid)) {}

bool ContenedorSesion::Preparar(QString* error) {
    if (carpeta_.isEmpty()) {
        *error = u"sin jerarquía cgroup v2"_s;
        return false;
    }
    // Document openers and what they start go in a part of their own.
    if (!QDir().mkpath(carpeta_ + u"/abridores"_s) || !QFile::exists(carpeta_ + u"/abridores/cgroup.procs"_s)) {
        *error = u"no se pudo crear el grupo %1"_s.arg(carpeta_);
        // Reached when mkpath fails or when abridores has no cgroup.procs, the file the kernel
        // gives only a control group folder.
        return false;
    }
    return true;
}

QList<pid_t> ContenedorSesion::Procesos() const {
    QList<pid_t> r;
    for (const QString& parte : {carpeta_, carpeta_ + u"/abridores"_s})
        for (const QByteArray& l : Leer(parte + u"/cgroup.procs"_s).split('\n'))
            if (const pid_t pid = l.toInt(); pid > 0)
                r << pid;
    return r;
}

int ContenedorSesion::Vaciar() {
    if (carpeta_.isEmpty())
        return 0;
    // The count is taken before killing, so the result is how many were there, not how many died.
    const int antes = static_cast<int>(Procesos().size());
    if (antes == 0)
        return 0;
    // One write kills the group whole, what it forks meanwhile included.
    if (Escribir(carpeta_ + u"/cgroup.kill"_s, "1"))
        return antes;
    // Older kernels: frozen first, so that nothing forks between the list
    // and the signals.
    Escribir(carpeta_ + u"/cgroup.freeze"_s, "1");
    // At most five passes over the frozen group, each listing again what is left.
    for (int vuelta = 0; vuelta < 5; ++vuelta) {
        const QList<pid_t> quedan = Procesos();
        if (quedan.isEmpty())
            break;
        // Ids 0 and 1 are never signalled.
        for (const pid_t pid : quedan)
            if (pid > 1)
                kill(pid, SIGKILL);
    }
    Escribir(carpeta_ + u"/cgroup.freeze"_s, "0");
    return antes;
}

void ContenedorSesion::Quitar() {
    if (carpeta_.isEmpty())
        return;
    // The child first: the parent cannot be removed while it has one.
    QDir().rmdir(carpeta_ + u"/abridores"_s);
    QDir().rmdir(carpeta_);
}

}  // namespace qv::guardian
