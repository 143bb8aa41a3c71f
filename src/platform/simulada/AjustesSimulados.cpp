/*
 * Keeps the simulated desktop settings in a text file and journals the inhibitor's changes. Each
 * settings call loads the whole file into a map keyed by Nombre, changes that map and rewrites the
 * file atomically. No value is cached between calls, so a restarted program reads what the
 * previous one left. Absent schemas and the failure switch are checked before the file is touched.
 */
#include "platform/simulada/AjustesSimulados.h"

#include "platform/EscrituraAtomica.h"
#include "platform/simulada/Diario.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

bool InhibicionSimulada::inhibir(const QStringList& tipos, const QString& motivo) {
    // An empty list of kinds counts as a release, which is journaled only if something was held.
    if (tipos.isEmpty()) {
        liberar();
        return true;
    }
    // A new list replaces the held one, and no release line is written for the old kinds.
    tipos_ = tipos;
    diario_.anotar(u"inhibicion"_s, u"inhibir"_s, {tipos.join(u':'), motivo});
    return true;
}

void InhibicionSimulada::liberar() {
    if (tipos_.isEmpty())
        return;
    tipos_.clear();
    diario_.anotar(u"inhibicion"_s, u"liberar"_s);
}

QString AjustesSimulados::ArchivoJunto(const QString& archivoDiario) {
    return QFileInfo(archivoDiario).absoluteDir().filePath(u"ajustes.sim"_s);
}

QString AjustesSimulados::Nombre(const Ajuste& a) {
    return (a.almacen == Ajuste::Almacen::Dconf ? u"dconf "_s : u"xfconf "_s) + a.esquema + u' ' + a.clave;
}

QMap<QString, QString> AjustesSimulados::cargar() const {
    // One line per value: the journal's escaped fields, name and value.
    QMap<QString, QString> r;
    QFile f(archivo_);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Tabs inside names and values are escaped, so a good line splits into exactly two fields; the
    // empty piece after the last newline and any malformed line are skipped.
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QStringList c = QString::fromUtf8(linea).split(u'\t');
        if (c.size() == 2)
            r.insert(Diario::desescapar(c[0]), Diario::desescapar(c[1]));
    }
    return r;
}

bool AjustesSimulados::guardar(const QMap<QString, QString>& valores) const {
    QByteArray datos;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        datos += (Diario::escapar(it.key()) + u'\t' + Diario::escapar(it.value()) + u'\n').toUtf8();
    return escribirAtomico(archivo_, datos);
}

ValorAjuste AjustesSimulados::leer(const Ajuste& a) {
    if (ausentes_.contains(a.esquema))
        return {};
    const QMap<QString, QString> v = cargar();
    const auto it = v.constFind(Nombre(a));
    // An installed schema without a stored value yields true, false and no text; an absent schema
    // yields a default ValorAjuste.
    return it == v.cend() ? ValorAjuste{true, false, {}} : ValorAjuste{true, true, *it};
}

bool AjustesSimulados::escribir(const Ajuste& a, const QString& valor) {
    if (ausentes_.contains(a.esquema) || fallar_)
        return false;
    QMap<QString, QString> v = cargar();
    v.insert(Nombre(a), valor);
    return guardar(v);
}

bool AjustesSimulados::borrar(const Ajuste& a) {
    if (ausentes_.contains(a.esquema) || fallar_)
        return false;
    QMap<QString, QString> v = cargar();
    v.remove(Nombre(a));
    return guardar(v);
}

}  // namespace qv
