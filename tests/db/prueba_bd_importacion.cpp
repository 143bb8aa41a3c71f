// The import of an older installation: the path split, the map of Windows
// paths, both kinds of older database, and an import that fails part-way.
#include "EntornoBD.h"
#include "base/Utilidades.h"
#include "comun/BDAnteriorPrueba.h"
#include "db/BDAnteriorCifrada.h"
#include "db/BDAnteriorJet.h"
#include "db/ImportacionAnterior.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// A small Jet 4 file that the node-adodb package ships as its example
// (MIT licence, beside it): one table Users of three rows.
QString archivoJet() { return qEnvironmentVariable("QV_FUENTES") + u"/tests/db/datos/node-adodb.mdb"_s; }

// This creates any missing parent folders and writes a single byte, so the path exists for the
// path map to find; failing to open ends the test.
void tocar(const QString& ruta) {
    QDir().mkpath(QFileInfo(ruta).path());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

}  // namespace

class PruebaImportacion : public QObject {
    Q_OBJECT

private slots:
    // The rows pin the split. It ends after the last path component ending in ".exe" (in any
    // case), not at the first blank. A path without an extension splits at a blank. Exactly one
    // separating character is dropped, so "  -c" keeps " -c". Empty input gives two empty parts.
    void dividirRuta_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("ejecutable");
        QTest::addColumn<QString>("parametros");
        QTest::newRow("exe, blank, parameters")
            << u"C:\\Juegos\\doom.exe -nosound -x"_s << u"C:\\Juegos\\doom.exe"_s << u"-nosound -x"_s;
        QTest::newRow("exe alone") << u"C:\\Juegos\\doom.exe"_s << u"C:\\Juegos\\doom.exe"_s << QString();
        QTest::newRow("blanks in the folders") << u"C:\\Archivos de programa\\Mi Juego\\juego.exe /a"_s
                                               << u"C:\\Archivos de programa\\Mi Juego\\juego.exe"_s << u"/a"_s;
        QTest::newRow("an .exe folder before the last backslash")
            << u"C:\\x.exe\\b\\y.exe z"_s << u"C:\\x.exe\\b\\y.exe"_s << u"z"_s;
        QTest::newRow("only one separating character goes") << u"C:\\a\\b.exe  -c"_s << u"C:\\a\\b.exe"_s << u" -c"_s;
        QTest::newRow("upper-case EXE") << u"C:\\JUEGOS\\DOOM.EXE -x"_s << u"C:\\JUEGOS\\DOOM.EXE"_s << u"-x"_s;
        QTest::newRow("no extension") << u"/usr/games/tux --full"_s << u"/usr/games/tux"_s << u"--full"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void dividirRuta() {
        QFETCH(QString, ruta);
        QFETCH(QString, ejecutable);
        QFETCH(QString, parametros);
        const RutaAnterior r = dividirRutaAnterior(ruta);
        QCOMPARE(r.ejecutable, ejecutable);
        QCOMPARE(r.parametros, parametros);
    }

    // Two prefixes are mapped: the drive "C:" and a folder written in lower case with a forward
    // slash and a trailing slash, which still matches backslashed paths.
    void mapaRutas() {
        CarpetaPrueba c;
        tocar(c.archivo(u"raiz/Juegos/Doom/DOOM.EXE"_s));
        tocar(c.archivo(u"viejo/Imagenes/doom.bmp"_s));
        MapaRutas m;
        m.anadir(u"C:"_s, c.archivo(u"raiz"_s));
        m.anadir(u"c:/zovarovezi/"_s, c.archivo(u"viejo"_s));
        const struct {
            QString windows, local;
        } casos[] = {
            {u"C:\\juegos\\doom\\doom.exe"_s, c.archivo(u"raiz/Juegos/Doom/DOOM.EXE"_s)},
            {u"c:\\Zovarovezi\\IMAGENES\\Doom.BMP"_s, c.archivo(u"viejo/Imagenes/doom.bmp"_s)},
            {u"C:\\Zovarovezi"_s, c.archivo(u"viejo"_s)},
            {u"C:\\ZovaroveziX\\a"_s, c.archivo(u"raiz/ZovaroveziX/a"_s)},
            {u"C:\\Nuevo\\sin.exe"_s, c.archivo(u"raiz/Nuevo/sin.exe"_s)},
            {u"D:\\Juegos\\x.exe"_s, u"D:\\Juegos\\x.exe"_s},
            {u"/usr/games/tux"_s, u"/usr/games/tux"_s},
            {QString(), QString()},
        };
        // The cases show the rules. Letter case is ignored, and existing files keep their real
        // case on disk. The longer prefix wins, but only at a whole component, so "ZovaroveziX"
        // falls under "C:". A missing file keeps its given case under the mapped root. An unmapped
        // drive, a Unix path and an empty string come back unchanged.
        for (const auto& caso : casos)
            QCOMPARE(m.traducir(caso.windows), caso.local);
    }

