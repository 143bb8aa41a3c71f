// The .res format itself: layout of what we write, reading foreign files,
// and damaged or hostile input.
#include "skins/ESkin.h"
#include "skins/ResModule.h"

#include <QDir>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// Four little-endian bytes: u32(32) gives 20 00 00 00.
QByteArray u32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Two little-endian bytes: u16(0xFFFF) gives FF FF.
QByteArray u16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Each UTF-16 code unit is written little-endian, then a zero unit: ".JPG" takes 10 bytes and "B"
// takes 4.
QByteArray utf16z(const QString& s) {
    QByteArray b;
    for (QChar c : s)
        b += u16(c.unicode());
    return b + u16(0);
}

// The 32-byte empty entry: data size 0, header size 32, type and name each as 0xFFFF followed by
// 0, then 16 zero bytes of fixed fields. That is 8 + 4 + 4 + 16.
const QByteArray kVacia = u32(0) + u32(32) + u16(0xFFFF) + u16(0) + u16(0xFFFF) + u16(0) + QByteArray(16, '\0');

// A hand-made header: sizes, the raw type and name fields, padding, fixed fields.
QByteArray cabecera(quint32 datos, const QByteArray& tipo, const QByteArray& nombre, quint16 flags = 0,
                    quint16 idioma = 0) {
    // The 8 bytes of the two size fields come before type and name, so the padding aligns the end
    // of the names counting from the start of the header.
    QByteArray c = tipo + nombre;
    while ((8 + c.size()) % 4)
        c += '\0';
    // 16 bytes of fixed fields. With type ".JPG" (10 bytes) and name "CUADRO.JPG" (22 bytes): 8 +
    // 32 = 40, already aligned, plus 16 gives 56.
    c += u32(0) + u16(flags) + u16(idioma) + u32(0) + u32(0);
    // The header-size field counts the two size fields themselves.
    return u32(datos) + u32(quint32(8 + c.size())) + c;
}

}  // namespace

// Checks TResModule's byte layout against headers built by hand, the reading of input from
// elsewhere, and that damaged input is refused.
class PruebaRes : public QObject {
    Q_OBJECT
private slots:
    // DeArchivo drops the folder "/x/" and uppercases the name. The output is the empty entry, a
    // 56-byte header, 5 data bytes and 3 padding bytes to the next multiple of 4: 32 + 56 + 8 =
    // 96.
    void escribeLaDisposicionExacta() {
        TResModule m;
        m.entradas().append(TEntradaRecurso::DeArchivo(u"/x/cuadro.jpg"_s, "ABCDE"));
        const QByteArray esperado =
            kVacia + cabecera(5, utf16z(u".JPG"_s), utf16z(u"CUADRO.JPG"_s)) + "ABCDE" + QByteArray(3, '\0');
        QCOMPARE(m.Escribir(), esperado);
        QCOMPARE(esperado.size(), 32 + 56 + 8);
    }

