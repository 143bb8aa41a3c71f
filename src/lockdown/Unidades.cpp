/*
 * Keeps a map from letter to disk root plus the list of mount points, either read from the
 * platform or given directly, and finds which letter's disk holds a path.
 */
#include "lockdown/Unidades.h"

#include "platform/Archivos.h"

#include <QDir>

namespace qv {

TUnidades::TUnidades(Archivos& archivos) : archivos_(&archivos) { Actualizar(); }

TUnidades::TUnidades(QMap<QChar, QString> raices, QStringList montajes)
    : raices_(std::move(raices)), montajes_(std::move(montajes)) {}

void TUnidades::Actualizar() {
    // When built from given maps there is no platform to read, so the maps stay as they were
    // given.
    if (!archivos_)
        return;
    raices_ = archivos_->unidadesFijas();
    montajes_ = archivos_->puntosDeMontaje();
}

QChar TUnidades::LetraDe(const QString& ruta) const {
    if (ruta.size() >= 2 && ruta[1] == u':' && ruta[0].isLetter() && ruta[0].unicode() < 128)
        return ruta[0].toUpper();
    if (ruta.isEmpty())
        return {};
    const QString limpia = QDir::cleanPath(ruta);
    QChar mejor;
    qsizetype largo = -1;
    // Example: with C at "/" and D at "/mnt/datos", "/mnt/datos/a" gives D because its root is
    // longer, while "/mnt/datosx" and "/home" give C. The root "/" is tested separately because
    // "/" plus "/" would never match.
    for (auto it = raices_.cbegin(); it != raices_.cend(); ++it) {
        const QString raiz = QDir::cleanPath(it.value());
        const bool dentro = raiz == u"/" ? limpia.startsWith(u'/') : limpia == raiz || limpia.startsWith(raiz + u'/');
        if (dentro && raiz.size() > largo) {
            mejor = it.key();
            largo = raiz.size();
        }
    }
    return mejor;
}

}  // namespace qv
