#include "db/MarcaCierre.h"

#include "db/ArchivosDiario.h"
#include "platform/ArchivoSeguro.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#else
#include <QDateTime>
#include <QTimeZone>
#endif

using namespace Qt::StringLiterals;

namespace qv {

TMarcaCierre::TMarcaCierre(QString rutaBD) : rutaBD_(std::move(rutaBD)), ruta_(RutaPara(rutaBD_)) {}

QString TMarcaCierre::RutaPara(const QString& rutaBD) { return rutaBD + u"-cerrada"_s; }

QByteArray TMarcaCierre::huella() const {
#ifdef Q_OS_UNIX
    // The inode tells a file renamed over the database (a compaction, a
    // restored copy) from the one that was closed, whatever its times.
    struct stat s {};
    if (::stat(QFile::encodeName(rutaBD_).constData(), &s) != 0 || !S_ISREG(s.st_mode))
        return {};
    return QByteArray::number(qulonglong(s.st_dev)) + ' ' + QByteArray::number(qulonglong(s.st_ino)) + ' ' +
           QByteArray::number(qlonglong(s.st_size)) + ' ' + QByteArray::number(qlonglong(s.st_mtim.tv_sec)) +
           '.' + QByteArray::number(qlonglong(s.st_mtim.tv_nsec)) + '\n';
#else
    const QFileInfo f(rutaBD_);
    if (!f.isFile())
        return {};
    return QByteArray::number(f.size()) + ' ' +
           QByteArray::number(f.lastModified(QTimeZone::UTC).toMSecsSinceEpoch()) + '\n';
#endif
}

bool TMarcaCierre::Retirar() {
    QByteArray leida;
    {
        QFile f(ruta_);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        leida = f.read(256);
    }
    const QByteArray actual = huella();
    bool limpia = !actual.isEmpty() && leida == actual;
    for (const QString& d : ArchivosDiario(rutaBD_))
        if (QFileInfo(d).size() > 0)
            limpia = false;
    // Durably gone before the engine writes: a power cut later in this run
    // must not find the marker of the previous close still in place.
    if (!QFile::remove(ruta_) && QFileInfo::exists(ruta_))
        return false;
    SincronizarCarpeta(QFileInfo(ruta_).absolutePath());
    return limpia;
}

bool TMarcaCierre::Poner() {
    const QByteArray h = huella();
    if (h.isEmpty())
        return false;
    // Through a flushed temporary file: a marker cut short by a power cut
    // would not match and only costs a check, but a complete one must not
    // appear before the close it describes is on the disk.
    const QString temporal = ruta_ + u".tmp"_s;
    {
        QFile f(temporal);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) ||
            f.write(h) != h.size()) {
            f.close();
            QFile::remove(temporal);
            return false;
        }
    }
    if (!SincronizarArchivo(temporal) || !ReemplazarArchivo(temporal, ruta_)) {
        QFile::remove(temporal);
        return false;
    }
    return true;
}

}  // namespace qv
