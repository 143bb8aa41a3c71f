#include "platform/Plataforma.h"

#include "platform/linux/PlataformaLinux.h"
#include "platform/simulada/PlataformaSimulada.h"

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

std::unique_ptr<Plataforma> crearPlataforma(const QString& carpetaPrograma) {
    if (qEnvironmentVariable("QV_PLATAFORMA") == QLatin1String("simulada")) {
        QString diario = qEnvironmentVariable("QV_DIARIO");
        if (diario.isEmpty())
            diario = QDir(carpetaPrograma).filePath(QStringLiteral("diario.log"));
        return std::make_unique<PlataformaSimulada>(diario);
    }
    return std::make_unique<PlataformaLinux>();
}

}  // namespace qv
