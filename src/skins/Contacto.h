#pragma once
// The software supplier's contact items shown on the lock screen and the
// menu. Kept here, in one place, so that a rebrand touches one file.
#include <QString>

namespace qv::contacto {

inline const QString kWeb = QStringLiteral("www.qvcyber.es");
inline const QString kCorreo = QStringLiteral("soporte@qvcyber.es");
inline const QString kTelefono = QStringLiteral("900 102 030");

// Four spaces between the items on the lock screen, eight on the menu.
inline QString LineaBloqueo() { return kWeb + QStringLiteral("    ") + kCorreo + QStringLiteral("    ") + kTelefono; }
inline QString LineaSeleccion() { return kWeb + QStringLiteral("        ") + kTelefono; }

}  // namespace qv::contacto
