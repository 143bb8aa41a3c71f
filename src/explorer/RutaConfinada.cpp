/*
 * Turns a typed or stored path into the folder as the file system spells it, and tests whether a
 * path resolves inside a canonical root. CarpetaReal tries the path as it stands, then walks down
 * from the root part by part, matching names exactly first and otherwise in any letter case.
 * DentroDeRaiz compares canonical paths by prefix.
 */
#include "explorer/RutaConfinada.h"

#include <QDir>
#include <QFileInfo>

namespace qv::explorador {

QString CarpetaReal(const QString& ruta) {
    const QString limpia = QDir::cleanPath(QDir::fromNativeSeparators(ruta.trimmed()));
    if (limpia.isEmpty())
        return {};
    QFileInfo exacta(limpia);
    if (exacta.isDir())
        return exacta.canonicalFilePath();

    // Walk down from the root, matching each part in any letter case.
    const QString absoluta = QFileInfo(limpia).absoluteFilePath();
    const QStringList partes = absoluta.split(u'/', Qt::SkipEmptyParts);
    QDir actual = QDir::root();
    for (const QString& parte : partes) {
        if (actual.exists(parte) && QFileInfo(actual.filePath(parte)).isDir()) {
            actual.setPath(actual.filePath(parte));
            continue;
        }
        QString hallada;
        // The list is sorted by name and includes hidden folders, so when several names differ
        // only in case, the first in that order wins.
        const QStringList hijas = actual.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& h : hijas) {
            if (h.compare(parte, Qt::CaseInsensitive) == 0) {
                hallada = h;
                break;
            }
        }
        if (hallada.isEmpty())
            return {};
        actual.setPath(actual.filePath(hallada));
    }
    return QFileInfo(actual.path()).canonicalFilePath();
}

bool DentroDeRaiz(const QString& raiz, const QString& ruta) {
    if (raiz.isEmpty())
        return false;
    const QString real = QFileInfo(ruta).canonicalFilePath();
    if (real.isEmpty())
        return false;
    if (real == raiz)
        return true;
    // The added slash keeps the root /data/a from accepting /data/ab: the prefix becomes /data/a/.
    const QString prefijo = raiz.endsWith(u'/') ? raiz : raiz + u'/';
    return real.startsWith(prefijo);
}

}  // namespace qv::explorador
