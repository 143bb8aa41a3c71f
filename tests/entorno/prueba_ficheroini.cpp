/*
 * Qt Test cases for the INI-backed configuration object TFicheroIni, the in-memory INI parser
 * TIniMemoria and the file helper TFichero. Tests that touch the disk create their own
 * CarpetaPrueba folder and write raw bytes with escribirArchivo when they need a starting file.
 * They then drive TFicheroIni through Cargar and Guardar and check either its fields or what
 * leerArchivo or a fresh TIniMemoria reads back. Registry and file-attribute access go through two
 * fakes that record writes in maps, so ExportarCarpetas and the read-only toggles are checked by
 * inspecting those maps.
 */
#include "base/Excepciones.h"
#include "base/IniMemoria.h"
#include "comun/CarpetaPrueba.h"
#include "entorno/UFicheroIni.h"
#include "comun/ArchivosPrueba.h"
#include "platform/Archivos.h"
#include "platform/Registro.h"

#include <QFile>
#include <QMap>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv::prueba;

namespace {

// Only what ExportarCarpetas writes; everything else is never called.
class RegistroFalso : public qv::Registro {
public:
    // Filled only for the current-user root, since escribirTexto refuses any other root before
    // storing anything.
    QMap<QString, QString> textos;  // "key|value" -> data
    // Integer values keyed the same way as textos; the exported folder count lands here.
    QMap<QString, quint32> enteros;
    // Joins key and value name with a bar, e.g. id("\\A\\", "2") gives "\\A\\|2"; tests build
    // their lookups with this same function so the keys match.
    static QString id(const QString& clave, const QString& valor) { return clave + u'|' + valor; }

    bool existeClave(qv::RaizRegistro, const QString&) override { return false; }
    bool crearClave(qv::RaizRegistro, const QString&) override { return true; }
    bool borrarClave(qv::RaizRegistro, const QString&) override { return true; }
    // Every read comes back empty, so nothing already in the fake can feed into what the code
    // under test writes.
    std::optional<QString> leerTexto(qv::RaizRegistro, const QString&, const QString&) override { return {}; }
    std::optional<quint32> leerEntero(qv::RaizRegistro, const QString&, const QString&) override { return {}; }
    std::optional<QByteArray> leerBinario(qv::RaizRegistro, const QString&, const QString&) override { return {}; }
    // Only UsuarioActual is accepted; any other root returns false and leaves both maps untouched.
    bool escribirTexto(qv::RaizRegistro raiz, const QString& c, const QString& v, const QString& d) override {
        if (raiz != qv::RaizRegistro::UsuarioActual)
            return false;
        textos[id(c, v)] = d;
        return true;
    }
    bool escribirEntero(qv::RaizRegistro raiz, const QString& c, const QString& v, quint32 d) override {
        if (raiz != qv::RaizRegistro::UsuarioActual)
            return false;
        enteros[id(c, v)] = d;
        return true;
    }
    // Binary writes report failure and store nothing.
    bool escribirBinario(qv::RaizRegistro, const QString&, const QString&, const QByteArray&) override { return false; }
    bool borrarValor(qv::RaizRegistro, const QString&, const QString&) override { return true; }
    QStringList valores(qv::RaizRegistro, const QString&) override { return {}; }
    QStringList subclaves(qv::RaizRegistro, const QString&) override { return {}; }
};

// Keeps read-only flags per path in memory and counts fijarSoloLectura calls, so a test can tell
// whether TFichero skipped a change that was not needed.
class ArchivosFalso : public qv::Archivos {
public:
    QMap<QString, bool> soloLecturas;
    int cambios = 0;
    bool enRed(const QString&) override { return false; }
    QString raizUnidad(const QString&) override { return u"/"_s; }
    // A path never set reads as not read-only, because QMap::value returns a default false for a
    // missing key.
    bool soloLectura(const QString& ruta) override { return soloLecturas.value(ruta); }
    bool fijarSoloLectura(const QString& ruta, bool s) override {
        soloLecturas[ruta] = s;
        // Counts every call, even one that sets the flag to the value it already has.
        ++cambios;
        return true;
    }
    bool fijarOculto(const QString&, bool) override { return true; }
};

// Default database path handed to TFicheroIni; loads that find no usable BDRuta must fall back to
// it.
const QString kBD = u"/opt/qv/QVTerminales"_s;

}  // namespace

