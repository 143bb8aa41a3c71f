#pragma once
// The time rows are stamped with: the platform clock of the application
// base when there is one, the system's otherwise (the installer has none).
#include <QDateTime>

namespace qv {

class TAplicacionBase;
QDateTime Ahora(TAplicacionBase* app);

}  // namespace qv
