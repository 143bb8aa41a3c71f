#include "lockdown/DocumentosRecientes.h"

#include "lockdown/CarpetasUsuario.h"
#include "lockdown/IniEscritorio.h"
#include "platform/Ajustes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

bool quitar(const QString& ruta) {
    const QFileInfo i(ruta);
    // A link is removed, never followed: the list is the user's, its target
    // may be anything.
    if (!i.exists() && !i.isSymLink())
        return true;
    if (i.isDir() && !i.isSymLink())
        return QDir(ruta).removeRecursively();
    return QFile::remove(ruta);
}

// The folder stays (the desktop watches it); what it holds goes.
bool vaciar(const QString& carpeta) {
    QDir d(carpeta);
    if (!d.exists())
        return true;
    bool ok = true;
    for (const QString& n : d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        ok = quitar(d.filePath(n)) && ok;
    return ok;
}

}  // namespace

bool TDocumentosRecientes::Borrar(const TCarpetasUsuario& c, Ajustes& ajustes) {
    const QDir home(c.home), datos(c.datos), config(c.configuracion);
    bool ok = true;
    ok = quitar(datos.filePath(u"recently-used.xbel"_s)) && ok;
    ok = quitar(home.filePath(u".recently-used.xbel"_s)) && ok;
    ok = quitar(home.filePath(u".recently-used"_s)) && ok;
    ok = vaciar(datos.filePath(u"RecentDocuments"_s)) && ok;
    const QString kdeglobals = config.filePath(u"kdeglobals"_s);
    for (const QString& clave : {u"Recent Files"_s, u"Recent URLs"_s})
        ok = TIniEscritorio::Borrar(kdeglobals, u"KFileDialog Settings"_s, clave) && ok;
    const QString qt = config.filePath(u"QtProject.conf"_s);
    for (const QString& clave : {u"history"_s, u"lastVisited"_s})
        ok = TIniEscritorio::Borrar(qt, u"FileDialog"_s, clave) && ok;
    ok = quitar(home.filePath(u".cache/xfce4/xfce4-appfinder/history"_s)) && ok;
    // The run dialogs of GNOME and MATE keep theirs in dconf; a desktop that
    // is not installed has none.
    const Ajuste ejecutar[] = {
        {Ajuste::Almacen::Dconf, u"org.gnome.shell"_s, u"command-history"_s, u"/org/gnome/shell/command-history"_s},
        {Ajuste::Almacen::Dconf, u"org.mate.panel"_s, u"history-mate-run-dialog"_s,
         u"/org/mate/panel/general/history-mate-run-dialog"_s},
    };
    for (const Ajuste& a : ejecutar) {
        const ValorAjuste v = ajustes.leer(a);
        if (v.disponible && v.propio)
            ok = ajustes.borrar(a) && ok;
    }
    return ok;
}

}  // namespace qv