// One private slot per test; each _data slot supplies rows to the slot of the same name without
// the suffix, read there with QFETCH.
class PruebaFicheroIni : public QObject {
    Q_OBJECT

private slots:
    void valoresPorDefecto_data();
    void valoresPorDefecto();
    void idaYVueltaDeCadaClave();
    void menosCarpetasBorraLasSobrantes();
    void clavesDesconocidasSeConservan();
    void win1252ConAcentos();
    void caracteresFueraDeWin1252NoSePierden();
    void recargarRestauraElArchivo();
    void cuentaDeCarpetasDisparatada();
    void enteros_data();
    void enteros();
    void guardarSinPoderEscribirLanza();
    void exportarCarpetas();
    void seccionesYNombre();
    void ficheroSoloLectura();
};

// Three starting states that must all load to the same defaults: no file, a short binary buffer,
// and well-formed sections whose values cannot be parsed.
void PruebaFicheroIni::valoresPorDefecto_data() {
    QTest::addColumn<QByteArray>("contenido");  // empty: no file at all
    QTest::newRow("sin archivo") << QByteArray();
    // The length is passed explicitly because the literal contains zero bytes, which would
    // otherwise end the array early.
    QTest::newRow("basura binaria") << QByteArray("\x00\xff\xfe[\x01=\x80\x81]\r\n=\n[[[\0\0=x", 20);
    QTest::newRow("valores dañados") << QByteArray(
        "[Configuracion]\r\nApagarEquipo=sí\r\nMostrarListaProgramas=verdadero\r\nBDRuta=   \r\n"
        "CarpetasPermitidas=-4\r\n[GuardarIconos]\r\nCopiados=\r\n");
}

// Runs once per row; for the empty row nothing is written, so Cargar must cope with a path that
// does not exist.
void PruebaFicheroIni::valoresPorDefecto() {
    QFETCH(QByteArray, contenido);
    qv::prueba::CarpetaPrueba carpeta;
    const QString ruta = carpeta.archivo(u"Config.ini"_s);
    if (!contenido.isEmpty())
        escribirArchivo(ruta, contenido);
    qv::TFicheroIni ini(kBD, ruta);
    ini.MostrarListaProgramas = false;  // the load must put every default back
    ini.Carpetas = {u"x"_s};
    ini.Cargar();
    QCOMPARE(ini.Copiados, false);
    QCOMPARE(ini.Pegados, false);
    QCOMPARE(ini.ApagarEquipo, false);
    // A BDRuta of only spaces, as in the damaged row, falls back to the constructor's default
    // path.
    QCOMPARE(ini.BDRuta, kBD);
    QCOMPARE(ini.CerrarVentanasExplorer, false);
    QCOMPARE(ini.MinimizarAlInicio, false);
    QCOMPARE(ini.MostrarListaProgramas, true);
    QCOMPARE(ini.PreguntarRestaurar, false);
    QCOMPARE(ini.Protecciones, 0);
    // CarpetasPermitidas=-4 in the damaged row must give an empty list, not a negative size.
    QCOMPARE(ini.Carpetas, QStringList());
}

