// Line format, line cutting across reads, date-time field, credential
// cipher, hexadecimal inventory and the allowed-server list.
#include "base/Excepciones.h"
#include "base/Win1252.h"
#include "comm/BufferLineas.h"
#include "comm/Protocolo.h"
#include "comm/ServidoresPermitidos.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;

// Lets QList<qv::TComando> be used as a QTest data column and be compared in QCOMPARE.
Q_DECLARE_METATYPE(QList<qv::TComando>)

namespace {
// Cuts each line into one TComando, so results can be compared as commands rather than as text.
QList<TComando> comandos(const QStringList& lineas) {
    QList<TComando> r;
    for (const QString& l : lineas)
        r.append(CortarLinea(l));
    return r;
}
TComando cmd(const QString& n, const QStringList& p = {}) { return {n, p}; }
}  // namespace

class PruebaProtocolo : public QObject {
    Q_OBJECT
private slots:
    void construirLinea_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QStringList>("parametros");
        QTest::addColumn<QByteArray>("bytes");
        // The name and every parameter each end with "|@", and the line ends with CR LF.
        QTest::newRow("sin parámetros") << u"Ping"_s << QStringList{} << QByteArray("Ping|@\r\n");
        // An empty last parameter still gets its separator, giving "|@|@" at the end.
        QTest::newRow("último vacío") << u"A"_s << QStringList{u"x"_s, QString()} << QByteArray("A|@x|@|@\r\n");
        // LineaABytes writes one Windows-1252 byte per character: ñ becomes F1 and € becomes 80.
        QTest::newRow("un byte por carácter") << u"EnviarRespuestaServidor"_s << QStringList{u"Año 5 €"_s}
                                              << QByteArray("EnviarRespuestaServidor|@A\xF1o 5 \x80|@\r\n");
    }
    void construirLinea() {
        QFETCH(QString, nombre);
        QFETCH(QStringList, parametros);
        QFETCH(QByteArray, bytes);
        QCOMPARE(LineaABytes(ConstruirLinea(nombre, parametros)), bytes);
    }

    void cortarBloque_data() {
        QTest::addColumn<QString>("bloque");
        QTest::addColumn<QList<TComando>>("esperados");
        QTest::newRow("dos líneas") << u"Cmd|@a|@b|@\r\nPing|@\r\n"_s
                                    << QList<TComando>{cmd(u"Cmd"_s, {u"a"_s, u"b"_s}), cmd(u"Ping"_s)};
        // Line ends before the first command are skipped.
        QTest::newRow("finales iniciales") << u"\r\n\r\nX|@\r\n"_s << QList<TComando>{cmd(u"X"_s)};
        // An empty line between two commands becomes a command with an empty name, and the last
        // line needs no line end.
        QTest::newRow("línea vacía") << u"A\r\n\r\nB|@"_s << QList<TComando>{cmd(u"A"_s), cmd(QString()), cmd(u"B"_s)};
        // Blanks before the name are dropped, but blanks inside a field are kept.
        QTest::newRow("espacios dentro") << u"  A|@ x |@\r\n"_s << QList<TComando>{cmd(u"A"_s, {u" x "_s})};
        // An empty field stays as an empty parameter, and a last field without "|@" still counts.
        QTest::newRow("campo vacío y último sin cierre")
            << u"A|@|@b"_s << QList<TComando>{cmd(u"A"_s, {QString(), u"b"_s})};
        QTest::newRow("sin separador") << u"Hola"_s << QList<TComando>{cmd(u"Hola"_s)};
        QTest::newRow("un parámetro") << u"Comunicar_Estado|@7|@"_s
                                      << QList<TComando>{cmd(u"Comunicar_Estado"_s, {u"7"_s})};
        // A block of only blanks gives no command at all.
        QTest::newRow("sólo blancos") << u" \r\n \t"_s << QList<TComando>{};
    }
    void cortarBloque() {
        QFETCH(QString, bloque);
        QFETCH(QList<TComando>, esperados);
        QCOMPARE(comandos(CortarBloque(bloque)), esperados);
    }

    // The reads of one connection, in order, and the commands each read completes;
    // "*" as the last read stands for the quiet time that flushes the tail.
    void bufferLineas_data() {
        QTest::addColumn<QList<QByteArray>>("lecturas");
        QTest::addColumn<QList<TComando>>("esperados");
        QTest::addColumn<int>("desbordes");
        // Each row lists the reads and the commands expected from them. A line split across reads
        // comes out only when the read carrying its end arrives.
        QTest::newRow("línea partida") << QList<QByteArray>{"Cmd|@a", "|@b|@\r\n"}
                                       << QList<TComando>{cmd(u"Cmd"_s, {u"a"_s, u"b"_s})} << 0;
        // A CR ending one read and an LF starting the next still make one line end.
        QTest::newRow("CR LF partido") << QList<QByteArray>{"A|@\r", "\nB|@\r\n"}
                                       << QList<TComando>{cmd(u"A"_s), cmd(u"B"_s)} << 0;
        // A tail without CR LF is held until Vaciar releases it.
        QTest::newRow("sin fin de línea") << QList<QByteArray>{"X|@1|@\r\nPing|@", "*"}
                                          << QList<TComando>{cmd(u"X"_s, {u"1"_s}), cmd(u"Ping"_s)} << 0;
        // A blank tail is dropped on Vaciar instead of making an empty command.
        QTest::newRow("resto blanco") << QList<QByteArray>{"A|@\r\n \r", "*"} << QList<TComando>{cmd(u"A"_s)} << 0;
        // 80000 bytes without a line end go past the limit. That line is discarded up to its CR
        // LF, even when the CR and LF come in different reads; it is counted once in Desbordes,
        // and the next line is read normally.
        QTest::newRow("línea demasiado larga")
            << QList<QByteArray>{"A|@\r\n", QByteArray(40000, 'x'), QByteArray(40000, 'y'), "zz\r", "\nOK|@\r\n"}
            << QList<TComando>{cmd(u"A"_s), cmd(u"OK"_s)} << 1;
    }
    void bufferLineas() {
        QFETCH(QList<QByteArray>, lecturas);
        QFETCH(QList<TComando>, esperados);
        QFETCH(int, desbordes);
        TBufferLineas b;
        QStringList lineas;
        for (const QByteArray& l : lecturas)
            lineas += l == "*" ? b.Vaciar() : b.Anadir(l);
        QCOMPARE(comandos(lineas), esperados);
        // After every row, nothing may be left buffered.
        QCOMPARE(b.HayResto(), false);
        QCOMPARE(b.Desbordes(), desbordes);
    }

    void fechaHora() {
        const QDateTime f(QDate(2008, 5, 17), QTime(9, 5, 0));
        // Each field is followed by "|$" and has no zero padding: 9:05:00 gives "9|$5|$0|$".
        QCOMPARE(FechaHoraATexto(f), u"2008|$5|$17|$9|$5|$0|$"_s);
        QCOMPARE(TextoAFechaHora(u"2008|$5|$17|$9|$5|$0|$"_s), f);
        // The last "|$" is optional when reading.
        QCOMPARE(TextoAFechaHora(u"2008|$5|$17|$9|$5|$0"_s), f);
    }
    void fechaHoraMala_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("vacía") << QString();
        // Empty text, a missing field, a month or hour out of range, or a field that is not a
        // number all throw EError rather than give an invalid date.
        QTest::newRow("falta el segundo") << u"2008|$5|$17|$9|$5|$"_s;
        QTest::newRow("mes 13") << u"2008|$13|$1|$0|$0|$0|$"_s;
        QTest::newRow("no numérica") << u"2008|$5|$x|$0|$0|$0|$"_s;
        QTest::newRow("hora 24") << u"2008|$5|$1|$24|$0|$0|$"_s;
    }
    void fechaHoraMala() {
        QFETCH(QString, texto);
        QVERIFY_THROWS_EXCEPTION(EError, TextoAFechaHora(texto));
    }

    void encriptar_data() {
        QTest::addColumn<QByteArray>("clave");
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QByteArray>("cifrado");
        // key characters 1, 2, 1, 2: the last one of the key is never used
        QTest::newRow("posiciones de la clave")
            << QByteArray("\x01\x02\x03") << QByteArray("aaaa") << QByteArray("bcbc");
        // Sums above 255 wrap by subtracting 255: 200 + 100 = 300 gives 45 (0x2D), and 200 + 56 =
        // 256 gives 1, not 0.
        QTest::newRow("suma de 300") << QByteArray("\xC8") << QByteArray("\x64") << QByteArray("\x2D");
        QTest::newRow("suma de 256") << QByteArray("\xC8") << QByteArray("\x38") << QByteArray("\x01");
        // The real key from ClaveCredenciales, applied to a username-and-password style text.
        QTest::newRow("frase") << LineaABytes(ClaveCredenciales()) << QByteArray("ana|@x|@")
                               << QByteArray("\x8B\xC4\xCA\xA7\x76\xB5\xA7\x91");
    }
    void encriptar() {
        QFETCH(QByteArray, clave);
        QFETCH(QByteArray, texto);
        QFETCH(QByteArray, cifrado);
        // Key and text are decoded from Windows-1252, so each byte is one character. Decrypting
        // the result must give the text back.
        const QString c = Encriptar(desdeWin1252(clave), desdeWin1252(texto));
        QCOMPARE(LineaABytes(c), cifrado);
        QCOMPARE(Desencriptar(desdeWin1252(clave), c), desdeWin1252(texto));
    }

    void comillasYHexadecimal() {
        // Single quotes are removed wherever they appear.
        QCOMPARE(QuitarComillas(u"O'Bri'en"_s), u"OBrien"_s);
        // Each character becomes its Windows-1252 byte written as two uppercase hex digits: A is
        // 41, ñ is F1, CR is 0D. No separator is placed between them.
        QCOMPARE(AHexadecimal(u"A=ñ\r\n"_s), u"413DF10D0A"_s);
        QCOMPARE(DesdeHexadecimal(u"413DF10D0A"_s), u"A=ñ\r\n"_s);
    }

    void servidoresPermitidos_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<bool>("permitida");
        // An empty list, or one of only commas and blanks, allows every address.
        QTest::newRow("vacía: todos") << QString() << u"203.0.113.9"_s << true;
        QTest::newRow("sólo comas: todos") << u" , ,"_s << u"203.0.113.9"_s << true;
        QTest::newRow("dirección exacta") << u"192.168.1.10"_s << u"192.168.1.10"_s << true;
        QTest::newRow("otra dirección") << u"192.168.1.10"_s << u"192.168.1.11"_s << false;
        // Entries are separated by commas, with blanks around them ignored; "a.b.c.d/n" gives a
        // range.
        QTest::newRow("rango") << u"192.168.1.5, 10.0.0.0/8"_s << u"10.200.3.4"_s << true;
        QTest::newRow("fuera del rango") << u"10.0.0.0/8"_s << u"11.0.0.1"_s << false;
        // An IPv4 address wrapped in IPv6 form is checked as the plain IPv4 address.
        QTest::newRow("IPv4 en IPv6") << u"10.0.0.0/8"_s << u"::ffff:10.1.1.1"_s << true;
        // Entries that are not IPv4 addresses are skipped. When no valid entry is left, no address
        // is allowed, which differs from an empty list.
        QTest::newRow("inválida se ignora") << u"servidor, 127.0.0.1"_s << u"127.0.0.1"_s << true;
        QTest::newRow("sólo inválidas: nadie") << u"servidor"_s << u"127.0.0.1"_s << false;
        // IPv6 entries are never accepted, not even for the same address.
        QTest::newRow("IPv6 no vale") << u"::1"_s << u"::1"_s << false;
        // A prefix above 32 makes the entry invalid.
        QTest::newRow("prefijo imposible") << u"10.0.0.0/33"_s << u"10.0.0.1"_s << false;
    }
    void servidoresPermitidos() {
        QFETCH(QString, lista);
        QFETCH(QString, direccion);
        QFETCH(bool, permitida);
        QCOMPARE(TServidoresPermitidos(lista).Permite(QHostAddress(direccion)), permitida);
    }
};

QTEST_GUILESS_MAIN(PruebaProtocolo)
#include "prueba_protocolo.moc"
