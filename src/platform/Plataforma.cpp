#include "platform/Plataforma.h"

#include <QDir>
#include <QStandardPaths>

namespace qv {

QString carpetaRegistro() {
    const QString elegida = qEnvironmentVariable("QV_REGISTRO");
    if (!elegida.isEmpty())
        return elegida;
    // A client started by the guardian keeps its user store in its own
    // folder, out of the desktop account's reach.
    const QString propia = qEnvironmentVariable("QV_REGISTRO_USUARIO");
    if (!propia.isEmpty())
        return propia;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("QVCyber/registro"));
}

QString carpetaRegistroMaquina() {
    const QString elegida = qEnvironmentVariable("QV_REGISTRO");
    return elegida.isEmpty() ? QStringLiteral("/var/lib/QVCyber/registro") : elegida;
}

}  // namespace qv
