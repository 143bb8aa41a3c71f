#pragma once
// The browser engine of the advertising page, kept to local files by
// peticionPublicidadPermitida. nullptr where the build has no engine.
#include <QString>

class QWidget;

namespace qv {

QWidget* crearNavegadorPublicidad(QWidget* padre, const QString& archivo, bool redPermitida);

}  // namespace qv
