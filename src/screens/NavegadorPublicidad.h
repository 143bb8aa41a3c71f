#pragma once
// The browser engine of the advertising page, kept to local files by
// PeticionPublicidadPermitida. nullptr where the build has no engine.
#include <QString>

class QWidget;

namespace qv {

QWidget* CrearNavegadorPublicidad(QWidget* padre, const QString& archivo, bool redPermitida);

}  // namespace qv
