/*
 * Implements the text helpers of the server link. Lines are built and cut at "|@" and CR LF and
 * converted to Windows-1252 bytes. The date-time travels as "|$"-closed numbers, credentials go
 * through a key-based byte cipher, and the inventory has a hexadecimal form. Building and cutting
 * are plain text operations with no escaping, so a separator inside a field changes how the line
 * is cut.
 */
#include "comm/Protocolo.h"

#include "base/Excepciones.h"
#include "base/Win1252.h"

using namespace Qt::StringLiterals;

namespace qv {

QString ConstruirLinea(const QString& nombre, const QStringList& parametros) {
    // Capacity estimate: the name plus "|@" and CR LF (4 characters), then each field plus its
    // "|@" (2).
    qsizetype largo = nombre.size() + 4;
    for (const QString& p : parametros)
        largo += p.size() + 2;
    QString linea;
    linea.reserve(largo);
    // ("Login", {"a", "b"}) gives "Login|@a|@b|@\r\n"; a command with no fields gives
    // "Ping|@\r\n".
    linea += nombre;
    linea += kSeparadorCampo;
    for (const QString& p : parametros) {
        linea += p;
        linea += kSeparadorCampo;
    }
    linea += kFinLinea;
    return linea;
}

QByteArray LineaABytes(const QString& linea) { return aWin1252(linea); }

QStringList CortarBloque(QStringView bloque) {
    qsizetype inicio = 0;
    qsizetype fin = bloque.size();
    // Trimming first means a block ending in CR LF leaves no empty last line: "A|@\r\nB|@\r\n"
    // gives two lines, while "A\r\n\r\nB" gives "A", "" and "B".
    while (inicio < fin && bloque[inicio].unicode() <= 32)
        ++inicio;
    while (fin > inicio && bloque[fin - 1].unicode() <= 32)
        --fin;
    QStringView resto = bloque.sliced(inicio, fin - inicio);
    QStringList lineas;
    qsizetype corte;
    while ((corte = resto.indexOf(kFinLinea)) >= 0) {
        lineas.append(resto.left(corte).toString());
        resto = resto.sliced(corte + kFinLinea.size());
    }
    if (!resto.isEmpty())
        lineas.append(resto.toString());
    return lineas;
}

TComando CortarLinea(QStringView linea) {
    TComando c;
    // "Inicio|@10|@f.txt|@" gives the name Inicio and the fields "10" and "f.txt"; "X|@a|@|@"
    // gives "a" and an empty field; "Fin" alone gives a name and no fields.
    const qsizetype primero = linea.indexOf(kSeparadorCampo);
    if (primero < 0) {
        c.nombre = linea.toString();
        return c;
    }
    c.nombre = linea.left(primero).toString();
    QStringView resto = linea.sliced(primero + kSeparadorCampo.size());
    qsizetype corte;
    while ((corte = resto.indexOf(kSeparadorCampo)) >= 0) {
        c.parametros.append(resto.left(corte).toString());
        resto = resto.sliced(corte + kSeparadorCampo.size());
    }
    if (!resto.isEmpty())
        c.parametros.append(resto.toString());
    return c;
}

QString FechaHoraATexto(const QDateTime& fecha) {
    const QDate d = fecha.date();
    const QTime t = fecha.time();
    // Numbers carry no leading zeros, so month 3 and minute 7 appear as "3" and "7".
    return u"%1|$%2|$%3|$%4|$%5|$%6|$"_s.arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

QDateTime TextoAFechaHora(const QString& texto) {
    // The trailing "|$" leaves a seventh, empty item, which is ignored; only the first six are
    // read.
    const QStringList items = texto.split(u"|$"_s);
    if (items.size() < 6)
        throw EError(formato(u"La fecha y hora \"%s\" está incompleta."_s, {texto}));
    int v[6];
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        v[i] = items[i].toInt(&ok);
        if (!ok)
            throw EError(formato(u"La fecha y hora \"%s\" no es válida."_s, {texto}));
    }
    // QDate and QTime reject parts out of range, such as month 13 or hour 24.
    const QDate d(v[0], v[1], v[2]);
    const QTime t(v[3], v[4], v[5]);
    if (!d.isValid() || !t.isValid())
        throw EError(formato(u"La fecha y hora \"%s\" no es válida."_s, {texto}));
    return QDateTime(d, t);
}

QString ClaveCredenciales() { return u"*Vi+6=+Quarto+!+Marea+3=+Pasar+!+*"_s; }

namespace {

// Runs the key positions 1..L-1 over the text; f combines key and text bytes.
template <typename F>
QString Combinar(const QString& clave, const QString& texto, F f) {
    const QByteArray k = aWin1252(clave);
    QByteArray t = aWin1252(texto);
    // With a key of L bytes, i cycles through 1..L-1 and the byte used is k[i-1]. A one-byte key
    // keeps i at 1, so every byte uses k[0]; an empty key leaves the text unchanged.
    const qsizetype L = k.size();
    if (L == 0)
        return texto;
    qsizetype i = 0;
    for (qsizetype j = 0; j < t.size(); ++j) {
        ++i;
        if (i >= L)
            i = 1;
        const int ck = static_cast<unsigned char>(k[i - 1]);  // i is 1-based
        const int ct = static_cast<unsigned char>(t[j]);
        t[j] = static_cast<char>(f(ck, ct));
    }
    return desdeWin1252(t);
}

}  // namespace

QString Encriptar(const QString& clave, const QString& texto) {
    return Combinar(clave, texto, [](int k, int p) {
        // Sums of 256..510 wrap by 255, not 256: key 200 with byte 100 gives 300-255 = 45, and
        // Desencriptar takes 45-200 = -155, adds 255 and gets 100 back.
        const int s = k + p;
        return s < 256 ? s : s - 255;
    });
}

QString Desencriptar(const QString& clave, const QString& cifrado) {
    return Combinar(clave, cifrado, [](int k, int c) {
        const int d = c - k;
        return d < 0 ? d + 255 : d;
    });
}

QString QuitarComillas(QString texto) { return texto.remove(u'\''); }

QString AHexadecimal(const QString& texto) { return QString::fromLatin1(aWin1252(texto).toHex().toUpper()); }

QString DesdeHexadecimal(const QString& hex) {
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // An odd last character is dropped, and pairs that are not hexadecimal are skipped: "41ZZ42"
    // gives "AB".
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        bool ok = false;
        const uint v = QStringView(hex).sliced(i, 2).toUInt(&ok, 16);
        if (ok)
            bytes.append(static_cast<char>(v));
    }
    return desdeWin1252(bytes);
}

}  // namespace qv
