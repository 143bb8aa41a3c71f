// Packages as files: building, reading back, extracting, the built-in
// default skin, and the entry names a package may not use.
#include "ayudas_skin.h"
#include "skins/ESkin.h"
#include "skins/URecursos.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

// Each private slot is one QtTest case; a slot ending in _data supplies rows, and QTest runs the
// matching slot once per row. Every case drives TRecursos through CrearRes, CargarRes, CargarExe,
// Extraer or CrearSkinDefault and checks the bytes on disk or the entry list.
class PruebaRecursos : public QObject {
    Q_OBJECT
private slots:
    // Builds a package from three files with mixed-case names, reads it back and extracts it. The
    // checks show an empty entry first, entries in the order given, type and name uppercased, and
    // idioma 0.
    void idaYVueltaDeUnPaquete() {
        QTemporaryDir dir;
        const QDir d(dir.path());
        QDir().mkpath(d.filePath(u"origen"_s));
        QDir().mkpath(d.filePath(u"Destino Mixto"_s));
        const QByteArray foto = jpeg(QSize(7, 5), Qt::red);
        const QByteArray ini = "[General]\r\nVersi\xf3n=2.0.0\r\n";
        // The explicit length is needed because the bytes start with zero; built from a plain char
        // pointer, the array would stop at that first zero and be empty.
        const QByteArray impar = QByteArray("\x00\x01\x02", 3);
        escribir(d.filePath(u"origen/cuadro.jpg"_s), foto);
        escribir(d.filePath(u"origen/Otro.Bin"_s), impar);
        escribir(d.filePath(u"origen/skin.ini"_s), ini);
        TRecursos r;
        const QString paquete = d.filePath(u"p.res"_s);
        // Junk is written at the package path first, so CrearRes is exercised over an existing
        // file.
        escribir(paquete, "basura previa que se reemplaza");
        r.CrearRes(paquete, {d.filePath(u"origen/cuadro.jpg"_s), d.filePath(u"origen/Otro.Bin"_s),
                             d.filePath(u"origen/skin.ini"_s)});

        // A second TRecursos reads the package, so nothing kept in r can make the checks pass.
        TRecursos l;
        l.CargarRes(paquete);
        QVERIFY(l.modulo()->entradaVacia());
        const auto& e = l.modulo()->entradas();
        QCOMPARE(e.size(), 3);
        // The type is the uppercased extension with its dot: "cuadro.jpg" gives type ".JPG" and
        // name "CUADRO.JPG".
        QCOMPARE(e[0].tipo, u".JPG"_s);
        QCOMPARE(e[0].nombre, u"CUADRO.JPG"_s);
        QCOMPARE(e[1].nombre, u"OTRO.BIN"_s);
        QCOMPARE(e[2].tipo, u".INI"_s);
        QCOMPARE(e[2].idioma, quint16(0));
        // The folder keeps its case; only the entry name is lowered.
        l.Extraer(d.filePath(u"Destino Mixto"_s));
        QCOMPARE(leer(d.filePath(u"Destino Mixto/cuadro.jpg"_s)), foto);
        QCOMPARE(leer(d.filePath(u"Destino Mixto/otro.bin"_s)), impar);
        QCOMPARE(leer(d.filePath(u"Destino Mixto/skin.ini"_s)), ini);
    }

