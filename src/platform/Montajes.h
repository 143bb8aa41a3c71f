#pragma once
// Mounted file systems as /proc/self/mountinfo lists them: which one holds a
// path (the "drive" of a path) and whether it lies on the network.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace qv {

struct Montaje {
    QString punto;   // mount point, unescaped
    QString tipo;    // "ext4", "nfs4", "fuse.sshfs"...
    QString origen;  // "/dev/sda1", "server:/export"...
};

// Lines that cannot be read are skipped.
QList<Montaje> leerMountinfo(const QByteArray& texto);
// The mount that holds an absolute path: the longest mount point that
// contains it; among equal points the one listed last (mounted on top).
std::optional<Montaje> montajeDe(const QList<Montaje>& montajes, const QString& ruta);

bool esTipoDeRed(const QString& tipo);
// statfs f_type of NFS, SMB, CIFS, SMB2, Coda, AFS, Ceph, 9P...
bool esMagiaDeRed(qint64 magia);
// "//server/share" or "\\server\share": a network path by its very form.
bool empiezaPorDosSeparadores(const QString& ruta);
// The canonical form of the path, or of its nearest existing parent.
QString rutaExistente(const QString& ruta);

// The checks on the running system.
bool rutaEnRed(const QString& ruta);
// Mount point of the file system holding the path; for "//server/share/x"
// it is "//server/share". No trailing separator except for "/".
QString puntoDeMontaje(const QString& ruta);

}  // namespace qv
