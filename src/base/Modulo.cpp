/*
 * Finds an exported function in a plug-in library by trying the program's own folder first and
 * then the package folder, and returns the first symbol that resolves.
 */
#include "base/Modulo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace qv {

QFunctionPointer ResolverModulo(const char* archivo, const char* simbolo, QString& motivo) {
    motivo.clear();
    // The program's folder is known only once an application object exists; without one, only the
    // package folder is searched.
    QStringList carpetas{u"/usr/lib/qvcyber"_s};
    if (QCoreApplication::instance())
        carpetas.prepend(QCoreApplication::applicationDirPath());
    for (const QString& carpeta : std::as_const(carpetas)) {
        const QString ruta = carpeta + u'/' + QString::fromLatin1(archivo);
        if (!QFileInfo::exists(ruta))
            continue;
        QLibrary modulo(ruta);
        if (!modulo.load()) {
            motivo = modulo.errorString();
            continue;
        }
        if (const QFunctionPointer f = modulo.resolve(simbolo))
            return f;
        motivo = modulo.errorString();
    }
    return nullptr;
}

}  // namespace qv