    // Loads the entries built into the running test executable and extracts one, asked for in
    // lowercase while the stored name is "SKIN.INI". Exactly that one file must appear.
    void extraeUnaEntradaPorNombreSinMirarMayusculas() {
        QTemporaryDir dir;
        TRecursos r;
        r.CargarExe(QCoreApplication::applicationFilePath());
        r.Extraer(dir.path(), u"skin.ini"_s);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"skin.ini"_s});
    }

    // Lists each entry as "type name" and sorts the list, so the comparison below does not depend
    // on the stored order.
    void losRecursosDelProgramaTraenLaSkinPorDefecto() {
        TRecursos r;
        r.CargarExe(QCoreApplication::applicationFilePath());
        QStringList nombres;
        for (const auto& e : r.modulo()->entradas())
            nombres << e.tipo + u' ' + e.nombre;
        nombres.sort();
        // skin.ini travels in Windows-1252, as existing installations read it.
        for (const auto& e : r.modulo()->entradas())
            if (e.nombre == u"SKIN.INI"_s)
                QVERIFY(e.datos.startsWith("[General]\r\nT\xedtulo=XP\r\nVersi\xf3n=2.0.0\r\n"));
        // Exactly these five entries: one ini and four pictures.
        QCOMPARE(nombres, (QStringList{u".INI SKIN.INI"_s, u".JPG CUADRO.JPG"_s, u".JPG FONDOBLO.JPG"_s,
                                       u".JPG FONDOCAR.JPG"_s, u".JPG FONDOSEL.JPG"_s}));
    }

    // The static CrearSkinDefault writes the default package straight to a file. Read back, it
    // holds the four pictures in alphabetical order and SKIN.INI last.
    void paqueteDeLaSkinPorDefecto() {
        QTemporaryDir dir;
        const QString destino = dir.filePath(u"SkinDefault.res"_s);
        TRecursos::CrearSkinDefault(destino);
        TRecursos r;
        r.CargarRes(destino);
        QStringList nombres;
        for (const auto& e : r.modulo()->entradas())
            nombres << e.nombre;
        QCOMPARE(nombres, (QStringList{u"CUADRO.JPG"_s, u"FONDOBLO.JPG"_s, u"FONDOCAR.JPG"_s, u"FONDOSEL.JPG"_s,
                                       u"SKIN.INI"_s}));
        // Expected pixel sizes of the first four entries, in the order of the names above: CUADRO,
        // FONDOBLO, FONDOCAR, FONDOSEL.
        const QSize tamanos[] = {{296, 401}, {1024, 768}, {1024, 768}, {1024, 739}};
        for (int i = 0; i < 4; ++i) {
            const QByteArray& datos = r.modulo()->entradas()[i].datos;
            // Decoding with QImage checks that the data really is a readable JPEG of that size,
            // not merely named like one.
            QCOMPARE(QImage::fromData(datos, "JPG").size(), tamanos[i]);
            // baseline (SOF0), never progressive (SOF2)
            QVERIFY(datos.contains(QByteArray("\xFF\xC0", 2)));
            QVERIFY(!datos.contains(QByteArray("\xFF\xC2", 2)));
        }
    }

    // Each name leaves the target folder, points elsewhere by an absolute path or drive, nests
    // into a subfolder, is empty, is a dot name, or holds a control character. Extraer must refuse
    // every one.
    void rechazaNombresDeEntradaQueSalenDeLaCarpeta_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("subir con barras invertidas") << u"..\\..\\x"_s;
        QTest::newRow("subir") << u"../x"_s;
        QTest::newRow("absoluto") << u"/tmp/x"_s;
        QTest::newRow("subcarpeta") << u"a/b"_s;
        QTest::newRow("unidad") << u"C:x"_s;
        QTest::newRow("punto punto") << u".."_s;
        QTest::newRow("punto") << u"."_s;
        QTest::newRow("vacío") << QString();
        QTest::newRow("control") << u"a\u0001b"_s;
    }
    // The package is built by hand through TResModule so the bad name reaches disk unchanged, with
    // a valid entry ahead of it.
    void rechazaNombresDeEntradaQueSalenDeLaCarpeta() {
        QFETCH(QString, nombre);
        QTemporaryDir dir;
        const QDir d(dir.path());
        // Extracting into a/Temp means a name that climbs one or two levels would land in a or in
        // the temporary root, and both are checked below.
        QDir().mkpath(d.filePath(u"a/Temp"_s));
        TResModule m;
        m.entradas().append(TEntradaRecurso::DeArchivo(u"bueno.txt"_s, "ok"));
        TEntradaRecurso mala;
        mala.tipo = u".TXT"_s;
        mala.nombre = nombre;
        mala.datos = "malo";
        m.entradas().append(mala);
        // m.Escribir gives the serialised module bytes, written as a .res file for CargarRes to
        // read.
        escribir(d.filePath(u"hostil.res"_s), m.Escribir());
        TRecursos r;
        r.CargarRes(d.filePath(u"hostil.res"_s));
        try {
            r.Extraer(d.filePath(u"a/Temp"_s));
            QFAIL("se esperaba ESkin");
        } catch (const ESkin& e) {
            QCOMPARE(e.mensaje(), u"La entrada \"%1\" del recurso no es un nombre de archivo válido."_s.arg(nombre));
        }
        // Nothing was written, not even the good entry before it.
        QCOMPARE(QDir(d.filePath(u"a/Temp"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
        // Parent folders are checked too, catching "../x" and "..\\..\\x" escapes; the root must
        // still hold only the package.
        QCOMPARE(QDir(d.filePath(u"a"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(d.entryList(QDir::Files), QStringList{u"hostil.res"_s});
    }

    // The int picks one failure path in errores; %1 in a message stands for the temporary folder's
    // path.
    void errores_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin módulo") << 0 << u"No hay recursos para extraer."_s;
        QTest::newRow("carpeta inexistente") << 1 << u"El directorio \"%1/no\" no existe."_s;
        QTest::newRow("paquete inexistente") << 2 << u"El archivo \"%1/no.res\" no existe."_s;
        QTest::newRow("archivo a empaquetar inexistente") << 3 << u"El archivo \"%1/falta.jpg\" no existe."_s;
    }
    // Every case must throw ESkin before QFAIL. The final check, that x.res does not exist, covers
    // case 3, where a missing input must not leave a package behind.
    void errores() {
        QFETCH(int, caso);
        QFETCH(QString, mensaje);
        QTemporaryDir dir;
        TRecursos r;
        try {
            switch (caso) {
                case 0:
                    // Nothing has been loaded yet, so there is no module to extract.
                    r.Extraer(dir.path());
                    break;
                case 1:
                    r.CargarExe(QCoreApplication::applicationFilePath());
                    // Loading succeeds here; only the target folder is missing.
                    r.Extraer(dir.filePath(u"no"_s));
                    break;
                case 2:
                    r.CargarRes(dir.filePath(u"no.res"_s));
                    break;
                case 3:
                    r.CrearRes(dir.filePath(u"x.res"_s), {dir.filePath(u"falta.jpg"_s)});
                    break;
            }
            QFAIL("se esperaba ESkin");
        } catch (const ESkin& e) {
            // Rows without %1 are compared as they stand.
            QCOMPARE(e.mensaje(), mensaje.contains(u"%1"_s) ? mensaje.arg(dir.path()) : mensaje);
        }
        QVERIFY(!QFile::exists(dir.filePath(u"x.res"_s)));
    }
};

// Runs every slot of PruebaRecursos with the given arguments and returns QTest's result, which is
// non-zero when any case fails.
int ejecutarPruebaRecursos(int argc, char** argv) {
    PruebaRecursos t;
    return QTest::qExec(&t, argc, argv);
}

#include "prueba_recursos.moc"
