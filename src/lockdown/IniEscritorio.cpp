/*
 * Edits one key of an ini-style text file line by line. Each call loads the whole file as a list
 * of lines, finds the span of the named group, and reads, changes or removes the key there. A
 * change writes every line back through an atomic write. Nothing is kept between calls, so each
 * call sees the file as it is on disk. Keys are compared by the name before a "[$" marker, and all
 * other lines are written back unchanged.
 */
#include "lockdown/IniEscritorio.h"

#include "platform/EscrituraAtomica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// existe tells a missing file from one that could not be opened: Borrar treats a missing file as
// done and an unreadable one as failure, and Escribir creates the file only when it was missing.
struct Texto {
    bool existe = false;
    bool legible = true;
    QStringList lineas;
};

Texto cargar(const QString& archivo) {
    Texto t;
    QFile f(archivo);
    if (!f.exists())
        return t;
    t.existe = true;
    if (!f.open(QIODevice::ReadOnly)) {
        t.legible = false;
        return t;
    }
    t.lineas = QString::fromUtf8(f.readAll()).split(u'\n');
    // Dropping the empty piece after the final newline keeps guardar, which adds one newline, from
    // growing the file by a blank line on each write: "a=1\n" loads as one line and saves back as
    // "a=1\n".
    if (!t.lineas.isEmpty() && t.lineas.constLast().isEmpty())
        t.lineas.removeLast();
    return t;
}

bool guardar(const QString& archivo, const QStringList& lineas) {
    // The folder is made first so that Escribir can create a file whose folder does not exist yet.
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    // A new file holds the user's settings only: nobody else reads it.
    return escribirAtomico(archivo, (lineas.join(u'\n') + u'\n').toUtf8(),
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool esGrupo(const QString& linea) { return linea.trimmed().startsWith(u'['); }

// The name of a "name[$e]=value" line; empty when the line sets nothing.
QString nombreDe(const QString& linea) {
    if (esGrupo(linea) || linea.trimmed().startsWith(u'#'))
        return {};
    const qsizetype igual = linea.indexOf(u'=');
    if (igual < 0)
        return {};
    QString nombre = linea.left(igual).trimmed();
    // Only a "[$" marker is cut: "Key[$e]" gives "Key", while a localized "Name[de]" keeps its
    // brackets and never matches "Name".
    const qsizetype marca = nombre.indexOf(u"[$"_s);
    if (marca >= 0)
        nombre.truncate(marca);
    return nombre.trimmed();
}

// The lines of the group: [inicio, fin), inicio just after its header;
// inicio is -1 when the group is missing.
std::pair<qsizetype, qsizetype> grupoEn(const QStringList& lineas, const QString& grupo) {
    // Only the first group of that name is used, matched after trimming. For
    // ["[A]","x=1","","[B]"] and A the span is {1, 3}: the blank line is included and "[B]" is
    // left out.
    const QString cabecera = u'[' + grupo + u']';
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (lineas[i].trimmed() != cabecera)
            continue;
        qsizetype fin = i + 1;
        while (fin < lineas.size() && !esGrupo(lineas[fin]))
            ++fin;
        return {i + 1, fin};
    }
    return {-1, -1};
}

}  // namespace

std::optional<QString> TIniEscritorio::Leer(const QString& archivo, const QString& grupo, const QString& clave) {
    const Texto t = cargar(archivo);
    const auto [inicio, fin] = grupoEn(t.lineas, grupo);
    // An inicio of -1 stops the loop at once, and so does an unreadable file, which loads as no
    // lines. The value is everything after the first "=", untrimmed: "k=a=b" reads "a=b".
    for (qsizetype i = inicio; i >= 0 && i < fin; ++i)
        if (nombreDe(t.lineas[i]) == clave)
            return t.lineas[i].mid(t.lineas[i].indexOf(u'=') + 1);
    return std::nullopt;
}

bool TIniEscritorio::Escribir(const QString& archivo, const QString& grupo, const QString& clave,
                              const QString& valor) {
    Texto t = cargar(archivo);
    if (!t.legible)
        return false;
    const QString linea = clave + u'=' + valor;
    auto [inicio, fin] = grupoEn(t.lineas, grupo);
    if (inicio < 0) {
        // A blank line parts the new group from the one before it, unless the file is empty or
        // already ends blank.
        if (!t.lineas.isEmpty() && !t.lineas.constLast().trimmed().isEmpty())
            t.lineas << QString();
        t.lineas << u'[' + grupo + u']' << linea;
        return guardar(archivo, t.lineas);
    }
    // Only the first line with the name is set; any later duplicates in the group stay as they
    // were.
    for (qsizetype i = inicio; i < fin; ++i) {
        if (nombreDe(t.lineas[i]) == clave) {
            // The line keeps its name as written, KDE's marker included, so
            // that writing back what was read gives the line back.
            t.lineas[i] = t.lineas[i].left(t.lineas[i].indexOf(u'=') + 1) + valor;
            return guardar(archivo, t.lineas);
        }
    }
    // After the group's last setting, before the blank lines that part it
    // from the next group.
    qsizetype donde = fin;
    // For ["[A]","x=1","","[B]"], donde steps back from 3 to 2 over the blank line. "k=v" then
    // lands after "x=1", and the blank line stays before "[B]".
    while (donde > inicio && t.lineas[donde - 1].trimmed().isEmpty())
        --donde;
    t.lineas.insert(donde, linea);
    return guardar(archivo, t.lineas);
}

bool TIniEscritorio::Borrar(const QString& archivo, const QString& grupo, const QString& clave) {
    Texto t = cargar(archivo);
    if (!t.existe)
        return true;
    if (!t.legible)
        return false;
    auto [inicio, fin] = grupoEn(t.lineas, grupo);
    bool cambiado = false;
    // Walking backwards means a removal shifts only lines already checked. Each removal also pulls
    // fin in by one, so it still marks the group's end. Every line with the name goes, duplicates
    // included.
    for (qsizetype i = fin - 1; inicio >= 0 && i >= inicio; --i) {
        if (nombreDe(t.lineas[i]) == clave) {
            t.lineas.removeAt(i);
            --fin;
            cambiado = true;
        }
    }
    if (!cambiado)
        return true;
    bool vacio = true;
    for (qsizetype i = inicio; i < fin; ++i)
        vacio = vacio && t.lineas[i].trimmed().isEmpty();
    if (vacio) {
        // inicio - 1 is the header line. For ["[A]","k=1"] the span is {1, 1} after the removal,
        // so both lines go and the file, now empty, is deleted. Blank lines left at the end of the
        // file are dropped too.
        t.lineas.remove(inicio - 1, fin - inicio + 1);
        while (!t.lineas.isEmpty() && t.lineas.constLast().trimmed().isEmpty())
            t.lineas.removeLast();
    }
    if (t.lineas.isEmpty())
        return QFile::remove(archivo);
    return guardar(archivo, t.lineas);
}

}  // namespace qv