    // An older Linux installation whose rows were written on Windows: the
    // catalogue is replaced, missing programs come hidden, pictures move in.
    void importarLinux() {
        EntornoApp e;
        CarpetaPrueba viejo;
        // These are the files the old rows point to. quake.exe is never created, so Quake's
        // executable cannot be found.
        tocar(viejo.archivo(u"raiz/Juegos/doom.exe"_s));
        tocar(viejo.archivo(u"raiz/Zovarovezi/Imagenes/doom.bmp"_s));
        QDir().mkpath(viejo.archivo(u"raiz/Descargas"_s));
        CrearBDAnterior(viejo.archivo(u"raiz/Zovarovezi"_s),
                        {kCrearJuegos, kCrearTerminal,
                         u"insert into Juegos values (1, 'Doom', 'Disparos', 'C:\\Zovarovezi\\Imagenes\\doom.bmp', "
                         "'C:\\JUEGOS\\doom.exe -nosound', 2, 'DOOM', -1)"_s,
                         u"insert into Juegos values (2, 'Quake', 'Más disparos', '', 'C:\\Juegos\\quake.exe', 1, "
                         "'', -1)"_s,
                         u"insert into Terminal values (12, 'viejaclave', -1, -1, 'azul.skn', -1, 0, 131, -1, 4, 5, "
                         "'', 'http://cafe', 'C:\\Descargas', -1, 0, -1, 2, 3, 30)"_s});
        // A program that already exists, which the import must replace: the list afterwards holds
        // only the two imported programs.
        TAppPermitida previo(*e.bd, *e.base);
        previo.Nombre = u"Previo"_s;
        previo.Nuevo();
        e.base->GuardarPassword(u"actual"_s);

        auto anterior = abrirBDAnterior(viejo.archivo(u"raiz/Zovarovezi"_s));
        // A database made by CrearBDAnterior is opened as the encrypted kind.
        QVERIFY(dynamic_cast<BDAnteriorCifrada*>(anterior.get()));
        MapaRutas mapa;
        mapa.anadir(u"C:\\Zovarovezi"_s, viejo.archivo(u"raiz/Zovarovezi"_s));
        mapa.anadir(u"C:"_s, viejo.archivo(u"raiz"_s));
        ImportacionAnterior imp(*anterior, *e.base, mapa);
        // The result lists the programs whose executable was not found on disk.
        QCOMPARE(imp.importarProgramas(*e.bd, true), QStringList{u"Quake"_s});

        TAppPermitidaList lista(*e.bd);
        lista.Cargar(*e.base, 1);
        QCOMPARE(lista.Count(), 2);
        // Each imported program has one row in AplicacionAux.
        QCOMPARE(Escalar(*e.bd, u"select count(*) from AplicacionAux"_s), 2);
        const TAppPermitida& doom = lista.Item(0);
        QCOMPARE(doom.Nombre, u"Doom"_s);
        QCOMPARE(doom.Descrip, u"Disparos"_s);
        // "C:\JUEGOS\doom.exe" is resolved through the map and matched without regard to case to
        // raiz/Juegos/doom.exe, with the parameters split off.
        QCOMPARE(doom.Aux().Ejecutable.Ruta(), viejo.archivo(u"raiz/Juegos/doom.exe"_s));
        QCOMPARE(doom.Aux().Ejecutable.Params(), u"-nosound"_s);
        QCOMPARE(doom.Aux().TipoCierre, 2);
        QCOMPARE(doom.Aux().NombreVentana, u"DOOM"_s);
        QCOMPARE(doom.Aux().Edad, 0);
        QVERIFY(doom.Aux().Visible);
        // The picture is moved into the program folder: it exists there and is gone from the old
        // folder.
        QCOMPARE(doom.ImagenRuta, UnirRuta(e.base->CarpetaPrograma(), u"doom.bmp"_s));
        QVERIFY(QFileInfo::exists(doom.ImagenRuta));
        QVERIFY(!QFileInfo::exists(viejo.archivo(u"raiz/Zovarovezi/Imagenes/doom.bmp"_s)));
        QCOMPARE(lista.Item(1).Nombre, u"Quake"_s);
        QVERIFY(!lista.Item(1).Aux().Visible);

        TBDConfiguracion cfg(*e.bd, *e.base);
        cfg.Cargar();
        // The import only changes the loaded record, which is why the stored password stays
        // "actual" until the record is saved.
        imp.importarConfiguracion(cfg);
        QCOMPARE(cfg.Codigo(), 12);
        QCOMPARE(cfg.Password(), u"viejaclave"_s);
        QCOMPARE(e.base->LeerPassword(), u"actual"_s);  // until the record is saved
        QVERIFY(cfg.AutoArrancar());
        QCOMPARE(cfg.FormatoSeleccion(), 1);
        QCOMPARE(cfg.SkinRuta(), QString());
        QCOMPARE(cfg.PuertoComunicacion(), 131);
        QCOMPARE(cfg.AvisoVisualTiempo(), 1);
        QCOMPARE(cfg.PublicidadTipo(), 3);
        QCOMPARE(cfg.PublicidadTiempo(), 5);
        QCOMPARE(cfg.PublicidadRuta(), UnirRuta(e.base->CarpetaBin(), TBDConfiguracion::FicheroFlash()));
        // The old "C:\Descargas" is translated through the "C:" entry of the map.
        QCOMPARE(cfg.DirectorioDescargas(), viejo.archivo(u"raiz/Descargas"_s));
        QVERIFY(cfg.BloqueoExes() && !cfg.CerrarExes() && cfg.MonederoUsar() && cfg.MonederoBloquearRaton());
        QCOMPARE(cfg.MonederoPuertoCOM(), 1);
        QCOMPARE(cfg.MonederoAccion(), 2);
        QCOMPARE(cfg.MonederoTiempo(), 30);
    }

