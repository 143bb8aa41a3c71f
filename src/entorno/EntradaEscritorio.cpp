/*
 * Reads a Linux desktop entry by scanning the lines of its [Desktop Entry] group for the name,
 * icon, type and Exec keys. Exec is split into words with its quoting rules, and the launcher's
 * field codes are dropped. The first word becomes the program and the rest become the parameters.
 * An icon name is resolved to a file by searching each data folder, hicolor sizes first and then
 * pixmaps.
 */
#include "entorno/EntradaEscritorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Exec's words, with its quoting rules: double quotes group, a backslash
// escapes inside them.
QStringList palabras(const QString& exec) {
    QStringList r;
    QString actual;
    bool comillas = false, hay = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Inside quotes a backslash takes the next character as it is, so "a\"b" gives a"b; a
        // backslash at the very end is kept.
        if (comillas && c == u'\\' && i + 1 < exec.size()) {
            actual += exec.at(++i);
        } else if (c == u'"') {
            comillas = !comillas;
            // hay records that quotes were seen, so "" yields an empty word instead of none.
            hay = true;
        } else if (c.isSpace() && !comillas) {
            // Runs of spaces outside quotes give no empty words.
            if (hay || !actual.isEmpty())
                r << actual;
            actual.clear();
            hay = false;
        } else {
            actual += c;
        }
    }
    if (hay || !actual.isEmpty())
        r << actual;
    return r;
}

// Any two-character word that starts with %, such as %U or %f, counts as a field code.
bool codigoDeCampo(const QString& p) { return p.size() == 2 && p.at(0) == u'%'; }

QStringList carpetasDatos() {
    QStringList r = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // /usr/share is appended last when the standard list lacks it.
    if (!r.contains(u"/usr/share"_s))
        r << u"/usr/share"_s;
    return r;
}

}  // namespace

bool TEntradaEscritorio::EsEntrada(const QString& ruta) { return ruta.endsWith(u".desktop"_s, Qt::CaseInsensitive); }

TEntradaEscritorio TEntradaEscritorio::Leer(const QString& ruta) {
    TEntradaEscritorio e;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return e;
    bool enEntrada = false;
    QString exec, nombre, nombreEs, tipo;
    while (!f.atEnd()) {
        const QString linea = QString::fromUtf8(f.readLine()).trimmed();
        if (linea.startsWith(u'[')) {
            // Only keys after a [Desktop Entry] header and before the next group header are read.
            enEntrada = linea == u"[Desktop Entry]"_s;
            continue;
        }
        const qsizetype igual = linea.indexOf(u'=');
        // Lines with no '=' or starting with '=' are skipped, and so are comment lines.
        if (!enEntrada || igual <= 0 || linea.startsWith(u'#'))
            continue;
        const QString clave = linea.left(igual).trimmed(), valor = linea.mid(igual + 1).trimmed();
        // A key that appears twice keeps its last value.
        if (clave == u"Exec")
            exec = valor;
        else if (clave == u"Name")
            nombre = valor;
        else if (clave == u"Name[es]")
            nombreEs = valor;
        else if (clave == u"Icon")
            e.icono = valor;
        else if (clave == u"Type")
            tipo = valor;
    }
    e.nombre = nombreEs.isEmpty() ? nombre : nombreEs;
    if (!e.icono.isEmpty())
        e.archivoIcono = QFileInfo(e.icono).isAbsolute() ? (QFileInfo::exists(e.icono) ? e.icono : QString())
                                                          : BuscarIcono(e.icono);
    // The name and the icon are filled in even when the entry is not an application, and the
    // program stays empty then.
    if (tipo != u"Application")
        return e;
    QStringList ps = palabras(exec);
    // Field codes are removed before the first word is taken, so Exec=%f alone gives no program.
    ps.removeIf(codigoDeCampo);
    if (ps.isEmpty())
        return e;
    const QString primero = ps.takeFirst();
    // A bare name is looked up in PATH, and findExecutable gives an empty string when nothing is
    // found.
    e.programa = primero.contains(u'/') ? primero : QStandardPaths::findExecutable(primero);
    for (QString& p : ps)
        if (p.contains(u' '))
            p = u'"' + p + u'"';
    e.parametros = ps.join(u' ');
    return e;
}

QString TEntradaEscritorio::BuscarIcono(const QString& nombre) {
    if (nombre.isEmpty())
        return {};
    // Bitmap sizes come largest first, with scalable tried before 32x32; .png is tried before .svg
    // at each size.
    const QStringList tamanos = {u"256x256"_s, u"128x128"_s, u"64x64"_s, u"48x48"_s, u"scalable"_s, u"32x32"_s};
    // Each data folder is searched fully, hicolor and then pixmaps, before the next; the first
    // file that exists wins.
    for (const QString& datos : carpetasDatos()) {
        for (const QString& t : tamanos)
            for (const QString& ext : {u".png"_s, u".svg"_s}) {
                const QString r = u"%1/icons/hicolor/%2/apps/%3%4"_s.arg(datos, t, nombre, ext);
                if (QFileInfo::exists(r))
                    return r;
            }
        for (const QString& ext : {u".png"_s, u".svg"_s, u".xpm"_s}) {
            const QString r = u"%1/pixmaps/%2%3"_s.arg(datos, nombre, ext);
            if (QFileInfo::exists(r))
                return r;
        }
    }
    return {};
}

}  // namespace qv
