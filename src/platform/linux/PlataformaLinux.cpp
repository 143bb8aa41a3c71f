#include "platform/linux/PlataformaLinux.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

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

// A client the guardian started (told where to report, and running with the
// client group) starts with the session through the system-wide entry that
// the set-up writes; an entry in the account's home would only be the
// account's to change.
QString carpetaAutoinicio() {
    if (!qEnvironmentVariableIsEmpty("QV_GUARDIAN") && ::getegid() != ::getgid())
        return {};
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

}  // namespace

PlataformaLinux::PlataformaLinux()
    : registro_(carpetaRegistro(), carpetaRegistroMaquina(), carpetaAutoinicio(), lanzadorAutoinicio()),
      ventanas_(x_),
      entrada_(x_),
      pantalla_(x_) {}

}  // namespace qv