    // A failure after the old rows were deleted puts them back; a missing
    // column fails before anything is written or set.
    void importacionFallidaNoCambiaNada() {
        EntornoApp e;
        CarpetaPrueba viejo;
        // The Terminal table has only Codigo, so importing the configuration lacks columns.
        CrearBDAnterior(viejo.ruta(), {kCrearJuegos, u"create table Terminal (Codigo integer)"_s,
                                       u"insert into Juegos values (1, 'A', '', '', '/a', 0, '', -1)"_s,
                                       u"insert into Juegos values (2, 'B', '', '', '/b', 0, '', -1)"_s,
                                       u"insert into Terminal values (5)"_s});
        for (const QString& n : {u"Uno"_s, u"Dos"_s}) {
            TAppPermitida a(*e.bd, *e.base);
            a.Nombre = n;
            a.Nuevo();
        }
        // The trigger aborts the insert of "B", the second old row, so the failure comes after the
        // current programs were deleted and "A" was inserted.
        e.sql(
            u"create trigger fallo before insert on Aplicacion when NEW.Nombre = 'B' "
            "begin select raise(abort, 'disco lleno'); end"_s);
        auto anterior = abrirBDAnterior(viejo.ruta());
        ImportacionAnterior imp(*anterior, *e.base, {});
        QVERIFY_THROWS_EXCEPTION(EBDException, imp.importarProgramas(*e.bd, true));
        // Both current programs are back, in their order, and AplicacionAux still has its two
        // rows.
        QCOMPARE(TextoEscalar(*e.bd, u"select group_concat(Nombre) from Aplicacion"_s), u"Uno,Dos"_s);
        QCOMPARE(Escalar(*e.bd, u"select count(*) from AplicacionAux"_s), 2);

        TBDConfiguracion cfg(*e.bd, *e.base);
        cfg.Cargar();
        const qint32 codigo = cfg.Codigo();
        // The missing column is reported before any field of the record is set, so Codigo keeps
        // its loaded value.
        QVERIFY_THROWS_EXCEPTION(EBDException, imp.importarConfiguracion(cfg));
        QCOMPARE(cfg.Codigo(), codigo);
    }

