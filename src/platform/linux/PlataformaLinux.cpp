#include "platform/linux/PlataformaLinux.h"

#include <QDir>
#include <QStandardPaths>

namespace qv {

PlataformaLinux::PlataformaLinux()
    : registro_(carpetaRegistro(), carpetaRegistroMaquina(),
                QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                    .filePath(QStringLiteral("autostart")),
                qEnvironmentVariable("QV_AUTOINICIO")),
      ventanas_(x_),
      entrada_(x_),
      pantalla_(x_) {}

}  // namespace qv
