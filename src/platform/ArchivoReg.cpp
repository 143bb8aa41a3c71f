/*
 * Reads and writes the regedit text format for one root of an ArbolReg. leerArchivoReg parses line
 * by line, accepts only keys under the given root and quoted, dword or hex data, and stops at the
 * first bad line, reporting its number and reason through error when error is given.
 * escribirArchivoReg writes every key in folded order under a REGEDIT4 header, quoting text unless
 * it holds control characters, and uses only forms that the parser accepts.
 */
#include "platform/ArchivoReg.h"

#include "base/Win1252.h"

#include <QStringList>

namespace qv {

namespace {

constexpr int kBytesPorLinea = 24;  // keeps hex lines near regedit's 80 columns

// Covers the C0 controls, DEL and the C1 range; text holding any of them is written as hex instead
// of quoted (see datoTexto).
bool esControl(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F);
}

// Only backslash and quote are escaped, which is exactly what leerComillas undoes.
QString comillas(const QString& texto) {
    QString r;
    r.reserve(texto.size() + 2);
    r += u'"';
    for (QChar c : texto) {
        if (c == u'\\' || c == u'"')
            r += u'\\';
        r += c;
    }
    r += u'"';
    return r;
}

QString listaHex(const QByteArray& bytes) {
    QString r;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            r += u',';
            // A continuation break goes after the comma that precedes every 24th byte: 25 bytes
            // give 24 on the first line and one on the next, indented by two spaces.
            if (i % kBytesPorLinea == 0)
                r += QLatin1String("\\\n  ");
        }
        r += QString::number(static_cast<unsigned char>(bytes[i]), 16).rightJustified(2, u'0');
    }
    return r;
}

QString datoTexto(const QString& texto) {
    bool control = false;
    bool ancho = false;
    for (QChar c : texto) {
        control = control || esControl(c);
        ancho = ancho || c.unicode() > 0xFF;
    }
    // Example: "a\tb" has a control character and nothing above 0xFF, so it becomes
    // hex(1):61,09,62. With any character above 0xFF, the UTF-8 bytes are written as hex(10001)
    // instead.
    if (!control)
        return comillas(texto);
    if (!ancho)
        return QLatin1String("hex(1):") + listaHex(texto.toLatin1());
    return QLatin1String("hex(10001):") + listaHex(texto.toUtf8());
}

// Reads a quoted string starting at texto[i] == '"'; leaves i after the closing quote.
std::optional<QString> leerComillas(const QString& texto, qsizetype& i) {
    QString r;
    for (++i; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'"') {
            ++i;
            return r;
        }
        // A backslash escapes only a backslash or a quote; before any other character it is kept
        // as it is.
        if (c == u'\\' && i + 1 < texto.size() && (texto[i + 1] == u'\\' || texto[i + 1] == u'"'))
            ++i;
        r += texto[i];
    }
    return std::nullopt;
}

std::optional<QByteArray> leerHex(QStringView lista) {
    QByteArray r;
    const QString limpia = lista.toString().remove(u' ').remove(u'\t');
    if (limpia.isEmpty())
        return r;
    for (const QString& parte : limpia.split(u',')) {
        bool ok = false;
        const uint b = parte.toUInt(&ok, 16);
        // After spaces and tabs are dropped, each part must be one or two hex digits. An empty
        // part, produced by a doubled or trailing comma, fails.
        if (!ok || parte.size() > 2 || b > 0xFF)
            return std::nullopt;
        r.append(static_cast<char>(b));
    }
    return r;
}

}  // namespace

