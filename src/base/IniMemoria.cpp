/*
 * Keeps an INI file in memory as preamble lines before the first section plus ordered sections,
 * each an ordered list of key and non-key lines, so comments and order survive a rewrite. Every
 * load empties the store first. The bytes are then read as UTF-8 or Windows-1252 and parsed line
 * by line. Lookups and writes match section and key names case-insensitively and act on the first
 * match. texto, bytes and guardar serialize the store with CRLF endings, writing Windows-1252 when
 * it reads back unchanged and UTF-8 otherwise.
 */
#include "base/IniMemoria.h"

#include "base/Excepciones.h"
#include "base/Win1252.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Section and key names match regardless of case, so "Red" and "RED" are one name.
bool igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A value or key with a line break would split into two lines on disk and
// corrupt whatever follows.
QString enUnaLinea(QString texto) {
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', u' ');
    // The text is trimmed because the parser trims too, so what is written reads back the same.
    return texto.trimmed();
}

}  // namespace

bool TIniMemoria::cargar(const QString& ruta) {
    // The store is emptied even when the file cannot be opened, so a failed load leaves it empty
    // and returns false.
    vaciar();
    QFile f(ruta);
    if (ruta.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    cargarBytes(f.readAll());
    return true;
}

void TIniMemoria::cargarBytes(const QByteArray& bytes) { cargarTexto(desdeWin1252OUtf8(bytes)); }

void TIniMemoria::cargarTexto(const QString& texto) {
    vaciar();
    static const QRegularExpression finDeLinea(u"\r\n|\r|\n"_s);
    Seccion* actual = nullptr;
    for (const QString& cruda : texto.split(finDeLinea)) {
        const QString linea = cruda.trimmed();
        if (linea.isEmpty())
            continue;
        const qsizetype cierre = linea.indexOf(u']');
        // A line counts as a section header when it starts with '[' and has a ']' after it. In
        // "[a] x", the name is "a" and the rest is dropped.
        if (linea.startsWith(u'[') && cierre > 0) {
            const QString nombre = linea.mid(1, cierre - 1).trimmed();
            // A repeated section continues the first one: lookups see one section.
            actual = buscar(nombre);
            if (!actual) {
                secciones_.append(Seccion{nombre, {}});
                actual = &secciones_.last();
            }
            continue;
        }
        Linea l;
        const qsizetype igualdad = linea.indexOf(u'=');
        // Lines starting with ';', lines with no '=', and lines starting with '=' become non-key
        // lines, which are written back verbatim.
        if (!linea.startsWith(u';') && igualdad > 0) {
            l.clave = linea.left(igualdad).trimmed();
            l.valor = linea.mid(igualdad + 1).trimmed();
        } else {
            l.valor = linea;
            l.esClave = false;
        }
        if (actual)
            actual->lineas.append(l);
        else
            preambulo_.append(linea);
    }
}

QString TIniMemoria::texto() const {
    QString r;
    for (const QString& l : preambulo_)
        r += l + u"\r\n"_s;
    for (const Seccion& s : secciones_) {
        r += u'[' + s.nombre + u"]\r\n"_s;
        for (const Linea& l : s.lineas)
            r += (l.esClave ? l.clave + u'=' + l.valor : l.valor) + u"\r\n"_s;
        // A blank line follows each section. The parser skips blank lines, so saving and loading
        // again gives the same structure.
        r += u"\r\n"_s;
    }
    return r;
}

QByteArray TIniMemoria::bytes() const {
    const QString t = texto();
    const QByteArray ansi = aWin1252(t);
    // The reader takes valid UTF-8 as UTF-8, so the 8-bit form must also
    // survive that reading ("Ã©" in Windows-1252 would not).
    if (desdeWin1252OUtf8(ansi) == t)
        return ansi;
    return t.toUtf8();
}

void TIniMemoria::guardar(const QString& ruta) const {
    if (ruta.isEmpty())
        throw EError(u"Debe antes asignar un nombre al fichero."_s);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the existing file as it was.
    QSaveFile f(ruta);
    const QByteArray datos = bytes();
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        throw EError(formato(u"No se puede escribir el archivo \"%s\"."_s, {ruta}));
}

void TIniMemoria::vaciar() {
    preambulo_.clear();
    secciones_.clear();
}

QStringList TIniMemoria::secciones() const {
    QStringList r;
    for (const Seccion& s : secciones_)
        r << s.nombre;
    return r;
}

QStringList TIniMemoria::claves(const QString& seccion) const {
    QStringList r;
    if (const Seccion* s = buscar(seccion))
        for (const Linea& l : s->lineas)
            if (l.esClave)
                r << l.clave;
    return r;
}

bool TIniMemoria::existeSeccion(const QString& seccion) const { return buscar(seccion) != nullptr; }

bool TIniMemoria::existeClave(const QString& seccion, const QString& clave) const {
    return buscar(seccion, clave) != nullptr;
}

QString TIniMemoria::leerTexto(const QString& seccion, const QString& clave, const QString& defecto) const {
    const Linea* l = buscar(seccion, clave);
    return l ? l->valor : defecto;
}

int TIniMemoria::leerEntero(const QString& seccion, const QString& clave, int defecto) const {
    const Linea* l = buscar(seccion, clave);
    int valor = 0;
    return l && aEntero(l->valor, valor) ? valor : defecto;
}

bool TIniMemoria::leerBooleano(const QString& seccion, const QString& clave, bool defecto) const {
    // Any nonzero integer reads as true. A missing or non-numeric value gives the default.
    return leerEntero(seccion, clave, defecto ? 1 : 0) != 0;
}

void TIniMemoria::escribirTexto(const QString& seccion, const QString& clave, const QString& valor) {
    Seccion* s = buscar(seccion);
    if (!s) {
        // A new section goes at the end, under its sanitized name.
        secciones_.append(Seccion{enUnaLinea(seccion), {}});
        s = &secciones_.last();
    }
    for (Linea& l : s->lineas) {
        // Only the first matching key is updated. A later duplicate stays, but reads also see only
        // the first.
        if (l.esClave && igual(l.clave, clave)) {
            l.valor = enUnaLinea(valor);
            return;
        }
    }
    s->lineas.append(Linea{enUnaLinea(clave), enUnaLinea(valor), true});
}

void TIniMemoria::escribirEntero(const QString& seccion, const QString& clave, int valor) {
    escribirTexto(seccion, clave, QString::number(valor));
}

void TIniMemoria::escribirBooleano(const QString& seccion, const QString& clave, bool valor) {
    escribirTexto(seccion, clave, valor ? u"1"_s : u"0"_s);
}

void TIniMemoria::borrarClave(const QString& seccion, const QString& clave) {
    if (Seccion* s = buscar(seccion))
        s->lineas.removeIf([&](const Linea& l) { return l.esClave && igual(l.clave, clave); });
}

void TIniMemoria::borrarSeccion(const QString& seccion) {
    secciones_.removeIf([&](const Seccion& s) { return igual(s.nombre, seccion); });
}

// The input may have an optional sign and then "$" or "0x" for hexadecimal; the digits must be
// ASCII. For example, "-$10" gives -16 and "$FFFFFFFF" gives -1. Decimal "2147483648" fails, while
// "-2147483648" succeeds. On failure, valor is left untouched.
bool TIniMemoria::aEntero(const QString& texto, int& valor) {
    QString t = texto.trimmed();
    bool negativo = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negativo = t.startsWith(u'-');
        t.remove(0, 1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t.remove(0, 1);
    } else if (t.startsWith(u"0x"_s, Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    }
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!(c.isDigit() && c.unicode() < 0x80) && !(base == 16 && QStringView(u"abcdefABCDEF").contains(c)))
            return false;
    bool ok = false;
    // toULongLong sets ok to false when the value overflows 64 bits.
    const qulonglong n = t.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (base == 16) {
        // Hexadecimal is a bit pattern: $FFFFFFFF is -1.
        if (n > 0xFFFFFFFFull)
            return false;
        const auto bits = static_cast<quint32>(n);
        // Unsigned negation wraps: "-$1" becomes 0xFFFFFFFF, which is -1 as a 32-bit value.
        valor = static_cast<qint32>(negativo ? 0u - bits : bits);
        return true;
    }
    const qint64 limite = negativo ? 2147483648LL : 2147483647LL;
    if (n > static_cast<qulonglong>(limite))
        return false;
    // The sign is applied in 64 bits, so negating 2147483648 does not overflow before it narrows
    // to INT_MIN.
    valor = static_cast<int>(negativo ? -static_cast<qint64>(n) : static_cast<qint64>(n));
    return true;
}

const TIniMemoria::Seccion* TIniMemoria::buscar(const QString& seccion) const {
    for (const Seccion& s : secciones_)
        if (igual(s.nombre, seccion))
            return &s;
    return nullptr;
}

TIniMemoria::Seccion* TIniMemoria::buscar(const QString& seccion) {
    // The non-const overload reuses the const search. The object is non-const here, so casting the
    // result back is allowed.
    return const_cast<Seccion*>(std::as_const(*this).buscar(seccion));
}

const TIniMemoria::Linea* TIniMemoria::buscar(const QString& seccion, const QString& clave) const {
    if (const Seccion* s = buscar(seccion))
        for (const Linea& l : s->lineas)
            if (l.esClave && igual(l.clave, clave))
                return &l;
    return nullptr;
}

}  // namespace qv
