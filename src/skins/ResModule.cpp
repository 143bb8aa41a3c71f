/*
 * Reads and writes the binary layout of a .res file. Leer walks the image entry by entry: two
 * 32-bit sizes, then type and name identifiers (an ordinal or NUL-terminated UTF-16), alignment to
 * 4, four fixed fields, then the data. Every step is checked against the end of the header or
 * buffer, and a failure raises ESkin through danado. Entries collect in a local list that replaces
 * entradas_ only after the whole image has parsed. Escribir rebuilds the same layout, writing the
 * empty entry first when flagged, and patches each header size once the header is built.
 */
#include "skins/ResModule.h"

#include "skins/ESkin.h"

#include <QFileInfo>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

constexpr quint16 kOrdinal = 0xFFFF;

// Rounds up to a multiple of 4: 5 gives 8, 8 stays 8.
qint64 alinear4(qint64 n) { return (n + 3) & ~qint64(3); }

// Reads one type or name field inside [p, fin) and moves p past it.
// Returns false when the field runs past the end of the header.
bool leerIdentificador(const uchar* base, qint64& p, qint64 fin, QString& texto) {
    if (p + 2 > fin)
        return false;
    // A 0xFFFF marker means a 16-bit number follows instead of a string; it is returned as decimal
    // text, for example "5".
    if (qFromLittleEndian<quint16>(base + p) == kOrdinal) {
        if (p + 4 > fin)
            return false;
        texto = QString::number(qFromLittleEndian<quint16>(base + p + 2));
        p += 4;
        return true;
    }
    const qint64 inicio = p;
    // Scans 16-bit units up to a zero unit. The text is built from the units before it, and p ends
    // just past the terminator.
    while (p + 2 <= fin) {
        if (qFromLittleEndian<quint16>(base + p) == 0) {
            const auto unidades = (p - inicio) / 2;
            QString s(unidades, Qt::Uninitialized);
            for (qint64 i = 0; i < unidades; ++i)
                s[i] = QChar(qFromLittleEndian<quint16>(base + inicio + 2 * i));
            texto = s;
            p += 2;
            return true;
        }
        p += 2;
    }
    return false;
}

// Only the canonical decimal text of a 16-bit number: "0123" stays a string,
// so that writing and reading back always gives the same text.
bool esOrdinal(const QString& texto, quint16& valor) {
    // Examples: "5", "0" and "65535" count as ordinals; "0123", "65536" and "12a" stay strings.
    if (texto.isEmpty() || texto.size() > 5 || (texto.size() > 1 && texto.front() == u'0'))
        return false;
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    const uint v = texto.toUInt();
    if (v > 0xFFFF)
        return false;
    valor = static_cast<quint16>(v);
    return true;
}

void escribir16(QByteArray& b, quint16 v) {
    char t[2];
    qToLittleEndian(v, t);
    b.append(t, 2);
}

void escribir32(QByteArray& b, quint32 v) {
    char t[4];
    qToLittleEndian(v, t);
    b.append(t, 4);
}

// An ordinal takes 4 bytes. A string takes two bytes per UTF-16 unit plus a two-byte terminator,
// so "ICON" takes 10 bytes.
void escribirIdentificador(QByteArray& b, const QString& texto) {
    quint16 ordinal = 0;
    if (esOrdinal(texto, ordinal)) {
        escribir16(b, kOrdinal);
        escribir16(b, ordinal);
        return;
    }
    for (QChar c : texto)
        escribir16(b, c.unicode());
    escribir16(b, 0);
}

void rellenar4(QByteArray& b) {
    while (b.size() % 4)
        b.append('\0');
}

// Without an origin, the message leaves out the file name.
[[noreturn]] void danado(const QString& origen, const QString& detalle) {
    if (origen.isEmpty())
        throw ESkin(formato(u"El archivo de recursos está dañado: %s."_s, {detalle}));
    throw ESkin(formato(u"El archivo de recursos \"%s\" está dañado: %s."_s, {origen, detalle}));
}

}  // namespace

// Example: "fondo.jpg" gives type ".JPG" and name "FONDO.JPG". A file with no extension gets an
// empty type, which is written as a lone terminator.
TEntradaRecurso TEntradaRecurso::DeArchivo(const QString& nombreArchivo, QByteArray datos) {
    const QFileInfo fi(nombreArchivo);
    TEntradaRecurso e;
    const QString ext = fi.suffix();
    e.tipo = ext.isEmpty() ? QString() : (u'.' + ext).toUpper();
    e.nombre = fi.fileName().toUpper();
    e.datos = std::move(datos);
    return e;
}

