/*
 * Parses ini text into a list of sections, each holding key/value pairs in file order, and writes
 * that list back as CR LF text in Windows-1252. Reads go through IndiceSeccion and then buscar,
 * and both take the first case-insensitive match; anything not found gives the caller's default.
 * Writes overwrite the first matching key or append a new one. The integer-index overloads address
 * one of several sections that share a name.
 */
#include "skins/IniMemoria.h"

#include "core/Win1252.h"
#include "skins/ESkin.h"

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace qv {

// The old contents are dropped first, so loading replaces the ini rather than merging into it.
void TIniMemoria::DesdeBytes(const QByteArray& bytes) {
    secciones_.clear();
    QString texto = desdeWin1252OUtf8(bytes);
    // A leading byte order mark would otherwise end up in the first section name.
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    Seccion* actual = nullptr;
    // The text is split on LF only; the trim below removes the CR of CR LF lines.
    for (QStringView linea : QStringView(texto).split(u'\n')) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(u';'))
            continue;
        if (linea.startsWith(u'[') && linea.endsWith(u']')) {
            // A repeated section is kept as it comes; lookups find the first.
            secciones_.append({linea.mid(1, linea.size() - 2).trimmed().toString(), {}});
            actual = &secciones_.last();
            continue;
        }
        const auto igual = linea.indexOf(u'=');
        // Lines before any section header, and lines with no key before '=' (igual of 0 or -1),
        // are dropped. Only the first '=' splits, so values may hold more.
        if (!actual || igual <= 0)
            continue;
        actual->claves.append({linea.left(igual).trimmed().toString(), linea.mid(igual + 1).trimmed().toString()});
    }
}

// Keys are written in their stored order and case, and each section is followed by a blank line.
QByteArray TIniMemoria::ABytes() const {
    QString t;
    for (const auto& s : secciones_) {
        t += u'[' + s.nombre + u"]\r\n"_s;
        for (const auto& [clave, valor] : s.claves)
            t += clave + u'=' + valor + u"\r\n"_s;
        t += u"\r\n"_s;
    }
    return aWin1252(t);
}

void TIniMemoria::CargarArchivo(const QString& ruta) {
    QFile f(ruta);
    // A file that cannot be opened leaves an empty ini, not the previous contents.
    if (!f.open(QIODevice::ReadOnly)) {
        secciones_.clear();
        return;
    }
    DesdeBytes(f.readAll());
}

void TIniMemoria::GuardarArchivo(const QString& ruta) const {
    QSaveFile f(ruta);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(ABytes()) < 0 || !f.commit())
        throw ESkin(formato(u"No se puede escribir el archivo \"%s\"."_s, {ruta}));
}

QStringList TIniMemoria::Secciones() const {
    QStringList r;
    r.reserve(secciones_.size());
    for (const auto& s : secciones_)
        r.append(s.nombre);
    return r;
}

int TIniMemoria::IndiceSeccion(const QString& seccion) const {
    for (qsizetype i = 0; i < secciones_.size(); ++i)
        if (secciones_[i].nombre.compare(seccion, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int TIniMemoria::AnadirSeccion(const QString& nombre) {
    secciones_.append({nombre, {}});
    return static_cast<int>(secciones_.size() - 1);
}

// The pointer points into secciones_ and is valid only until the list is changed.
const QString* TIniMemoria::buscar(int seccion, const QString& clave) const {
    if (seccion < 0 || seccion >= secciones_.size())
        return nullptr;
    for (const auto& [c, v] : secciones_[seccion].claves)
        if (c.compare(clave, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

QString TIniMemoria::LeerTexto(const QString& seccion, const QString& clave, const QString& porDefecto) const {
    return LeerTexto(IndiceSeccion(seccion), clave, porDefecto);
}

int TIniMemoria::LeerEntero(const QString& seccion, const QString& clave, int porDefecto) const {
    return LeerEntero(IndiceSeccion(seccion), clave, porDefecto);
}

bool TIniMemoria::LeerBool(const QString& seccion, const QString& clave, bool porDefecto) const {
    return LeerBool(IndiceSeccion(seccion), clave, porDefecto);
}

QString TIniMemoria::LeerTexto(int seccion, const QString& clave, const QString& porDefecto) const {
    const QString* v = buscar(seccion, clave);
    return v ? *v : porDefecto;
}

int TIniMemoria::LeerEntero(int seccion, const QString& clave, int porDefecto) const {
    const QString* v = buscar(seccion, clave);
    if (!v)
        return porDefecto;
    bool ok = false;
    int n = 0;
    // Examples: "$FF" gives 255, "0x10" gives 16 and "-5" gives -5. "$FFFFFFFF" parses as
    // 4294967295 and casts to -1. "12abc" fails and gives the default.
    if (v->startsWith(u'$'))
        n = static_cast<int>(v->mid(1).toUInt(&ok, 16));
    else if (v->startsWith(u"0x"_s, Qt::CaseInsensitive))
        n = static_cast<int>(v->mid(2).toUInt(&ok, 16));
    else
        n = v->toInt(&ok);
    return ok ? n : porDefecto;
}

bool TIniMemoria::LeerBool(int seccion, const QString& clave, bool porDefecto) const {
    // The default is passed on as 1 or 0, so a missing or unreadable value keeps it. Any nonzero
    // number, such as "2", reads as true.
    return LeerEntero(seccion, clave, porDefecto ? 1 : 0) != 0;
}

void TIniMemoria::EscribirTexto(const QString& seccion, const QString& clave, const QString& valor) {
    int i = IndiceSeccion(seccion);
    if (i < 0)
        i = AnadirSeccion(seccion);
    EscribirTexto(i, clave, valor);
}

void TIniMemoria::EscribirTexto(int seccion, const QString& clave, const QString& valor) {
    // Precondition: seccion must be a valid index; this overload does no range check.
    auto& claves = secciones_[seccion].claves;
    for (auto& [c, v] : claves)
        if (c.compare(clave, Qt::CaseInsensitive) == 0) {
            v = valor;
            return;
        }
    claves.append({clave, valor});
}

void TIniMemoria::EscribirEntero(int seccion, const QString& clave, int valor) {
    EscribirTexto(seccion, clave, QString::number(valor));
}

void TIniMemoria::EscribirBool(int seccion, const QString& clave, bool valor) {
    EscribirTexto(seccion, clave, valor ? u"1"_s : u"0"_s);
}

}  // namespace qv
