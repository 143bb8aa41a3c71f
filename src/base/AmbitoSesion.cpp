/*
 * Classifies a process by its control-group path relative to the client's. TAmbitoSesion::De
 * checks four things in order: the client's own subtree, the client's session scope, whether there
 * is any user-manager unit, and whether the leaf below that unit is a scope other than init.scope.
 * The free functions parse the text of /proc/<pid>/cgroup and answer narrower questions with the
 * same path helpers.
 */
#include "base/AmbitoSesion.h"

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// The index of the manager's unit among the parts, -1 when there is none.
qsizetype gestorEn(const QStringList& partes) {
    for (qsizetype i = partes.size() - 1; i >= 0; --i)
        if (partes[i].startsWith(u"user@"_s) && partes[i].endsWith(u".service"_s))
            return i;
    return -1;
}

bool esAplicacion(const QStringList& partes, qsizetype gestor) {
    const QString& hoja = partes.last();
    // With gestor 2, the five parts above give true. A path that ends at the manager unit itself
    // has size gestor+1 and counts as a service.
    return partes.size() > gestor + 1 && hoja.endsWith(u".scope"_s) && hoja != u"init.scope"_s;
}

}  // namespace

TAmbitoSesion::TAmbitoSesion(QString grupoPropio, QString idSesion)
    : grupoPropio_(std::move(grupoPropio)), sesion_(std::move(idSesion)) {}

// An empty or relative path, or the bare root "/", means the groups tell nothing.
bool TAmbitoSesion::Conocido() const { return grupoPropio_.startsWith(u'/') && grupoPropio_ != u"/"_s; }

Ambito TAmbitoSesion::De(const QString& grupo) const {
    if (!Conocido() || !grupo.startsWith(u'/'))
        return Ambito::Desconocido;
    // Appending '/' keeps a sibling such as "/a/bc" from matching the own group "/a/b".
    if (grupo == grupoPropio_ || grupo.startsWith(grupoPropio_ + u'/'))
        return Ambito::Cliente;
    const QStringList partes = grupo.split(u'/', Qt::SkipEmptyParts);
    // The client's session scope is accepted at any depth of the path.
    if (!sesion_.isEmpty() && partes.contains(u"session-%1.scope"_s.arg(sesion_)))
        return Ambito::Cliente;
    const qsizetype gestor = gestorEn(partes);
    if (gestor < 0)
        return Ambito::Fuera;
    return esAplicacion(partes, gestor) ? Ambito::Cliente : Ambito::Servicio;
}

QString GrupoDeControl(const QByteArray& texto) {
    QByteArray unificado, systemd;
    // Each line reads "hierarchy:controllers:path". For "1:name=systemd:/user.slice/x", i is 1 and
    // i+14 skips the 14 characters of ":name=systemd:". The test i > 0 needs a hierarchy field
    // before the marker.
    for (const QByteArray& linea : texto.split('\n')) {
        if (linea.startsWith("0::"))
            unificado = linea.mid(3);
        else if (const qsizetype i = linea.indexOf(":name=systemd:"); i > 0)
            systemd = linea.mid(i + 14);
    }
    // The named systemd hierarchy is used only when the unified one is absent or only the root,
    // and only when it holds a real path.
    if ((unificado.isEmpty() || unificado == "/") && systemd.startsWith('/') && systemd != "/")
        return QString::fromUtf8(systemd);
    return QString::fromUtf8(unificado);
}

bool EsServicioDeUsuario(const QString& grupo) {
    const QStringList partes = grupo.split(u'/', Qt::SkipEmptyParts);
    const qsizetype gestor = gestorEn(partes);
    return gestor >= 0 && !esAplicacion(partes, gestor);
}

bool EsOtraSesion(const QString& grupo, const QString& idSesion) {
    const QStringList partes = grupo.split(u'/', Qt::SkipEmptyParts);
    // Only a scope directly at the third level counts.
    // "user.slice/user-1000.slice/session-4.scope" is another session when idSesion is "2", and
    // the client's own when it is "4".
    return partes.size() >= 3 && partes[0] == u"user.slice"_s && partes[1].startsWith(u"user-"_s) &&
           partes[2].startsWith(u"session-"_s) && partes[2].endsWith(u".scope"_s) &&
           partes[2] != u"session-%1.scope"_s.arg(idSesion);
}

const QStringList& TerminalesConocidos() {
    // The list is built once, on first call, and every caller gets the same object by reference.
    static const QStringList lista = {
        u"gnome-terminal*"_s, u"xfce4-terminal"_s, u"mate-terminal*"_s, u"konsole"_s,     u"qterminal"_s,
        u"lxterminal"_s,      u"tilix"_s,          u"terminator"_s,     u"xterm"_s,       u"uxterm"_s,
        u"lxterm"_s,          u"*rxvt*"_s,         u"kitty"_s,          u"alacritty"_s,   u"sakura"_s,
        u"terminology"_s,     u"guake"_s,          u"tilda"_s,          u"yakuake"_s,     u"foot"_s,
        u"wezterm*"_s,        u"kgx"_s,            u"ptyxis*"_s,        u"st"_s,          u"eterm"_s,
        u"cool-retro-term"_s, u"deepin-terminal"_s, u"x-terminal-emulator"_s};
    return lista;
}

const QStringList& LanzadoresDocumentos() {
    static const QStringList lista = {u"xdg-open"_s, u"gio"_s,        u"gvfs-open"_s,  u"exo-open"_s,
                                      u"kde-open"_s, u"kde-open5"_s,  u"kioclient"_s,  u"kioclient5"_s,
                                      u"mimeopen"_s, u"sensible-browser"_s};
    return lista;
}

}  // namespace qv
