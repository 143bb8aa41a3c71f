/*
 * Builds the names of a database's journal and lock files by suffix and deletes them, reporting
 * failure only for a file that exists but could not be removed.
 */
#include "db/ArchivosDiario.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

QStringList ArchivosDiario(const QString& rutaBD) {
    return {rutaBD + u"-wal"_s, rutaBD + u"-shm"_s, rutaBD + u"-journal"_s};
}

bool BorrarArchivosDiario(const QString& rutaBD) {
    bool ok = true;
    for (const QString& f : ArchivosDiario(rutaBD))
        if (QFileInfo::exists(f) && !QFile::remove(f))
            ok = false;
    return ok;
}

void BorrarBaseTemporal(const QString& rutaBD) {
    // The main file goes first; its journal files are removed even when it was already absent.
    QFile::remove(rutaBD);
    BorrarArchivosDiario(rutaBD);
}

}  // namespace qv
