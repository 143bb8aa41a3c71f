/*
 * Gathers, with plain system calls and /proc reads, the facts the exec rules use. For the file
 * being run these are its device and inode, change time and path, and whether the account could
 * write it or any folder above it. For the process asking they are its uid, effective gid, parent,
 * start time, executable and control group. Files are judged against an Alcance: the account's
 * uid, primary gid and groups. A process is told apart from a later one with the same pid by its
 * start time, field 22 of /proc/<pid>/stat.
 */
#include "guardian/HechosEjecucion.h"

#include "base/AmbitoSesion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace qv::guardian {

namespace {

IdArchivo IdDe(const struct stat& st) {
    // Device and inode together name one file whatever path leads to it.
    return {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
}

// The account could write it: its own, or writable by a group it has or by all.
bool AlAlcance(const struct stat& st, const Alcance& alcance) {
    if (st.st_uid == alcance.uid || (st.st_mode & S_IWOTH))
        return true;
    // Group write counts only when the file's group is the primary gid or one of the supplementary
    // groups.
    return (st.st_mode & S_IWGRP) && (st.st_gid == alcance.gid || alcance.grupos.contains(st.st_gid));
}

// Neither the file nor a folder on its (link-free) path is the account's to change.
bool Protegido(const std::string& ruta, const struct stat& st, const Alcance& alcance) {
    if (AlAlcance(st, alcance) || ruta.empty() || ruta[0] != '/')
        return false;
    std::string carpeta = ruta;
    while (true) {
        const size_t barra = carpeta.find_last_of('/');
        // Each pass cuts the last component: /usr/bin/x checks /usr/bin, then /usr, then /. A
        // slash at index 0 leaves "/" rather than an empty string.
        carpeta.resize(barra == 0 ? 1 : barra);
        struct stat sc {};
        // lstat does not follow links, so a link on the way is not a directory and the file counts
        // as unprotected.
        if (lstat(carpeta.c_str(), &sc) != 0 || !S_ISDIR(sc.st_mode) || AlAlcance(sc, alcance))
            return false;
        if (carpeta == "/")
            return true;
    }
}

ArchivoEjecutado Armar(const std::string& ruta, const struct stat& st, const Alcance& alcance) {
    ArchivoEjecutado a;
    a.id = IdDe(st);
    a.ruta = QString::fromStdString(ruta);
    a.escribible = AlAlcance(st, alcance);
    a.protegido = Protegido(ruta, st, alcance);
    // ctime in nanoseconds, which a write, chmod, chown or rename of the file moves.
    a.cambio = static_cast<qint64>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return a;
}

// A small /proc file read whole; empty when it cannot be.
std::string Leer(const char* ruta) {
    const int fd = open(ruta, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buf[4096];
    // One read of up to 4095 bytes; nothing read gives an empty string.
    const ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The indice-th number after "Clave:" in /proc/<pid>/status (counting from 0).
bool Campo(const std::string& status, const char* clave, int indice, unsigned long& valor) {
    // The leading newline anchors the key at a line start, so that, for instance, Gid does not
    // match the end of Tgid.
    const std::string buscada = std::string("\n") + clave + ":";
    // Every key of status starts a line; "Name:" is the first, never asked for.
    const size_t pos = status.find(buscada);
    if (pos == std::string::npos)
        return false;
    const char* p = status.c_str() + pos + buscada.size();
    for (int i = 0; i <= indice; ++i) {
        char* fin = nullptr;
        // strtoul skips the tabs between values. For Gid, index 1 is the effective one of the four
        // values (real, effective, saved, filesystem).
        valor = std::strtoul(p, &fin, 10);
        if (fin == p)
            return false;
        p = fin;
    }
    return true;
}

// Field 22 of /proc/<pid>/stat, after the name in parentheses (which may hold anything).
quint64 Inicio(pid_t pid) {
    char ruta[64];
    std::snprintf(ruta, sizeof ruta, "/proc/%d/stat", pid);
    const std::string stat = Leer(ruta);
    const size_t cierre = stat.rfind(')');
    if (cierre == std::string::npos)
        return 0;
    const char* p = stat.c_str() + cierre + 1;
    // Fields 3 to 21, then the start time.
    for (int campo = 3; campo <= 22; ++campo) {
        // Each field is skipped as spaces and then non-spaces. Field 22 is parsed instead. A short
        // line leaves p at the terminating null, and strtoull then gives 0.
        while (*p == ' ')
            ++p;
        // The start time, in clock ticks since boot.
        if (campo == 22)
            return std::strtoull(p, nullptr, 10);
        while (*p && *p != ' ')
            ++p;
    }
    return 0;
}

struct Estado {
    uid_t uid = 0;
    gid_t gidEfectivo = 0;
    pid_t padre = 0;
};

std::optional<Estado> EstadoDe(pid_t pid) {
    char ruta[64];
    std::snprintf(ruta, sizeof ruta, "/proc/%d/status", pid);
    const std::string status = Leer(ruta);
    unsigned long uid = 0, gid = 0, padre = 0;
    // Index 0 of Uid is the real uid. Any missing field, as for a process already gone, gives
    // nothing.
    if (!Campo(status, "Uid", 0, uid) || !Campo(status, "Gid", 1, gid) || !Campo(status, "PPid", 0, padre))
        return std::nullopt;
    return Estado{static_cast<uid_t>(uid), static_cast<gid_t>(gid), static_cast<pid_t>(padre)};
}

}  // namespace

std::optional<ArchivoEjecutado> ArchivoDeRuta(const QString& ruta, const Alcance& alcance) {
    char real[PATH_MAX];
    // realpath resolves links and relative parts; a broken link or a missing file gives nothing.
    if (!realpath(ruta.toUtf8().constData(), real))
        return std::nullopt;
    struct stat st {};
    // Only regular files count.
    if (stat(real, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Armar(real, st, alcance);
}

ArchivoEjecutado ArchivoDeDescriptor(int descriptor, const Alcance& alcance) {
    struct stat st {};
    if (fstat(descriptor, &st) != 0)
        return {};
    char enlace[64];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", descriptor);
    char ruta[PATH_MAX];
    const ssize_t n = readlink(enlace, ruta, sizeof ruta - 1);
    // readlink does not terminate the string, so n bounds it.
    std::string camino = n > 0 ? std::string(ruta, static_cast<size_t>(n)) : std::string();
    // A path from another mount namespace, or of a removed file, names
    // something else here, or nothing.
    struct stat sr {};
    // Comparing device and inode with the fstat result drops a path that now leads elsewhere.
    if (camino.empty() || camino[0] != '/' || stat(camino.c_str(), &sr) != 0 || IdDe(sr) != IdDe(st))
        camino.clear();
    ArchivoEjecutado a = Armar(camino, st, alcance);
    // With no path, Armar already saw Protegido return false, and the empty ruta lets the caller
    // fall back to device and inode.
    if (camino.empty())
        a.ruta.clear();
    return a;
}

std::optional<uid_t> UidDe(pid_t pid) {
    const std::optional<Estado> e = EstadoDe(pid);
    return e ? std::optional<uid_t>(e->uid) : std::nullopt;
}

std::optional<ProcesoEjecutor> ProcesoDe(pid_t pid) {
    const std::optional<Estado> e = EstadoDe(pid);
    if (!e)
        return std::nullopt;
    ProcesoEjecutor p;
    p.pid = pid;
    p.uid = e->uid;
    p.gidEfectivo = e->gidEfectivo;
    p.inicio = Inicio(pid);
    p.padre = e->padre;
    char ruta[64];
    std::snprintf(ruta, sizeof ruta, "/proc/%d/exe", pid);
    struct stat st {};
    // When /proc/<pid>/exe cannot be stat'ed, imagen keeps its default.
    if (stat(ruta, &st) == 0)
        p.imagen = IdDe(st);
    std::snprintf(ruta, sizeof ruta, "/proc/%d/cgroup", pid);
    p.grupoControl = GrupoDeControl(QByteArray::fromStdString(Leer(ruta)));
    // An unreadable parent leaves gidEfectivoPadre and inicioPadre at their defaults.
    if (p.padre > 0) {
        if (const std::optional<Estado> ep = EstadoDe(p.padre)) {
            p.gidEfectivoPadre = ep->gidEfectivo;
            p.inicioPadre = Inicio(p.padre);
        }
    }
    return p;
}

// Start time 0 means stat could not be read or parsed, so it never counts as alive. A reused pid
// shows a different start time.
bool ProcesoVivo(pid_t pid, quint64 inicio) { return Inicio(pid) == inicio && inicio != 0; }

}  // namespace qv::guardian