// Sets every field away from its default, saves, checks the exact bytes, then loads into a second
// object with a different default path so every value must come from the file.
void PruebaFicheroIni::idaYVueltaDeCadaClave() {
    qv::prueba::CarpetaPrueba carpeta;
    const QString ruta = carpeta.archivo(u"Config.ini"_s);
    qv::TFicheroIni a(kBD, ruta);
    a.Copiados = a.Pegados = a.ApagarEquipo = a.CerrarVentanasExplorer = true;
    a.MinimizarAlInicio = a.PreguntarRestaurar = true;
    a.MostrarListaProgramas = false;
    a.BDRuta = u"/datos/Otra BD"_s;
    a.SetProtege(qv::TFicheroIni::prFavorites, true);
    a.SetProtege(qv::TFicheroIni::prQuickLaunch, true);
    // The empty middle entry checks that a blank folder keeps its index and is written as an empty
    // CarpetaN= line.
    a.Carpetas = {u"/srv/Música"_s, QString(), u"/srv/Juegos"_s};
    a.Guardar();

    const QByteArray disco = leerArchivo(ruta);
    // Expected order is GuardarIconos first, a blank CRLF line between sections, then
    // Configuracion.
    QVERIFY(disco.startsWith("[GuardarIconos]\r\nCopiados=1\r\nPegados=1\r\n\r\n[Configuracion]\r\n"));
    QVERIFY(disco.contains("\r\nMostrarListaProgramas=0\r\n"));
    // Protections are stored one key per flag; StartMenu was not set, so it is written as 0.
    QVERIFY(disco.contains("\r\nProtegeFavorites=1\r\nProtegeStartMenu=0\r\n"));
    QVERIFY(disco.contains("\r\nCarpetasPermitidas=3\r\n"));
    QVERIFY(disco.contains("[Configuracion-Carpetas]\r\nCarpeta0=/srv/M\xfasica\r\nCarpeta1=\r\n"));
    QVERIFY(!disco.contains("\n\n"));  // never a bare line feed

    qv::TFicheroIni b(u"/otra/por/defecto"_s, ruta);
    b.Cargar();
    QCOMPARE(b.Copiados, true);
    QCOMPARE(b.Pegados, true);
    QCOMPARE(b.ApagarEquipo, true);
    QCOMPARE(b.BDRuta, u"/datos/Otra BD"_s);
    QCOMPARE(b.CerrarVentanasExplorer, true);
    QCOMPARE(b.MinimizarAlInicio, true);
    QCOMPARE(b.MostrarListaProgramas, false);
    QCOMPARE(b.PreguntarRestaurar, true);
    // Protecciones is a bit mask, so the two SetProtege calls combine by bitwise OR.
    QCOMPARE(b.Protecciones, qv::TFicheroIni::prFavorites | qv::TFicheroIni::prQuickLaunch);
    QCOMPARE(b.Carpetas, a.Carpetas);
}

// Saving 5 folders and then 2 must leave only Carpeta0 and Carpeta1, with CarpetasPermitidas=2, so
// the stale Carpeta2 to Carpeta4 keys have to be deleted.
void PruebaFicheroIni::menosCarpetasBorraLasSobrantes() {
    qv::prueba::CarpetaPrueba carpeta;
    const QString ruta = carpeta.archivo(u"Config.ini"_s);
    qv::TFicheroIni ini(kBD, ruta);
    ini.Carpetas = {u"/a"_s, u"/b"_s, u"/c"_s, u"/d"_s, u"/e"_s};
    ini.Guardar();
    ini.Carpetas = {u"/x"_s, u"/y"_s};
    ini.Guardar();

    // Reads the file back with the plain parser, so the check does not rely on TFicheroIni's own
    // loader.
    qv::TIniMemoria disco;
    QVERIFY(disco.cargar(ruta));
    QCOMPARE(disco.claves(u"Configuracion-Carpetas"_s), QStringList({u"Carpeta0"_s, u"Carpeta1"_s}));
    QCOMPARE(disco.leerTexto(u"Configuracion-Carpetas"_s, u"Carpeta1"_s), u"/y"_s);
    // The -1 default makes a missing count fail the comparison instead of passing as some
    // plausible value.
    QCOMPARE(disco.leerEntero(u"Configuracion"_s, u"CarpetasPermitidas"_s, -1), 2);
}

// A hand-written file with comments, an unrelated section, lowercase names and a CarpetaN beyond
// the count must survive a load and save.
void PruebaFicheroIni::clavesDesconocidasSeConservan() {
    qv::prueba::CarpetaPrueba carpeta;
    const QString ruta = carpeta.archivo(u"Config.ini"_s);
    escribirArchivo(ruta,
             "; hecho a mano\r\n[Otra]\r\nClave=Valor\r\n[configuracion]\r\nExtra=7\r\nbdruta=/bd\r\n"
             "; nota\r\n[Configuracion-Carpetas]\r\nCarpeta9=/fuera de cuenta\r\n");
    qv::TFicheroIni ini(kBD, ruta);
    ini.Cargar();
    QCOMPARE(ini.BDRuta, u"/bd"_s);  // names are not case-sensitive
    ini.ApagarEquipo = true;
    // Only the known keys may change; unknown entries and comment lines must still be present
    // afterwards.
    ini.Guardar();

    qv::TIniMemoria disco;
    QVERIFY(disco.cargar(ruta));
    QCOMPARE(disco.leerTexto(u"Otra"_s, u"Clave"_s), u"Valor"_s);
    QCOMPARE(disco.leerEntero(u"Configuracion"_s, u"Extra"_s, 0), 7);
    QCOMPARE(disco.leerTexto(u"Configuracion-Carpetas"_s, u"Carpeta9"_s), u"/fuera de cuenta"_s);
    // Section order is kept: the untouched section stays first even though Guardar writes
    // Configuracion.
    QCOMPARE(disco.secciones().first(), u"Otra"_s);
    // Counting case-insensitively catches a duplicate: the lowercase bdruta must be updated in
    // place, not joined by a second BDRuta key.
    QCOMPARE(disco.claves(u"Configuracion"_s)
                 .filter(QRegularExpression(u"^bdruta$"_s, QRegularExpression::CaseInsensitiveOption))
                 .size(),
             1);
    const QByteArray bytes = leerArchivo(ruta);
    QVERIFY(bytes.startsWith("; hecho a mano\r\n[Otra]\r\n"));
    QVERIFY(bytes.contains("; nota\r\n"));
}