    // Older databases that lack a table, or are no database, fail cleanly.
    void anteriorIncompleta() {
        CarpetaPrueba viejo;
        // The three refusals are an empty folder, a database with only the Juegos table, and a
        // one-byte file under the expected name.
        QVERIFY_THROWS_EXCEPTION(EBDException, abrirBDAnterior(viejo.ruta()));
        CrearBDAnterior(viejo.ruta(), {kCrearJuegos});
        QVERIFY_THROWS_EXCEPTION(EBDException, abrirBDAnterior(viejo.ruta()));
        // A refused database file is left in place.
        QVERIFY(QFileInfo::exists(UnirRuta(viejo.ruta(), BDAnterior::nombreArchivo())));
        CarpetaPrueba basura;
        tocar(UnirRuta(basura.ruta(), BDAnterior::nombreArchivo()));
        QVERIFY_THROWS_EXCEPTION(EBDException, abrirBDAnterior(basura.ruta()));
    }

    // A real Jet 4 file read generically; as an older database it lacks the
    // import's tables and is refused.
    void lectorJet() {
        QVERIFY(esArchivoJet(archivoJet()));
        BDAnteriorJet jet(archivoJet(), {u"users"_s});
        // Asked for "users", the reader reports the table under its stored name "Users".
        QCOMPARE(jet.tablas(), QStringList{u"Users"_s});
        const QList<FilaAnterior> filas = jet.leer(u"Users"_s);
        QCOMPARE(filas.size(), 3);
        // Column names are matched without regard to case ("username", "UserName"), and non-Latin
        // text and dates are decoded.
        QCOMPARE(filas[0].entero(u"UserId"_s), 1);
        QCOMPARE(filas[0].texto(u"username"_s), u"Nuintun"_s);
        QVERIFY(filas[0].booleano(u"UserMarried"_s));
        QVERIFY(!filas[1].booleano(u"UserMarried"_s));
        QCOMPARE(filas[2].texto(u"UserName"_s), u"张三"_s);
        QCOMPARE(filas[2].texto(u"UserSex"_s), u"男"_s);
        QCOMPARE(filas[1].valor(u"UserBirthday"_s).toDateTime().date(), QDate(1988, 12, 18));
        // An unknown column or an unknown table throws EBDException instead of giving an empty
        // value.
        QVERIFY_THROWS_EXCEPTION(EBDException, filas[0].texto(u"Juego"_s));
        QVERIFY_THROWS_EXCEPTION(EBDException, jet.leer(u"Juegos"_s));

        CarpetaPrueba viejo;
        // Under the older database's file name, the Jet file gets past the format check and is
        // refused only for the missing Juegos table, with the engine's message.
        QVERIFY(QFile::copy(archivoJet(), UnirRuta(viejo.ruta(), BDAnterior::nombreArchivo())));
        try {
            abrirBDAnterior(viejo.ruta());
            QFAIL("opened without the import's tables");
        } catch (const EBDException& e) {
            QCOMPARE(e.mensaje(), u"no such table: Juegos"_s);
        }
        // A file that does not exist is not reported as a Jet file.
        QVERIFY(!esArchivoJet(UnirRuta(viejo.ruta(), u"nada"_s)));
    }
};

QTEST_GUILESS_MAIN(PruebaImportacion)
#include "prueba_bd_importacion.moc"
