#include "screens/NavegadorPublicidad.h"

#include "base/Modulo.h"
#include "base/Utilidades.h"

using namespace Qt::StringLiterals;

namespace qv {

QWidget* crearNavegadorPublicidad(QWidget* padre, const QString& archivo, bool redPermitida) {
    using Crear = QWidget* (*)(QWidget*, const QString&, bool);
    // Loaded once and kept for the life of the program: the engine does not
    // come apart cleanly once started.
    static const Crear crear = []() -> Crear {
        QString motivo;
        if (auto f = reinterpret_cast<Crear>(ResolverModulo(kModuloNavegador, kSimboloNavegador, motivo)))
            return f;
        RegistrarEnLog(motivo.isEmpty()
                           ? u"No se encuentra el navegador de la publicidad (%1): la página queda en negro."_s.arg(
                                 QString::fromLatin1(kModuloNavegador))
                           : u"No se pudo cargar el navegador de la publicidad: %1"_s.arg(motivo));
        return nullptr;
    }();
    return crear ? crear(padre, archivo, redPermitida) : nullptr;
}

}  // namespace qv
