#pragma once
// Mounted file systems as /proc/self/mountinfo lists them: which one holds a
// path (the "drive" of a path) and whether it lies on the network.
#include "base/Mountinfo.h"

#include <QChar>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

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

// Drive letters of the fixed disks: local disk file systems mounted from a
// block device that is not removable (esExtraible tells by the device),
// not optical, not a loop image, not under /media, /run/media, /boot or
// /snap. "C" is the one that holds "/"; the others follow from "D" in the
// order of their mount points. A device mounted twice keeps its shortest
// mount point; mount points that are not folders (bind-mounted files) are
// left out by esCarpeta.
QMap<QChar, QString> letrasDeDiscos(const QList<Montaje>& montajes,
                                    const std::function<bool(const QString& dispositivo)>& esExtraible,
                                    const std::function<bool(const QString& punto)>& esCarpeta);

// The checks on the running system.
bool rutaEnRed(const QString& ruta);
// Mount point of the file system holding the path; for "//server/share/x"
// it is "//server/share". No trailing separator except for "/".
QString puntoDeMontaje(const QString& ruta);
// letrasDeDiscos over this system's mounts (/sys/class/block tells removable).
QMap<QChar, QString> discosFijos();
// Every mount point of this system.
QStringList puntosDeMontaje();

}  // namespace qv
