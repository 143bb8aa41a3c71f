/*
 * Tests the shared helpers one slot at a time: version text, path joining, duration and bonus
 * text, the error log, Windows version flags, sound playback and Windows-1252 conversion. The
 * error-log slots change the log path set through fijarArchivoErrores and put it back to empty
 * when they finish, so later slots see the default path. Sound playback goes through AudioFalso,
 * which records each request instead of playing it.
 */
#include "base/Excepciones.h"
#include "base/UAppVersion.h"
#include "base/Utilidades.h"
#include "base/Win1252.h"
#include "comun/CarpetaPrueba.h"
#include "entorno/Sonido.h"
#include "entorno/UWindowsVersion.h"
#include "platform/Audio.h"

#include <QFile>
#include <QLocale>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Implements qv::Audio by storing the path of each play request and reporting success on every
// call, so a test can see whether ReproducirSonido reached the device and with which file.
class AudioFalso : public qv::Audio {
public:
    QStringList reproducidos;
    bool reproducir(const QString& archivo) override {
        reproducidos << archivo;
        return true;
    }
    int volumen() override { return 0; }
    bool fijarVolumen(int) override { return true; }
    bool silenciado() override { return false; }
    bool silenciar(bool) override { return true; }
};

// Returns the file's non-empty lines, or an empty list if it cannot be opened. SkipEmptyParts
// drops the empty piece after the final newline.
QStringList lineas(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

class PruebaUtilidades : public QObject {
    Q_OBJECT

private slots:
    void textoVersion() {
        const qv::TAppVersion v(5, 1, 12, 340);
        QCOMPARE(v.Texto(3, true), QStringLiteral("5.1.12"));
        // False joins the parts without dots, so 5, 1, 12 gives "5112". The count is capped at
        // four parts, so 9 gives the same as 4, and 0 or less gives an empty text.
        QCOMPARE(v.Texto(3, false), QStringLiteral("5112"));
        QCOMPARE(v.Texto(4, true), QStringLiteral("5.1.12.340"));
        QCOMPARE(v.Texto(9, true), QStringLiteral("5.1.12.340"));
        QCOMPARE(v.Texto(1, false), QStringLiteral("5"));
        QCOMPARE(v.Texto(0, true), QString());
        QCOMPARE(v.Texto(-1, true), QString());
    }

    void unirRuta_data();
    void unirRuta();
    void unirRutaVariasPartes();
    void textoDuracion_data();
    void textoDuracion();
    void textoBono();
    void registrarEnLog();
    void registrarEnLogSinCarpetaNoLanza();
    void archivoErroresPorDefecto();
    void windowsVersion_data();
    void windowsVersion();
    void reproducirSonido();
    void win1252_data();
    void win1252();
};

void PruebaUtilidades::unirRuta_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("separadores a ambos lados") << u"/A/"_s << u"/B"_s << u"/A/B"_s;
    QTest::newRow("sin separadores") << u"/A"_s << u"B"_s << u"/A/B"_s;
    QTest::newRow("segunda vacía") << u"/A"_s << QString() << QString();
    QTest::newRow("segunda en blanco") << u"/A"_s << u" \t"_s << QString();
    QTest::newRow("primera vacía") << QString() << u"B"_s << QString();
    QTest::newRow("primera en blanco se devuelve tal cual") << u"  "_s << u"B"_s << u"  "_s;
    // Only one separator is trimmed on each side before one is added: "/A//" becomes "/A/", "//B"
    // becomes "/B", and joined they give "/A/" + "/" + "/B" = "/A///B".
    QTest::newRow("solo un separador por lado") << u"/A//"_s << u"//B"_s << u"/A///B"_s;
    // "/" is left empty once its separator is trimmed, so only the added separator remains: "/B".
    QTest::newRow("raíz") << u"/"_s << u"B"_s << u"/B"_s;
    QTest::newRow("parte con espacios interiores") << u"/A"_s << u" B "_s << u"/A/ B "_s;
}

void PruebaUtilidades::unirRuta() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, esperado);
    QCOMPARE(qv::UnirRuta(a, b), esperado);
}

void PruebaUtilidades::unirRutaVariasPartes() {
    QCOMPARE(qv::UnirRuta({u"/A/"_s, u"B/"_s, u"/C"_s}), u"/A/B/C"_s);
    // Any empty part makes the whole join empty, as it does with two parts. A single part is
    // returned as it is.
    QCOMPARE(qv::UnirRuta({u"/A"_s, u""_s, u"C"_s}), QString());
    QCOMPARE(qv::UnirRuta({u"/A"_s}), u"/A"_s);
    QCOMPARE(qv::UnirRuta({}), QString());
}

