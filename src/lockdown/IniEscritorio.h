#pragma once
// One key of a desktop's own ini-style file (KDE's kdeglobals, GTK 2's file
// chooser, Qt's dialog history), changed in place: every other line, comment
// and group stays as it was. A key is matched by its name before any
// "[$e]"-style marker KDE adds. Files of a desktop that is not installed are
// written all the same: they only take effect if it ever runs.
#include <QString>
#include <optional>

namespace qv {

class TIniEscritorio {
public:
    // The key's text after "="; none when the file, group or key is missing.
    static std::optional<QString> Leer(const QString& archivo, const QString& grupo, const QString& clave);
    // Sets the key, adding the group (and the file, and its folder) when missing.
    static bool Escribir(const QString& archivo, const QString& grupo, const QString& clave, const QString& valor);
    // Removes the key; a group left empty goes, and so does a file left empty.
    static bool Borrar(const QString& archivo, const QString& grupo, const QString& clave);
};

}  // namespace qv