// Bytes are loaded as Windows-1252 and must be saved back in the same encoding.
void PruebaFicheroIni::win1252ConAcentos() {
    qv::prueba::CarpetaPrueba carpeta;
    const QString ruta = carpeta.archivo(u"Config.ini"_s);
    // "Año", "Señal" and a euro sign as Windows-1252 bytes.
    escribirArchivo(ruta,
             "[Configuracion]\r\nBDRuta=C:\\A\xf1o\\Se\xf1"
             "al \x80\r\nCarpetasPermitidas=1\r\n"
             "[Configuracion-Carpetas]\r\nCarpeta0=D:\\Canci\xf3n\r\n");
    qv::TFicheroIni ini(kBD, ruta);
    ini.Cargar();
    QCOMPARE(ini.BDRuta, u"C:\\Año\\Señal €"_s);
    QCOMPARE(ini.Carpetas, QStringList{u"D:\\Canción"_s});
    ini.Guardar();
    const QByteArray bytes = leerArchivo(ruta);
    // The literal is split after \xf1 because a following 'a' would otherwise be taken as part of
    // the hex escape.
    QVERIFY(
        bytes.contains("BDRuta=C:\\A\xf1o\\Se\xf1"
                       "al \x80\r\n"));  // still Windows-1252
    QVERIFY(bytes.contains("Carpeta0=D:\\Canci\xf3n\r\n"));
}

// Text that Windows-1252 cannot represent must still come back unchanged after a save and load.
void PruebaFicheroIni::caracteresFueraDeWin1252NoSePierden() {
    qv::prueba::CarpetaPrueba carpeta;
    const QString ruta = carpeta.archivo(u"Config.ini"_s);
    qv::TFicheroIni a(kBD, ruta);
    a.Carpetas = {u"/home/Иван"_s, u"/srv/Ã©"_s};
    a.Guardar();
    qv::TFicheroIni b(kBD, ruta);
    b.Cargar();
    QCOMPARE(b.Carpetas, a.Carpetas);

    // Windows-1252 that happens to be valid UTF-8 must not be written as such.
    a.Carpetas = {u"/srv/Ã©"_s};
    a.Guardar();
    // b is reloaded in place, so this also checks that Cargar replaces the earlier list instead of
    // appending to it.
    b.Cargar();
    QCOMPARE(b.Carpetas, a.Carpetas);
}

// Cargar must throw away unsaved edits: after StartMenu and /a are saved, the later changes to
// flags, folders and BDRuta are all undone.
void PruebaFicheroIni::recargarRestauraElArchivo() {
    qv::prueba::CarpetaPrueba carpeta;
    const QString ruta = carpeta.archivo(u"Config.ini"_s);
    qv::TFicheroIni ini(kBD, ruta);
    ini.SetProtege(qv::TFicheroIni::prStartMenu, true);
    ini.Carpetas = {u"/a"_s};
    ini.Guardar();
    ini.SetProtege(qv::TFicheroIni::prDesktop, true);
    ini.SetProtege(qv::TFicheroIni::prStartMenu, false);
    ini.Carpetas << u"/b"_s;
    ini.BDRuta = u"/cambiada"_s;
    ini.Cargar();
    QCOMPARE(ini.Protecciones, int(qv::TFicheroIni::prStartMenu));
    QCOMPARE(ini.Carpetas, QStringList{u"/a"_s});
    // BDRuta was saved while it still held kBD, so the reload restores it over /cambiada.
    QCOMPARE(ini.BDRuta, kBD);
}