void PruebaUtilidades::textoDuracion_data() {
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("0") << 0 << u"00h00m"_s;
    QTest::newRow("59") << 59 << u"00h59m"_s;
    QTest::newRow("60") << 60 << u"01h00m"_s;
    QTest::newRow("125") << 125 << u"02h05m"_s;
    QTest::newRow("1439") << 1439 << u"23h59m"_s;
    // Days appear only from 1440 minutes on. Hours and minutes are always written with two digits.
    QTest::newRow("1440") << 1440 << u"1d00h00m"_s;
    QTest::newRow("1505") << 1505 << u"1d01h05m"_s;
    QTest::newRow("100 días") << 144000 + 61 << u"100d01h01m"_s;
    // 2147483647 = 1491308 × 1440 + 127, and 127 minutes are 02h07m.
    QTest::newRow("máximo") << std::numeric_limits<int>::max() << u"1491308d02h07m"_s;
    QTest::newRow("negativo") << -5 << u"-00h05m"_s;
    // The expected text needs the magnitude 2147483648, one past the int range. That is 1491308
    // days with a remainder of 128 minutes, 02h08m.
    QTest::newRow("mínimo") << std::numeric_limits<int>::min() << u"-1491308d02h08m"_s;
}

void PruebaUtilidades::textoDuracion() {
    QFETCH(int, minutos);
    QFETCH(QString, esperado);
    QCOMPARE(qv::TextoDuracion(minutos), esperado);
}

void PruebaUtilidades::textoBono() {
    const QString importe = qv::LocalePrograma().toCurrencyString(12.5);
    // Bonus text is the duration followed by the amount in the program locale, inside parentheses.
    // The amount is formatted here with the same locale, so the check holds on any machine.
    QCOMPARE(qv::TextoBono(125, 12.5), u"(02h05m + "_s + importe + u')');
    QCOMPARE(qv::TextoBono(1440, 0), u"(1d00h00m + "_s + qv::LocalePrograma().toCurrencyString(0.0) + u')');
    // A session without a language still shows money as money.
    QCOMPARE(qv::LocalePrograma(QLocale::c()).toCurrencyString(3.5), u"3,50\u00A0€"_s);
    // A locale with its own language keeps its own currency format.
    QCOMPARE(qv::LocalePrograma(QLocale(QLocale::English, QLocale::UnitedStates)).toCurrencyString(3.5), u"$3.50"_s);
}

void PruebaUtilidades::registrarEnLog() {
    qv::prueba::CarpetaPrueba carpeta;
    const QString log = carpeta.archivo(u"qvterminales.error.log"_s);
    qv::fijarArchivoErrores(log);
    QCOMPARE(qv::ArchivoErrores(), log);
    // 09:05:03 on 7 March 2024 is written "07/03/2024 09:05:03": day first, with two-digit fields.
    qv::RegistrarEnLog(u"Falló la conexión"_s, QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3)));
    qv::RegistrarEnLog(u"A medianoche"_s, QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    qv::RegistrarEnLog(u"Un segundo después"_s, QDateTime(QDate(2024, 12, 31), QTime(0, 0, 1)));
    // A time of exactly midnight drops the time part, while one second later prints the time in
    // full.
    QCOMPARE(lineas(log), QStringList({u"07/03/2024 09:05:03 : Falló la conexión"_s, u"31/12/2024 : A medianoche"_s,
                                       u"31/12/2024 00:00:01 : Un segundo después"_s}));
    // With no time given, the current one is used. The line is appended after the three before it,
    // so only its text can be checked.
    qv::RegistrarEnLog(u"Ahora"_s);
    const QStringList todas = lineas(log);
    QCOMPARE(todas.size(), 4);
    QVERIFY(todas.last().endsWith(u" : Ahora"_s));
    // An empty path brings back the default, so the temporary file is not used after this slot.
    qv::fijarArchivoErrores(QString());
}

void PruebaUtilidades::registrarEnLogSinCarpetaNoLanza() {
    qv::prueba::CarpetaPrueba carpeta;
    qv::fijarArchivoErrores(carpeta.archivo(u"no/existe/x.error.log"_s));
    qv::RegistrarEnLog(u"nada"_s);  // must neither throw nor create the folder
    QVERIFY(!QFile::exists(carpeta.archivo(u"no"_s)));
    qv::fijarArchivoErrores(QString());
}

void PruebaUtilidades::archivoErroresPorDefecto() {
    qv::fijarArchivoErrores(QString());
    // The default log sits beside the executable, named as its full path plus ".error.log".
    QCOMPARE(qv::ArchivoErrores(), QCoreApplication::applicationFilePath() + u".error.log"_s);
}

