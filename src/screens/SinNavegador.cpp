// A build without Qt WebEngine: the advertising page stays black.
#include "screens/NavegadorPublicidad.h"

namespace qv {

QWidget* crearNavegadorPublicidad(QWidget*, const QString&, bool) { return nullptr; }

}  // namespace qv