    void alineaCabecerasYDatosImpares_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("tamDatos");
        QTest::addColumn<int>("tamCabecera");
        // type ".X" (6 bytes) + name: 8 + 6 + name, padded to 4, + 16
        QTest::newRow("nombre de 1") << u"a.x"_s << 1 << 40;    // "A.X\0" = 8 -> 22 -> 24
        QTest::newRow("nombre de 2") << u"ab.x"_s << 2 << 40;   // 10 -> 24
        QTest::newRow("nombre de 3") << u"abc.x"_s << 3 << 44;  // 12 -> 26 -> 28
        QTest::newRow("datos de 4") << u"abcd.x"_s << 4 << 44;  // 14 -> 28
        QTest::newRow("vacío") << u"e.x"_s << 0 << 40;
    }
    void alineaCabecerasYDatosImpares() {
        QFETCH(QString, nombre);
        QFETCH(int, tamDatos);
        QFETCH(int, tamCabecera);
        TResModule m;
        // With the leading empty entry turned off, offset 4 of the output is the first real
        // header's size field.
        m.fijarEntradaVacia(false);
        m.entradas().append(TEntradaRecurso::DeArchivo(nombre, QByteArray(tamDatos, 'z')));
        m.entradas().append(TEntradaRecurso::DeArchivo(u"b.x"_s, "Q"));
        const QByteArray b = m.Escribir();
        QCOMPARE(qFromLittleEndian<quint32>(b.constData() + 4), quint32(tamCabecera));
        // The next entry starts after header and data, rounded up to 4. For example, 44 + 3 = 47
        // gives 48. This works because every header size is already a multiple of 4.
        const int siguiente = (tamCabecera + tamDatos + 3) & ~3;
        // The second entry's data size, 1 for "Q", must sit exactly there; wrong data padding
        // would move it.
        QCOMPARE(qFromLittleEndian<quint32>(b.constData() + siguiente), 1u);
        // The last entry's one data byte is padded as well, so the whole file is a multiple of 4.
        QCOMPARE(b.size() % 4, 0);
        TResModule l;
        l.Leer(b);
        QCOMPARE(l.entradas().size(), 2);
        QCOMPARE(l.entradas()[0].datos, QByteArray(tamDatos, 'z'));
        QCOMPARE(l.entradas()[1].nombre, u"B.X"_s);
        QCOMPARE(l.entradas()[1].datos, QByteArray("Q"));
    }

    // All-digit text is written as a 4-byte ordinal, 0xFFFF plus the value, unless it exceeds 16
    // bits. Worked sizes: "70000" stays text (12 bytes) beside ordinal "1" (4), so 8 + 16 = 24,
    // plus 16 gives 40. ".INI" (10) and "SKIN.INI" (18): 8 + 28 = 36, plus 16 gives 52. Empty
    // texts are one zero unit each: 8 + 4 + 16 = 28.
    void nombresOrdinalesYDeTexto_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("tamCabecera");
        QTest::newRow("ambos ordinales") << u"10"_s << u"7"_s << 32;
        QTest::newRow("tipo ordinal") << u"24"_s << u"SKIN.INI"_s << 48;  // 8+4+18 -> 32 +16
        QTest::newRow("cifras de más de 16 bits") << u"70000"_s << u"1"_s << 40;
        QTest::newRow("texto") << u".INI"_s << u"SKIN.INI"_s << 52;
        QTest::newRow("textos vacíos") << QString() << QString() << 28;
    }
    void nombresOrdinalesYDeTexto() {
        QFETCH(QString, tipo);
        QFETCH(QString, nombre);
        QFETCH(int, tamCabecera);
        TResModule m;
        m.fijarEntradaVacia(false);
        TEntradaRecurso e;
        e.tipo = tipo;
        e.nombre = nombre;
        e.datos = "1234";
        m.entradas().append(e);
        const QByteArray b = m.Escribir();
        QCOMPARE(qFromLittleEndian<quint32>(b.constData() + 4), quint32(tamCabecera));
        TResModule l;
        l.Leer(b);
        // value(0) returns a default entry when nothing was read, so a failed read shows as a
        // mismatch rather than an out-of-range access.
        QCOMPARE(l.entradas().value(0).tipo, tipo);
        QCOMPARE(l.entradas().value(0).nombre, nombre);
    }

    // A foreign entry with ordinal type 10 and name 1 reads back as the decimal text "10" and "1",
    // with idioma kept. A first entry that is not empty leaves entradaVacia false.
    void leeOrdinalesComoTextoDecimal() {
        const QByteArray b =
            cabecera(2, u16(0xFFFF) + u16(10), u16(0xFFFF) + u16(1), 0x1030, 0x0C0A) + "hi" + QByteArray(2, '\0');
        TResModule m;
        m.Leer(b);
        QCOMPARE(m.entradas().size(), 1);
        QCOMPARE(m.entradas()[0].tipo, u"10"_s);
        QCOMPARE(m.entradas()[0].nombre, u"1"_s);
        QCOMPARE(m.entradas()[0].idioma, quint16(0x0C0A));
        QVERIFY(!m.entradaVacia());
    }

    void reescribeIgualUnArchivoAjeno_data() {
        QTest::addColumn<bool>("conVacia");
        QTest::newRow("con la entrada vacía") << true;
        QTest::newRow("sin ella") << false;
    }
    // Reading a foreign file and writing it again must give the same bytes, flags and idioma
    // included, whether or not the empty entry leads. "a=b" needs one padding byte, while four
    // data bytes need none.
    void reescribeIgualUnArchivoAjeno() {
        QFETCH(bool, conVacia);
        // Flags, language and names as a resource compiler writes them.
        const QByteArray entradas = cabecera(3, utf16z(u".INI"_s), utf16z(u"SKIN.INI"_s), 0x1030, 0x0409) + "a=b" +
                                    QByteArray(1, '\0') +
                                    cabecera(4, u16(0xFFFF) + u16(3), utf16z(u"ICONO"_s), 0x1010) + "\x01\x02\x03\x04";
        const QByteArray archivo = (conVacia ? kVacia : QByteArray()) + entradas;
        TResModule m;
        m.Leer(archivo);
        QCOMPARE(m.entradaVacia(), conVacia);
        QCOMPARE(m.entradas().size(), 2);
        QCOMPARE(m.Escribir(), archivo);
    }

    // The last entry's data may end without its padding: one byte "x" with no trailing zeros still
    // reads.
    void aceptaElUltimoRellenoAusente() {
        TResModule m;
        m.Leer(cabecera(1, utf16z(u".A"_s), utf16z(u"B"_s)) + "x");
        QCOMPARE(m.entradas().value(0).datos, QByteArray("x"));
    }

    void rechazaArchivosDanados_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray buena = cabecera(4, utf16z(u".A"_s), utf16z(u"B"_s)) + "data";
        // After a valid empty entry, only 5 bytes remain, too few for another header.
        QTest::newRow("cabecera truncada") << kVacia + QByteArray("\x00\x00\x00\x00\x20", 5);
        // A header size of 0 cannot even cover the two size fields.
        QTest::newRow("tamaño de cabecera 0") << u32(0) + u32(0) + QByteArray(24, '\0');
        QTest::newRow("cabecera más allá del archivo") << u32(0) + u32(4096) + QByteArray(24, '\0');
        // A header size at the 32-bit limit must be refused without the offset arithmetic wrapping
        // around.
        QTest::newRow("cabecera de 4 GiB") << u32(0) + u32(0xFFFFFFFF) + QByteArray(24, '\0');
        QTest::newRow("datos más allá del archivo") << u32(5000) + buena.mid(4);
        // A data size near 2^32, where adding the padding would overflow 32 bits.
        QTest::newRow("tamaño de datos que desborda") << u32(0xFFFFFFFC) + buena.mid(4);
        // Bytes of 'A' are not the 0xFFFF ordinal marker, so the type is read as text and no zero
        // terminator comes within the 32-byte header.
        QByteArray sinFin = u32(0) + u32(32) + QByteArray(24, 'A');
        QTest::newRow("nombre sin terminar") << sinFin;
        // Header size 28 leaves only 12 bytes after the two ordinals, fewer than the 16 bytes of
        // fixed fields.
        QTest::newRow("sin campos fijos")
            << u32(0) + u32(28) + u16(0xFFFF) + u16(1) + u16(0xFFFF) + u16(2) + QByteArray(12, '\0');
        // A good entry followed by 3 stray bytes, too short for a second header.
        QTest::newRow("segunda entrada truncada") << buena + QByteArray("\x01\x00\x00", 3);
    }
    void rechazaArchivosDanados() {
        QFETCH(QByteArray, bytes);
        TResModule m;
        // An entry already in m lets the test see whether a failed Leer touched the existing
        // contents; the name passed to Leer appears in the message.
        m.entradas().append(TEntradaRecurso::DeArchivo(u"previa.txt"_s, "p"));
        try {
            m.Leer(bytes, u"p.res"_s);
            QFAIL("se esperaba ESkin");
        } catch (const ESkin& e) {
            QVERIFY2(e.mensaje().startsWith(u"El archivo de recursos \"p.res\" está dañado"_s),
                     qPrintable(e.mensaje()));
        }
        QCOMPARE(m.entradas().size(), 1);  // nothing half-read is kept
    }

    // Seeds and a spread of the fuzzer's corpus: each either raises ESkin or
    // reads, and what reads writes back to the same entries.
    void entradasDelFuzzer() {
        // The corpus folder comes from the QV_DATOS_SKINS environment variable. Requiring at least
        // three files makes an unset or wrong path fail instead of passing with nothing checked.
        const QDir d(qEnvironmentVariable("QV_DATOS_SKINS") + u"/res"_s);
        const auto archivos = d.entryInfoList(QDir::Files);
        QVERIFY(archivos.size() >= 3);
        for (const QFileInfo& fi : archivos) {
            QFile f(fi.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            TResModule m;
            try {
                m.Leer(f.readAll());
            } catch (const ESkin&) {
                continue;
            }
            // The round trip compares only names and data, not types, flags or idioma.
            TResModule otra;
            otra.Leer(m.Escribir());
            QCOMPARE(otra.entradas().size(), m.entradas().size());
            for (qsizetype i = 0; i < m.entradas().size(); ++i) {
                QCOMPARE(otra.entradas()[i].nombre, m.entradas()[i].nombre);
                QCOMPARE(otra.entradas()[i].datos, m.entradas()[i].datos);
            }
        }
    }
};

// Runs every slot of PruebaRes and returns QTest's result, which is non-zero on any failure.
int ejecutarPruebaRes(int argc, char** argv) {
    PruebaRes t;
    return QTest::qExec(&t, argc, argv);
}

#include "prueba_res.moc"