void PruebaUtilidades::windowsVersion_data() {
    QTest::addColumn<int>("plataforma");
    QTest::addColumn<int>("mayor");
    QTest::addColumn<int>("menor");
    QTest::addColumn<QString>("propio");
    QTest::addColumn<QString>("banderas");  // 95 98 ME NT4 2000 XP 9x NT
    QTest::addColumn<QString>("nombre");
    QTest::newRow("95") << 1 << 4 << 0 << QString() << u"10000010"_s << u"Windows 95"_s;
    QTest::newRow("98") << 1 << 4 << 10 << QString() << u"01000010"_s << u"Windows 98"_s;
    // 4.90 sets both the 98 and the ME flags, and the name joins them as "Windows 98ME".
    QTest::newRow("ME también es 98") << 1 << 4 << 90 << QString() << u"01100010"_s << u"Windows 98ME"_s;
    QTest::newRow("NT4") << 2 << 4 << 0 << QString() << u"00010001"_s << u"Windows NT4"_s;
    QTest::newRow("2000") << 2 << 5 << 0 << QString() << u"00001001"_s << u"Windows 2000"_s;
    QTest::newRow("XP") << 2 << 5 << 1 << QString() << u"00000101"_s << u"Windows XP"_s;
    // NT 6.1 matches none of the named versions, so only the NT flag is set and the name stays
    // "Windows".
    QTest::newRow("NT posterior") << 2 << 6 << 1 << QString() << u"00000001"_s << u"Windows"_s;
    // A non-empty name of its own replaces the derived name, while the flags still come from the
    // numbers.
    QTest::newRow("nombre del sistema") << 2 << 5 << 1 << u"Debian GNU/Linux 12 (bookworm)"_s << u"00000101"_s
                                        << u"Debian GNU/Linux 12 (bookworm)"_s;
}

void PruebaUtilidades::windowsVersion() {
    QFETCH(int, plataforma);
    QFETCH(int, mayor);
    QFETCH(int, menor);
    QFETCH(QString, propio);
    QFETCH(QString, banderas);
    QFETCH(QString, nombre);
    const qv::TWindowsVersion v(qv::VersionWindows{plataforma, mayor, menor, propio});
    const bool obtenidas[] = {v.Win95(),   v.Win98(), v.WinME(), v.WinNT4(),
                              v.Win2000(), v.WinXP(), v.Win9x(), v.WinNT()};
    QString texto;
    // Each flag is written as one character in column order, so a mismatch shows which flag
    // differs.
    for (bool b : obtenidas)
        texto += b ? u'1' : u'0';
    QCOMPARE(texto, banderas);
    QCOMPARE(v.Nombre(), nombre);
    // Platform 1 marks the 9x family, and so does no other platform value; this matches the 9x
    // flag in every row.
    QCOMPARE(v.Familia9x(), plataforma == 1);
}

void PruebaUtilidades::reproducirSonido() {
    qv::prueba::CarpetaPrueba carpeta;
    AudioFalso audio;
    const QString falta = carpeta.archivo(u"aviso.wav"_s);
    try {
        qv::ReproducirSonido(audio, falta);
        QFAIL("a missing file must raise");
    } catch (const qv::EError& e) {
        // A missing file must raise EError with the path in quotes in its message, before any
        // request reaches the device.
        QCOMPARE(e.mensaje(), u"El archivo \""_s + falta + u"\" no existe."_s);
    }
    QVERIFY(audio.reproducidos.isEmpty());
    QFile f(falta);
    // An empty file is enough here: the play request goes through once the file exists.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    qv::ReproducirSonido(audio, falta);
    QCOMPARE(audio.reproducidos, QStringList{falta});
}

void PruebaUtilidades::win1252_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("texto");
    // The published Windows-1252 table for 0x80..0x9F, written out here so
    // that a fault in the program's own table cannot cancel out. The five
    // bytes it leaves unassigned stand for the C1 control of the same value.
    const char16_t tabla[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        // Row names are the byte in upper-case hex, so i = 10 gives "0x8A".
        const QByteArray nombre = "0x" + QByteArray::number(0x80 + i, 16).toUpper();
        QTest::newRow(nombre.constData()) << QByteArray(1, char(0x80 + i)) << QString(QChar(tabla[i]));
    }
    // Beside them, Latin-1 passes through unchanged.
    QTest::newRow("0xA0..0xFF") << QByteArray("\xA0\xC1\xE9\xF1\xFF") << u"\u00A0Áéñÿ"_s;
}

void PruebaUtilidades::win1252() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, texto);
    QCOMPARE(qv::desdeWin1252(bytes), texto);
    // Both directions are checked, so each byte and its character must map to each other with no
    // loss.
    QCOMPARE(qv::aWin1252(texto), bytes);
}

QTEST_GUILESS_MAIN(PruebaUtilidades)
#include "prueba_utilidades.moc"
