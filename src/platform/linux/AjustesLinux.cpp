#include "platform/linux/AjustesLinux.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// The tools answer in milliseconds; one that hangs (a bus gone) must not
// hold the lock's sequence for long.
constexpr int kEsperaMs = 5000;
}  // namespace

QStringList AjustesLinux::ordenLeer(const Ajuste& a, bool conDconf) {
    if (a.almacen == Ajuste::Almacen::Xfconf)
        return {u"xfconf-query"_s, u"-c"_s, a.esquema, u"-p"_s, a.clave};
    if (conDconf)
        return {u"dconf"_s, u"read"_s, a.ruta};
    return {u"gsettings"_s, u"get"_s, a.esquema, a.clave};
}

QStringList AjustesLinux::ordenEscribir(const Ajuste& a, const QString& valor, bool conDconf) {
    if (a.almacen == Ajuste::Almacen::Xfconf)
        return {u"xfconf-query"_s, u"-c"_s, a.esquema, u"-p"_s, a.clave, u"-n"_s, u"-t"_s, u"bool"_s, u"-s"_s, valor};
    if (conDconf)
        return {u"dconf"_s, u"write"_s, a.ruta, valor};
    return {u"gsettings"_s, u"set"_s, a.esquema, a.clave, valor};
}

QStringList AjustesLinux::ordenBorrar(const Ajuste& a, bool conDconf) {
    if (a.almacen == Ajuste::Almacen::Xfconf)
        return {u"xfconf-query"_s, u"-c"_s, a.esquema, u"-p"_s, a.clave, u"-r"_s};
    if (conDconf)
        return {u"dconf"_s, u"reset"_s, a.ruta};
    return {u"gsettings"_s, u"reset"_s, a.esquema, a.clave};
}

AjustesLinux::Salida AjustesLinux::ejecutar(const QStringList& orden) {
    const QString programa = QStandardPaths::findExecutable(orden.constFirst());
    if (programa.isEmpty())
        return {};
    QProcess p;
    p.start(programa, orden.mid(1));
    if (!p.waitForFinished(kEsperaMs)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
            QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::fromUtf8(p.readAllStandardError())};
}

bool AjustesLinux::conDconf() {
    if (!dconf_)
        dconf_ = !QStandardPaths::findExecutable(u"dconf"_s).isEmpty();
    return *dconf_;
}

bool AjustesLinux::instalado(const Ajuste& a) {
    if (a.almacen == Ajuste::Almacen::Xfconf)
        return !QStandardPaths::findExecutable(u"xfconf-query"_s).isEmpty();
    if (!esquemas_) {
        const Salida s = ejecutar({u"gsettings"_s, u"list-schemas"_s});
        esquemas_ = QSet<QString>();
        if (s.ok)
            for (const QString& e : s.salida.split(u'\n', Qt::SkipEmptyParts))
                esquemas_->insert(e.trimmed());
    }
    return esquemas_->contains(a.esquema);
}

ValorAjuste AjustesLinux::leer(const Ajuste& a) {
    if (!instalado(a))
        return {};
    const Salida s = ejecutar(ordenLeer(a, conDconf()));
    if (a.almacen == Ajuste::Almacen::Xfconf) {
        if (s.ok)
            return {true, true, s.salida};
        // Only a property the channel lacks is "not set"; anything else
        // (no xfconf daemon) is a store that did not answer.
        return s.error.contains(u"does not exist"_s) ? ValorAjuste{true, false, {}} : ValorAjuste{};
    }
    if (!s.ok)
        return {};
    // dconf prints nothing for a key the user never set; gsettings cannot
    // tell, and its value counts as the user's.
    return {true, !s.salida.isEmpty(), s.salida};
}

bool AjustesLinux::escribir(const Ajuste& a, const QString& valor) {
    return instalado(a) && ejecutar(ordenEscribir(a, valor, conDconf())).ok;
}

bool AjustesLinux::borrar(const Ajuste& a) {
    return instalado(a) && ejecutar(ordenBorrar(a, conDconf())).ok;
}

}  // namespace qv
