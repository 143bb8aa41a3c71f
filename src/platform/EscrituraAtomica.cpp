/*
 * Writes the whole buffer through QSaveFile so the target changes only on a successful commit.
 */
#include "platform/EscrituraAtomica.h"

#include <QFile>
#include <QSaveFile>

namespace qv {

bool escribirAtomico(const QString& ruta, const QByteArray& datos,
                     std::optional<QFileDevice::Permissions> permisosSiNuevo) {
    // This is checked before QSaveFile opens, so the permissions apply only to a file this call
    // creates.
    const bool nuevo = !QFile::exists(ruta);
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (nuevo && permisosSiNuevo)
        f.setPermissions(*permisosSiNuevo);
    if (f.write(datos) != datos.size()) {
        // Discards the partial temporary file and leaves the existing file untouched.
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace qv
