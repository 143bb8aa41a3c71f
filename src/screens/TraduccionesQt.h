#pragma once
// Qt's own texts (the file dialog's "Buscar en", the standard buttons'
// "Aceptar" and "Cancelar") in Spanish like the rest of the programs,
// whatever the language of the desktop they run on.
class QCoreApplication;

namespace qv {

// Installs Qt's Spanish translations on the application; false when the
// system has none (Debian ships them in qt6-translations-l10n), and Qt then
// speaks English.
bool CargarTraduccionesQt(QCoreApplication& app);

}  // namespace qv
