#include "base/UAppVersion.h"

#include <QStringList>

#include <algorithm>

namespace qv {

TAppVersion::TAppVersion()
    : TAppVersion(QV_VERSION_MAYOR, QV_VERSION_MENOR, QV_VERSION_REVISION, QV_VERSION_COMPILACION) {}

TAppVersion::TAppVersion(unsigned mayor, unsigned menor, unsigned revision, unsigned compilacion)
    : partes_{mayor, menor, revision, compilacion} {
    // Built once: every state report to the server and every command's
    // lookup asks for one of them.
    for (int puntos = 0; puntos < 2; ++puntos) {
        QStringList numeros;
        for (int n = 1; n <= 4; ++n) {
            numeros << QString::number(partes_[n - 1]);
            textos_[puntos][n] = numeros.join(puntos ? QStringLiteral(".") : QString());
        }
    }
}

QString TAppVersion::Texto(int n, bool conPuntos) const { return textos_[conPuntos ? 1 : 0][std::clamp(n, 0, 4)]; }

}  // namespace qv
