#include "platform/Plataforma.h"

#include <QDir>
#include <QStandardPaths>

namespace qv {

QString carpetaRegistro() {
    const QString elegida = qEnvironmentVariable("QV_REGISTRO");
    if (!elegida.isEmpty())
        return elegida;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("QVCyber/registro"));
}

QString carpetaRegistroMaquina() {
    const QString elegida = qEnvironmentVariable("QV_REGISTRO");
    return elegida.isEmpty() ? QStringLiteral("/var/lib/QVCyber/registro") : elegida;
}

}  // namespace qv