void TResModule::Leer(const QByteArray& bytes, const QString& origen) {
    // The size is refused before any parsing.
    if (bytes.size() > kTamanoMaximo)
        throw ESkin(formato(u"El archivo de recursos \"%s\" es demasiado grande."_s, {origen}));
    const auto* base = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 total = bytes.size();
    QList<TEntradaRecurso> leidas;
    bool vacia = false;
    qint64 pos = 0;
    while (pos < total) {
        const QString donde = QString::number(pos);
        if (total - pos < 8)
            danado(origen, formato(u"cabecera incompleta en la posición %s"_s, {donde}));
        const qint64 tamDatos = qFromLittleEndian<quint32>(base + pos);
        const qint64 tamCabecera = qFromLittleEndian<quint32>(base + pos + 4);
        // The smallest header: two sizes, two empty names and the four fixed
        // fields (28 bytes); it also keeps every step moving forward.
        if (tamCabecera < 28 || tamCabecera > total - pos)
            danado(origen, formato(u"cabecera de tamaño %s no válida en la posición %s"_s,
                                   {QString::number(tamCabecera), donde}));
        // The data must lie wholly inside the image, so the mid below always gets tamDatos bytes.
        if (tamDatos > total - pos - tamCabecera)
            danado(origen, formato(u"los datos de la entrada de la posición %s salen del archivo"_s, {donde}));
        const qint64 finCabecera = pos + tamCabecera;
        TEntradaRecurso e;
        qint64 p = pos + 8;
        if (!leerIdentificador(base, p, finCabecera, e.tipo) || !leerIdentificador(base, p, finCabecera, e.nombre))
            danado(origen, formato(u"tipo o nombre sin terminar en la posición %s"_s, {donde}));
        // The fixed fields start at the next 4-byte boundary after the name.
        p = alinear4(p);
        if (p + 16 > finCabecera)
            danado(origen, formato(u"cabecera incompleta en la posición %s"_s, {donde}));
        e.versionDatos = qFromLittleEndian<quint32>(base + p);
        e.opcionesMemoria = qFromLittleEndian<quint16>(base + p + 4);
        e.idioma = qFromLittleEndian<quint16>(base + p + 6);
        e.version = qFromLittleEndian<quint32>(base + p + 8);
        e.caracteristicas = qFromLittleEndian<quint32>(base + p + 12);
        // An entry with no data whose name reads "0" is treated as the empty entry, whatever its
        // type. It is remembered only as a flag and is not kept in the list.
        if (tamDatos == 0 && e.nombre == u"0"_s) {
            vacia = true;
        } else {
            e.datos = bytes.mid(finCabecera, tamDatos);
            leidas.append(std::move(e));
        }
        // The padding after the last entry may be missing.
        pos = alinear4(finCabecera + tamDatos);
    }
    // These are assigned only here, so if danado throws earlier, the module's previous entries and
    // flag stay as they were.
    entradas_ = std::move(leidas);
    entradaVacia_ = vacia;
}

QByteArray TResModule::Escribir() const {
    QByteArray r;
    // Empty entry: data size 0, header size 32. That is 8 bytes of sizes, 8 bytes for type and
    // name as ordinal 0, and 16 zero bytes of fixed fields.
    if (entradaVacia_) {
        escribir32(r, 0);
        escribir32(r, 32);
        escribir16(r, kOrdinal);
        escribir16(r, 0);
        escribir16(r, kOrdinal);
        escribir16(r, 0);
        r.append(16, '\0');
    }
    for (const auto& e : entradas_) {
        QByteArray cab;
        escribir32(cab, static_cast<quint32>(e.datos.size()));
        escribir32(cab, 0);  // header size, known below
        escribirIdentificador(cab, e.tipo);
        escribirIdentificador(cab, e.nombre);
        // Pads the identifiers so the fixed fields sit at a 4-byte boundary, matching alinear4 in
        // Leer.
        rellenar4(cab);
        escribir32(cab, e.versionDatos);
        escribir16(cab, e.opcionesMemoria);
        escribir16(cab, e.idioma);
        escribir32(cab, e.version);
        escribir32(cab, e.caracteristicas);
        // Example: type ".JPG" (10 bytes) and name "A.JPG" (12 bytes) give 8 + 10 + 12 = 30,
        // padded to 32, plus 16 bytes of fixed fields, so 48.
        qToLittleEndian(static_cast<quint32>(cab.size()), cab.data() + 4);
        r.append(cab);
        r.append(e.datos);
        // Every entry, the last one included, is padded so the next header starts aligned.
        rellenar4(r);
    }
    return r;
}

}  // namespace qv
