// The one place that knows both platforms: the programs pick one at start.
#include "platform/Plataforma.h"

#include "platform/linux/PlataformaLinux.h"
#include "platform/simulada/PlataformaSimulada.h"

#include <QDir>

namespace qv {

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