// A huge CarpetasPermitidas is not taken as the list size: with entries 0 and 2 present the list
// has three items, with the gap filled by an empty string.
void PruebaFicheroIni::cuentaDeCarpetasDisparatada() {
    qv::prueba::CarpetaPrueba carpeta;
    const QString ruta = carpeta.archivo(u"Config.ini"_s);
    escribirArchivo(ruta,
             "[Configuracion]\r\nCarpetasPermitidas=2000000000\r\n"
             "[Configuracion-Carpetas]\r\nCarpeta0=/a\r\nCarpeta2=/c\r\n");
    qv::TFicheroIni ini(kBD, ruta);
    ini.Cargar();
    QCOMPARE(ini.Carpetas, QStringList({u"/a"_s, QString(), u"/c"_s}));
    ini.Carpetas = {u"/z"_s};
    // Saving after that load must also leave only the new key.
    ini.Guardar();  // deleting "up to the old count" must not walk two thousand million keys
    qv::TIniMemoria disco;
    QVERIFY(disco.cargar(ruta));
    QCOMPARE(disco.claves(u"Configuracion-Carpetas"_s), QStringList{u"Carpeta0"_s});

    // A modest count keeps its empty entries, as before.
    escribirArchivo(ruta, "[Configuracion]\r\nCarpetasPermitidas=3\r\n[Configuracion-Carpetas]\r\nCarpeta1=/b\r\n");
    // With a count of 3 and only Carpeta1 present, the list has three items and both Carpeta0 and
    // Carpeta2 are empty.
    ini.Cargar();
    QCOMPARE(ini.Carpetas, QStringList({QString(), u"/b"_s, QString()}));
}

// Integer-parsing rows, each read through both leerEntero and leerBooleano.
void PruebaFicheroIni::enteros_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("esperado");  // 99 = the default
    QTest::newRow("decimal") << u"12"_s << 12;
    QTest::newRow("con espacios") << u"  12  "_s << 12;
    QTest::newRow("negativo") << u"-3"_s << -3;
    QTest::newRow("hex Delphi") << u"$1F"_s << 31;
    QTest::newRow("hex C") << u"0x1f"_s << 31;
    // $FFFFFFFF is taken as 32 bits and read as signed, giving -1.
    QTest::newRow("hex todo unos") << u"$FFFFFFFF"_s << -1;
    QTest::newRow("mínimo") << u"-2147483648"_s << std::numeric_limits<int>::min();
    // One past the int maximum is rejected rather than wrapped, so the default is returned.
    QTest::newRow("desborda") << u"2147483648"_s << 99;
    QTest::newRow("texto") << u"sí"_s << 99;
    QTest::newRow("vacío") << QString() << 99;
    QTest::newRow("cola") << u"12abc"_s << 99;
    QTest::newRow("decimales") << u"1.5"_s << 99;
}

void PruebaFicheroIni::enteros() {
    QFETCH(QString, valor);
    QFETCH(int, esperado);
    qv::TIniMemoria ini;
    // Lines end in a bare LF here, so the parser must accept that as well as CRLF.
    ini.cargarTexto(u"[S]\nK="_s + valor + u'\n');
    // Section and key are looked up in a different case from the one they were written in.
    QCOMPARE(ini.leerEntero(u"s"_s, u"k"_s, 99), esperado);
    // Booleans follow the integer parse: nonzero is true, zero is false and unparsable text gives
    // the default false, e.g. "$FFFFFFFF" gives -1 and so true.
    QCOMPARE(ini.leerBooleano(u"S"_s, u"K"_s, false), esperado != 99 ? esperado != 0 : false);
}

// Guardar reports failure by throwing EError, both when the target folder does not exist and when
// there is no file name.
void PruebaFicheroIni::guardarSinPoderEscribirLanza() {
    qv::prueba::CarpetaPrueba carpeta;
    // The intermediate folders are never created, so the write cannot succeed.
    qv::TFicheroIni ini(kBD, carpeta.archivo(u"no/existe/Config.ini"_s));
    QVERIFY_THROWS_EXCEPTION(qv::EError, ini.Guardar());
    qv::TFicheroIni sinNombre(kBD, QString());
    try {
        sinNombre.Guardar();
        QFAIL("no file name must raise");
    } catch (const qv::EError& e) {
        QCOMPARE(e.mensaje(), u"Debe antes asignar un nombre al fichero."_s);
    }
}

