#pragma once
// The lines of /proc/<pid>/mountinfo, the kernel's table of the mounts a
// process sees: read here once for the drive letters, the exec gate's marks
// and the session container's control-group mount.
#include <QByteArray>
#include <QList>
#include <QString>

namespace qv {

struct Montaje {
    QString punto;           // mount point, unescaped
    QString tipo;            // "ext4", "nfs4", "fuse.sshfs"...
    QString origen;          // "/dev/sda1", "server:/export"...
    QByteArray id;           // the mount's own number, unique while it is mounted
    QByteArray dispositivo;  // "major:minor" of the file system
    QByteArray opciones;     // the mount's own options: "rw,nosuid,noexec,relatime"

    // Mounted so that nothing on it may be executed.
    bool sinEjecucion() const;
};

// Lines that cannot be read, and mount points that are not absolute, are
// skipped.
QList<Montaje> leerMountinfo(const QByteArray& texto);
// This process's table, read whole; empty when it cannot be read.
QList<Montaje> montajesPropios();

}  // namespace qv
