/*
 * Converts between the show modes and the words used for them, and reads the mode handed to this
 * process through its environment.
 */
#include "platform/ModoMostrar.h"

#include <QByteArray>

namespace qv {

QString nombreModo(ModoMostrar modo) {
    switch (modo) {
        case ModoMostrar::Normal:
            return QStringLiteral("normal");
        case ModoMostrar::Minimizado:
            return QStringLiteral("minimizado");
        case ModoMostrar::Maximizado:
            return QStringLiteral("maximizado");
        case ModoMostrar::Oculto:
            return QStringLiteral("oculto");
    }
    // Reached only for a value outside the enumerators, which yields an empty name.
    return {};
}

ModoMostrar modoDeNombre(const QString& nombre) {
    // Normal is left out of the search because it is the answer for any unmatched word anyway.
    for (ModoMostrar m : {ModoMostrar::Minimizado, ModoMostrar::Maximizado, ModoMostrar::Oculto})
        if (nombre == nombreModo(m))
            return m;
    return ModoMostrar::Normal;
}

ModoMostrar TomarModoMostrar() {
    const ModoMostrar modo = modoDeNombre(qEnvironmentVariable(kVariableModoMostrar));
    // Because the variable is removed after the first read, a second call returns Normal.
    qunsetenv(kVariableModoMostrar);
    return modo;
}

}  // namespace qv
