#include "screens/NavegadorPublicidad.h"

#include "base/Utilidades.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::StringLiterals;

namespace qv {

QWidget* crearNavegadorPublicidad(QWidget* padre, const QString& archivo, bool redPermitida) {
    using Crear = QWidget* (*)(QWidget*, const QString&, bool);
    // Loaded once and kept for the life of the program: the engine does not
    // come apart cleanly once started. Only from the client's own folder
    // (out of the account's reach on a prepared PC) or the package's.
    static const Crear crear = []() -> Crear {
        QString motivo;
        for (const QString& carpeta : {QCoreApplication::applicationDirPath(), u"/usr/lib/qvcyber"_s}) {
            const QString ruta = carpeta + u'/' + QString::fromLatin1(kModuloNavegador);
            if (!QFileInfo::exists(ruta))
                continue;
            QLibrary modulo(ruta);
            if (!modulo.load()) {
                motivo = modulo.errorString();
                continue;
            }
            if (auto f = reinterpret_cast<Crear>(modulo.resolve(kSimboloNavegador)))
                return f;
            motivo = modulo.errorString();
        }
        RegistrarEnLog(motivo.isEmpty()
                           ? u"No se encuentra el navegador de la publicidad (%1): la página queda en negro."_s.arg(
                                 QString::fromLatin1(kModuloNavegador))
                           : u"No se pudo cargar el navegador de la publicidad: %1"_s.arg(motivo));
        return nullptr;
    }();
    return crear ? crear(padre, archivo, redPermitida) : nullptr;
}

}  // namespace qv
