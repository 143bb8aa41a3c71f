#include "platform/linux/PlataformaLinux.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qv {

namespace {

// What the autostart entry runs in place of the program. Under its user unit
// the unit names the launcher; the client of a prepared account's folder
// started any other way (by hand, before the unit existed) names the
// package's launcher as well, so that the next login is supervised again.
QString lanzadorAutoinicio() {
    const QString elegido = qEnvironmentVariable("QV_AUTOINICIO");
    if (!elegido.isEmpty())
        return elegido;
    const QString paquete = QStringLiteral("/usr/lib/qvcyber/qvterminales-sesion");
    const QString carpetaPreparada = QDir::home().filePath(QStringLiteral("QVTerminales/qvterminales"));
    return QFileInfo::exists(paquete) && QCoreApplication::applicationFilePath() == carpetaPreparada ? paquete
                                                                                                     : QString();
}

}  // namespace

PlataformaLinux::PlataformaLinux()
    : registro_(carpetaRegistro(), carpetaRegistroMaquina(),
                QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                    .filePath(QStringLiteral("autostart")),
                lanzadorAutoinicio()),
      ventanas_(x_),
      entrada_(x_),
      pantalla_(x_) {}

}  // namespace qv
