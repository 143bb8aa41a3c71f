#include "base/UAppVersion.h"

#include <QStringList>

namespace qv {

TAppVersion::TAppVersion()
    : TAppVersion(QV_VERSION_MAYOR, QV_VERSION_MENOR, QV_VERSION_REVISION, QV_VERSION_COMPILACION) {}

TAppVersion::TAppVersion(unsigned mayor, unsigned menor, unsigned revision, unsigned compilacion)
    : partes_{mayor, menor, revision, compilacion} {}

QString TAppVersion::Texto(int n, bool conPuntos) const {
    QStringList numeros;
    for (int i = 0; i < n && i < 4; ++i)
        numeros << QString::number(partes_[i]);
    return numeros.join(conPuntos ? QStringLiteral(".") : QString());
}

}  // namespace qv
