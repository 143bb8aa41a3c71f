#pragma once
// Where the paths of an older Windows installation lead on this PC. A path
// that begins with a known Windows prefix (a drive "C:" or a folder such as
// "C:\Zovarovezi", any case) is rewritten under the local folder given for
// it, the longest prefix first; its backslashes become separators and each
// further name is matched to what exists here ignoring case, as Windows
// did. Other paths (Linux ones, or a drive without a mapping) are left as
// they are.
#include <QList>
#include <QPair>
#include <QString>

namespace qv {

class MapaRutas {
public:
    void anadir(const QString& prefijoWindows, const QString& carpetaLocal);
    QString traducir(const QString& ruta) const;
    bool vacio() const { return prefijos_.isEmpty(); }

    // "X:" or "X:\..." or "X:/...".
    static bool esRutaWindows(const QString& ruta);

private:
    QList<QPair<QString, QString>> prefijos_;
};

}  // namespace qv
