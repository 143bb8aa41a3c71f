/*
 * Maps old Windows paths to local ones. anadir stores each prefix in a normalized form and keeps
 * the list sorted longest first. traducir normalizes a drive-letter path the same way and takes
 * the first prefix that matches on a whole component. It then rebuilds the rest under the local
 * folder through resolver, which repairs letter case only as far as the folders really exist.
 */
#include "db/MapaRutas.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// "c:\a\\b\" and "C:/a/b" compare alike.
QString normalizar(QString ruta) {
    ruta.replace(u'/', u'\\');
    // One pass can leave pairs behind: three backslashes become two, then one.
    while (ruta.contains(u"\\\\"_s))
        ruta.replace(u"\\\\"_s, u"\\"_s);
    // A root such as "C:\" becomes "C:", so a drive prefix and a drive path compare alike.
    while (ruta.endsWith(u'\\'))
        ruta.chop(1);
    return ruta;
}

// Appends each name to carpeta, taking the entry that exists with another
// case when the name as written does not.
QString resolver(QString carpeta, const QStringList& nombres) {
    bool existe = QFileInfo(carpeta).isDir();
    for (const QString& n : nombres) {
        QString elegido = n;
        // A case-insensitive lookup happens only while the folder built so far exists; after the
        // first miss, the remaining names are appended as written.
        if (existe && !QFileInfo::exists(QDir(carpeta).filePath(n))) {
            const QStringList entradas =
                QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            const auto i = std::find_if(entradas.cbegin(), entradas.cend(),
                                        [&n](const QString& e) { return e.compare(n, Qt::CaseInsensitive) == 0; });
            if (i != entradas.cend())
                elegido = *i;
        }
        carpeta = QDir(carpeta).filePath(elegido);
        existe = existe && QFileInfo(carpeta).isDir();
    }
    return carpeta;
}

}  // namespace

bool MapaRutas::esRutaWindows(const QString& ruta) {
    // Only an ASCII letter followed by a colon counts as a drive.
    return ruta.size() >= 2 && ruta.at(0).isLetter() && ruta.at(0).unicode() < 128 && ruta.at(1) == u':' &&
           (ruta.size() == 2 || ruta.at(2) == u'\\' || ruta.at(2) == u'/');
}

void MapaRutas::anadir(const QString& prefijoWindows, const QString& carpetaLocal) {
    // Only the Windows side is normalized; the local folder is used as given.
    prefijos_.append({normalizar(prefijoWindows), carpetaLocal});
    // Longest first: "C:\Zovarovezi" wins over "C:".
    std::stable_sort(prefijos_.begin(), prefijos_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

QString MapaRutas::traducir(const QString& ruta) const {
    if (!esRutaWindows(ruta))
        return ruta;
    const QString n = normalizar(ruta);
    for (const auto& [prefijo, local] : prefijos_) {
        const bool coincide = n.compare(prefijo, Qt::CaseInsensitive) == 0 ||
                              (n.startsWith(prefijo, Qt::CaseInsensitive) && n.at(prefijo.size()) == u'\\');
        if (!coincide)
            continue;
        return resolver(local, n.mid(prefijo.size()).split(u'\\', Qt::SkipEmptyParts));
    }
    // A drive path with no matching prefix comes back exactly as given, not normalized.
    return ruta;
}

}  // namespace qv