std::optional<ArbolReg> leerArchivoReg(const QByteArray& contenido, const QString& nombreRaiz, ErrorReg* error) {
    ArbolReg arbol;
    auto fallo = [error](int linea, const QString& motivo) -> std::optional<ArbolReg> {
        if (error)
            *error = ErrorReg{linea, motivo};
        return std::nullopt;
    };
    // Blank content gives an empty tree and needs no header. Otherwise the header must be the
    // first line that is neither blank nor a comment.
    if (contenido.trimmed().isEmpty())
        return arbol;

    const QStringList lineas = desdeWin1252OUtf8(contenido).split(u'\n');
    bool cabecera = false;
    ClaveReg* actual = nullptr;
    for (qsizetype n = 0; n < lineas.size(); ++n) {
        const int numero = int(n + 1);
        QString linea = lineas[n].trimmed();
        if (linea.isEmpty() || linea.startsWith(u';'))
            continue;
        if (!cabecera) {
            if (linea != QLatin1String("REGEDIT4") && linea != QLatin1String("Windows Registry Editor Version 5.00"))
                return fallo(numero, QStringLiteral("falta la cabecera REGEDIT4"));
            cabecera = true;
            continue;
        }
        if (linea.startsWith(u'[')) {
            // Deletion entries such as "[-...]" are refused.
            if (!linea.endsWith(u']') || linea.startsWith(QLatin1String("[-")))
                return fallo(numero, QStringLiteral("clave mal formada"));
            const QString ruta = linea.mid(1, linea.size() - 2);
            const bool enRaiz = ruta.compare(nombreRaiz, Qt::CaseInsensitive) == 0;
            if (!enRaiz && !ruta.startsWith(nombreRaiz + u'\\', Qt::CaseInsensitive))
                return fallo(numero, QStringLiteral("clave fuera de %1").arg(nombreRaiz));
            // The key path is taken below the root name: with HKEY_CURRENT_USER as the root,
            // "[HKEY_CURRENT_USER\Software]" gives key "Software", and the bare root name gives
            // the root key "".
            actual = &asegurarClave(arbol, enRaiz ? QString() : ruta.mid(nombreRaiz.size() + 1));
            continue;
        }
        if (!actual)
            return fallo(numero, QStringLiteral("valor fuera de una clave"));

        ValorReg valor;
        qsizetype i = 0;
        if (linea.startsWith(u'@')) {
            i = 1;
        } else if (linea.startsWith(u'"')) {
            auto nombre = leerComillas(linea, i);
            if (!nombre)
                return fallo(numero, QStringLiteral("nombre de valor sin cerrar"));
            valor.nombre = *nombre;
        } else {
            return fallo(numero, QStringLiteral("línea no reconocida"));
        }
        while (i < linea.size() && linea[i].isSpace())
            ++i;
        if (i >= linea.size() || linea[i] != u'=')
            return fallo(numero, QStringLiteral("falta el signo ="));
        QString dato = linea.mid(i + 1).trimmed();

        if (dato.startsWith(u'"')) {
            qsizetype j = 0;
            auto texto = leerComillas(dato, j);
            if (!texto || !dato.mid(j).trimmed().isEmpty())
                return fallo(numero, QStringLiteral("texto mal cerrado"));
            valor.texto = *texto;
        } else if (dato.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            const QString cifras = dato.mid(6);
            valor.tipo = ValorReg::Entero;
            valor.entero = cifras.toUInt(&ok, 16);
            // At most eight hex digits, so the value fits in quint32; "dword:" followed by no
            // digits fails the conversion.
            if (!ok || cifras.size() > 8)
                return fallo(numero, QStringLiteral("dword mal formado"));
        } else if (dato.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            // Long lists go on over lines that end with a backslash.
            while (dato.endsWith(u'\\') && n + 1 < lineas.size()) {
                // numero is not advanced here, so an error reports the line where the value
                // starts.
                dato.chop(1);
                dato += lineas[++n].trimmed();
            }
            const qsizetype dosPuntos = dato.indexOf(u':');
            const QString tipo = dato.left(dosPuntos).toLower();
            valor.tipo = ValorReg::Binario;
            if (tipo.startsWith(QLatin1String("hex(")) && tipo.endsWith(u')')) {
                bool ok = false;
                // The digits inside hex(...) are the type number, read in hex: hex(1) and
                // hex(10001) are the two text types and hex(4) is Entero.
                valor.tipo = tipo.mid(4, tipo.size() - 5).toUInt(&ok, 16);
                if (!ok)
                    return fallo(numero, QStringLiteral("tipo hex mal formado"));
            } else if (tipo != QLatin1String("hex")) {
                return fallo(numero, QStringLiteral("tipo de dato desconocido"));
            }
            // Without a colon after the type there is no list, and the line fails.
            auto bytes = dosPuntos < 0 ? std::nullopt : leerHex(QStringView(dato).mid(dosPuntos + 1));
            if (!bytes)
                return fallo(numero, QStringLiteral("lista hex mal formada"));
            // Example: hex(4):01,00,00,00 is read little-endian as Entero 1. Any other length
            // under hex(4) fails, and types not listed here keep their raw bytes.
            if (valor.tipo == ValorReg::Texto)
                valor.texto = QString::fromLatin1(*bytes);
            else if (valor.tipo == ValorReg::TextoUtf8)
                valor.texto = QString::fromUtf8(*bytes);
            else if (valor.tipo == ValorReg::Entero && bytes->size() == 4)
                valor.entero = quint32(quint8((*bytes)[0])) | quint32(quint8((*bytes)[1])) << 8 |
                               quint32(quint8((*bytes)[2])) << 16 | quint32(quint8((*bytes)[3])) << 24;
            else if (valor.tipo == ValorReg::Entero)
                return fallo(numero, QStringLiteral("dword mal formado"));
            else
                valor.bytes = *bytes;
        } else {
            return fallo(numero, QStringLiteral("dato no reconocido"));
        }
        // Insert replaces, so a later line naming the same value in any case wins, and its
        // spelling is kept too, unlike in escribirValor.
        actual->valores.insert(plegar(valor.nombre), valor);
    }
    if (!cabecera)
        return fallo(1, QStringLiteral("falta la cabecera REGEDIT4"));
    return arbol;
}

QByteArray escribirArchivoReg(const ArbolReg& arbol, const QString& nombreRaiz) {
    QString r = QStringLiteral("REGEDIT4\n");
    for (const ClaveReg& clave : arbol) {
        // The root key is skipped only when it has no values; other empty keys are written so they
        // come back on reading.
        if (clave.nombre.isEmpty() && clave.valores.isEmpty())
            continue;
        r += u'\n';
        r += u'[' + nombreRaiz + (clave.nombre.isEmpty() ? QString() : u'\\' + clave.nombre) + QLatin1String("]\n");
        for (const ValorReg& v : clave.valores) {
            const QString nombre = v.nombre.isEmpty() ? QStringLiteral("@") : comillas(v.nombre);
            r += nombre + u'=';
            // Both text types go through datoTexto, so TextoUtf8 text without control characters
            // is written quoted and reads back as Texto.
            if (v.esTexto())
                r += datoTexto(v.texto);
            else if (v.tipo == ValorReg::Entero)
                r += QLatin1String("dword:") + QString::number(v.entero, 16).rightJustified(8, u'0');
            else if (v.tipo == ValorReg::Binario)
                r += QLatin1String("hex:") + listaHex(v.bytes);
            else
                r += QStringLiteral("hex(%1):").arg(v.tipo, 0, 16) + listaHex(v.bytes);
            r += u'\n';
        }
    }
    return r.toUtf8();
}

}  // namespace qv
