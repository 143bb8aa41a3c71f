#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace qv {

// Replaces the file with the bytes at once, or leaves it as it was. The
// write goes out unbuffered and its length is checked before the commit:
// QSaveFile would otherwise commit a short file when its final flush fails
// (a full disk, a file size limit).
bool escribirAtomico(const QString& ruta, const QByteArray& datos,
                     std::optional<QFileDevice::Permissions> permisosSiNuevo = std::nullopt);

}  // namespace qv
