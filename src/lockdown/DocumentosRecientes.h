#pragma once
// The lists of what the last customer opened, which the next one must not
// see: GTK's recent files (recently-used.xbel, and the older file of the
// same name in the home), KDE's recent documents, the file dialogs' history
// (Qt's and KDE's) and the run dialogs' history (XFCE's application finder;
// GNOME's and MATE's through the desktop settings). The places the user
// bookmarked (user-places.xbel, GTK's bookmarks) are not history and stay.
#include <QString>

namespace qv {

class Ajustes;
struct TCarpetasUsuario;

class TDocumentosRecientes {
public:
    // Empties every list it finds; returns whether each went.
    static bool Borrar(const TCarpetasUsuario& carpetas, Ajustes& ajustes);
};

}  // namespace qv