// Exports the folder list to the fake registry: the count goes under the client key and one string
// per index goes under its Carpetas subkey.
void PruebaFicheroIni::exportarCarpetas() {
    RegistroFalso reg;
    const QString clave = u"\\Software\\Tesela\\QVCyber\\1.0\\Cliente\\"_s;
    const QString sub = clave + u"Carpetas"_s;
    // Seeded before the export so the last check can see whether index 2 is touched.
    reg.textos[RegistroFalso::id(sub, u"2"_s)] = u"/vieja"_s;
    // No file name is given; the export works only from the list held in memory.
    qv::TFicheroIni ini(kBD, QString());
    ini.Carpetas = {u"/srv/Música"_s, u"/srv/Juegos"_s};
    QVERIFY(ini.ExportarCarpetas(reg));
    // The count is stored as an unsigned integer, hence the 2u.
    QCOMPARE(reg.enteros.value(RegistroFalso::id(clave, u"CarpetasCount"_s)), 2u);
    QCOMPARE(reg.textos.value(RegistroFalso::id(sub, u"0"_s)), u"/srv/Música"_s);
    QCOMPARE(reg.textos.value(RegistroFalso::id(sub, u"1"_s)), u"/srv/Juegos"_s);
    QCOMPARE(reg.textos.value(RegistroFalso::id(sub, u"2"_s)), u"/vieja"_s);  // a longer old list stays
}

// Sections are listed in the order they first appear, with the first spelling kept, and a trailing
// section with no keys is still listed.
void PruebaFicheroIni::seccionesYNombre() {
    qv::prueba::CarpetaPrueba carpeta;
    const QString ruta = carpeta.archivo(u"skin.ini"_s);
    escribirArchivo(ruta, "[General]\r\nT\xedtulo=XP\r\n[btnAceptar]\r\nLeft=1\r\n[general]\r\nOtra=2\r\n[imgFondo]\r\n");
    qv::TFicheroIni f(kBD, ruta);
    // GetNombre returns only the file-name part of the path.
    QCOMPARE(f.GetNombre(), u"skin.ini"_s);
    // A repeated name (any case) is the same section.
    QCOMPARE(f.LeerSecciones(), QStringList({u"General"_s, u"btnAceptar"_s, u"imgFondo"_s}));
    qv::TIniMemoria ini;
    QVERIFY(ini.cargar(ruta));
    QCOMPARE(ini.leerTexto(u"GENERAL"_s, u"título"_s), u"XP"_s);
    // Otra sits in the lowercase [general] block but is found through "General", so both blocks
    // act as one section.
    QCOMPARE(ini.leerEntero(u"General"_s, u"Otra"_s, 0), 2);
}

// Both read-only operations must throw before touching the file system when TFichero has no name.
void PruebaFicheroIni::ficheroSoloLectura() {
    ArchivosFalso archivos;
    qv::TFichero sinNombre(archivos);
    for (auto operacion :
         {+[](qv::TFichero& f) { f.SetSoloLectura(); }, +[](qv::TFichero& f) { f.QuitarSoloLectura(); }}) {
        try {
            operacion(sinNombre);
            QFAIL("no file name must raise");
        } catch (const qv::EError& e) {
            QCOMPARE(e.mensaje(), u"Debe antes asignar un nombre al fichero."_s);
        }
    }
    // Zero calls shows that the name check comes before any attribute change.
    QCOMPARE(archivos.cambios, 0);

    const QString ruta = u"/tmp/x.ini"_s;  // the fake never touches the disk
    qv::TFichero f(archivos, ruta);
    // QuitarSoloLectura returns false while the fake reports the path as writable, and true once
    // it has been set read-only.
    QCOMPARE(f.QuitarSoloLectura(), false);
    f.SetSoloLectura();
    QCOMPARE(archivos.soloLecturas.value(ruta), true);
    f.SetSoloLectura();
    QCOMPARE(archivos.cambios, 1);  // already set: left alone
    QCOMPARE(f.QuitarSoloLectura(), true);
    QCOMPARE(archivos.soloLecturas.value(ruta), false);
}

// Runs the tests without a GUI application object; the moc include supplies the meta-object code
// for the Q_OBJECT class defined here.
QTEST_GUILESS_MAIN(PruebaFicheroIni)
#include "prueba_ficheroini.moc"
