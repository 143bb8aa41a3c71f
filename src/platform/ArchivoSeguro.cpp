/*
 * Makes file replacement survive a power cut by building a whole new file beside the target,
 * flushing its data and only then renaming it over the target. After the rename, the holding
 * folder is flushed so the new entry is durable. CopiarArchivoSeguro chains these steps in order:
 * copy, flush, rename, flush folder. It removes its temporary file on any failure after the copy.
 */
#include "platform/ArchivoSeguro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// On Windows the wide string keeps every character of the path; elsewhere encodeName gives the
// byte form the file system expects.
std::filesystem::path rutaNativa(const QString& ruta) {
#ifdef Q_OS_WIN
    return std::filesystem::path(ruta.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(ruta).toStdString());
#endif
}

}  // namespace

void SincronizarCarpeta(const QString& carpeta) {
#ifdef Q_OS_UNIX
    // A rename is durable only once the folder that holds the entry is flushed.
    const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(carpeta);
#endif
}

bool SincronizarArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadWrite))
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(f.handle()) == 0;
#else
    return f.flush();
#endif
}

bool ReemplazarArchivo(const QString& origen, const QString& destino) {
    std::error_code ec;
    std::filesystem::rename(rutaNativa(origen), rutaNativa(destino), ec);
    if (ec)
        return false;
    // The folder is flushed only after a successful rename, which is the step that changes its
    // entries.
    SincronizarCarpeta(QFileInfo(destino).absolutePath());
    return true;
}

bool CopiarArchivoSeguro(const QString& origen, const QString& destino) {
    const QString temporal = destino + u".tmp"_s;
    // A leftover temporary file from an earlier failed run is removed first, since QFile::copy
    // refuses to overwrite an existing file.
    QFile::remove(temporal);
    if (!QFile::copy(origen, temporal))
        return false;
    // The mode is set before the rename, so destino never appears with the temporary file's
    // default permissions.
    QFile::setPermissions(temporal, QFile::permissions(origen));
    if (!SincronizarArchivo(temporal) || !ReemplazarArchivo(temporal, destino)) {
        QFile::remove(temporal);
        return false;
    }
    return true;
}

}  // namespace qv
