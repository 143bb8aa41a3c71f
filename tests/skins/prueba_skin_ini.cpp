// skin.ini: reading, the version check, the picture rule, writing, and
// saving the pictures of a package.
#include "ayudas_skin.h"
#include "base/Win1252.h"
#include "skins/ESkin.h"
#include "skins/USkinIni.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// Builds the text of one skin.ini section with CRLF line ends: any extra keys go before ImgRuta,
// and a blank line closes it, so seccion(u"btnAceptar"_s) gives
// "[btnAceptar]\r\nImgRuta=\r\n\r\n".
QString seccion(const QString& nombre, const QString& imgRuta = QString(), const QString& extra = QString()) {
    return u"["_s + nombre + u"]\r\n"_s + extra + u"ImgRuta="_s + imgRuta + u"\r\n\r\n"_s;
}

}  // namespace

class PruebaSkinIni : public QObject {
    Q_OBJECT
private:
    // One temporary directory serves every test slot, so skin.ini and fondoblo.jpg are overwritten
    // from test to test rather than recreated in a fresh place.
    QTemporaryDir dir_;
    QString ruta(const QString& n) const { return dir_.filePath(n); }

    // Writes the bytes as skin.ini, then hooks avisar before Cargar so warnings raised while
    // loading are caught. The lambda keeps the raw avisos pointer, so that list must outlive any
    // later load on the returned object.
    TSkinIni cargar(const QByteArray& contenido, QStringList* avisos = nullptr) {
        escribir(ruta(u"skin.ini"_s), contenido);
        TSkinIni ini(ruta(u"skin.ini"_s));
        if (avisos)
            ini.avisar = [avisos](const QString& t) { avisos->append(t); };
        ini.Cargar();
        return ini;
    }

private slots:
    // The bytes are Windows-1252 and the keys come in mixed case, so these checks fail unless both
    // the decoding and the case-insensitive key match work.
    void leeClavesSinMirarMayusculasYEnWindows1252() {
        const QByteArray b =
            "[general]\r\nt\xcdTULO=Ca\xf1"
            "a\r\nVERSI\xd3N=2.0.0\r\n\r\n"
            "[edtIntroducirUsuario]\r\ncolorfondo=16777214\r\nFUENTENAME=Verdana\r\n"
            "FuenteSize=14\r\nFuenteBold=1\r\nFuenteFxSize=2\r\nheight=29\r\nLeft=332\r\n"
            "Top=273\r\nWidth=233\r\n";
        TSkinIni ini = cargar(b);
        QCOMPARE(ini.titulo(), u"Caña"_s);
        const TSkinObjeto* o = ini.Objeto(u"edtIntroducirUsuario"_s);
        QVERIFY(o);
        QCOMPARE(o->colorFondo, 16777214);
        QCOMPARE(o->fuente.nombre, u"Verdana"_s);
        QCOMPARE(o->fuente.tamano, 14);
        QVERIFY(o->fuente.negrita);
        QVERIFY(!o->fuente.cursiva);
        QCOMPARE(o->fuente.color, -1);  // missing key: its default
        QCOMPARE(o->fuenteFx.tamano, 2);
        QCOMPARE(QRect(o->left, o->top, o->width, o->height), QRect(332, 273, 233, 29));
        // "general" in lower case is an object as well; only "General" is not.
        QVERIFY(ini.Objeto(u"general"_s));
        // Two objects, edtIntroducirUsuario and the lowercase general, and nothing else.
        QCOMPARE(ini.objetos().size(), size_t(2));
    }

    // Covers an older and a newer version string, a General section without a version key, and an
    // empty file; in the last two the %1 in the message comes out empty.
    void errorDeVersion_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("encontrada");
        QTest::newRow("otra versión") << iniMinimo(u"T"_s).replace("2.0.0", "2.0") << u"2.0"_s;
        QTest::newRow("más reciente") << iniMinimo(u"T"_s).replace("2.0.0", "2.0.0.1") << u"2.0.0.1"_s;
        QTest::newRow("sin versión") << QByteArray("[General]\r\nT\xedtulo=T\r\n") << QString();
        QTest::newRow("archivo vacío") << QByteArray() << QString();
    }
    // A valid skin with title "Anterior" and one object is loaded first, then its file is replaced
    // and reloaded. The checks after the catch require a failed Cargar to leave the earlier title
    // and objects untouched.
    void errorDeVersion() {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, encontrada);
        TSkinIni ini = cargar(iniMinimo(u"Anterior"_s, seccion(u"btnAceptar"_s)));
        escribir(ruta(u"skin.ini"_s), contenido);
        try {
            ini.Cargar();
            QFAIL("se esperaba ESkin");
        } catch (const ESkin& e) {
            QCOMPARE(e.mensaje(),
                     u"La versión de la skin(%1) no corresponde con la del programa(2.0.0)."_s.arg(encontrada));
        }
        QCOMPARE(ini.titulo(), u"Anterior"_s);
        QCOMPARE(ini.objetos().size(), size_t(1));
    }

    // Objects sit at indexes a=0, b=1, b=2, so Buscar returns 2 for the later duplicate. The
    // lookup is case-sensitive: "B" gives -1.
    void buscarDevuelveElUltimoConEseNombre() {
        TSkinIni ini;
        ini.Anadir(u"a"_s);
        ini.Anadir(u"b"_s).left = 1;
        ini.Anadir(u"b"_s).left = 2;
        QCOMPARE(ini.Buscar(u"b"_s), 2);
        QCOMPARE(ini.Objeto(u"b"_s)->left, 2);
        QCOMPARE(ini.Buscar(u"B"_s), -1);
    }

    // The skin editor holds one object while it adds the others.
    void unObjetoSostenidoSobreviveALosQueSeAnaden() {
        // Both the reference from Anadir and the pointer from Objeto must still point at the first
        // element after 200 more additions, so storage must never move existing objects.
        TSkinIni ini;
        TSkinObjeto& primero = ini.Anadir(u"primero"_s);
        const TSkinObjeto* buscado = ini.Objeto(u"primero"_s);
        for (int i = 0; i < 200; ++i)  // enough to outgrow any first allocation many times
            ini.Anadir(u"otro"_s + QString::number(i)).left = i;
        QCOMPARE(ini.Objeto(u"primero"_s), &primero);
        QCOMPARE(buscado, &primero);
        primero.left = 7;
        QCOMPARE(ini.objetos().front().left, 7);
        QCOMPARE(ini.objetos().size(), size_t(201));
        QCOMPARE(ini.objetos().back().left, 199);
    }

    // When ImgRuta does not exist, the file name alone is looked up next to skin.ini. This works
    // even for a Windows path with backslashes. If that file is missing too, the path is kept as
    // written and one warning is raised. An empty path loads nothing and warns nothing.
    void reglaDeLaImagen_data() {
        QTest::addColumn<QString>("imgRuta");
        QTest::addColumn<bool>("cargada");
        QTest::addColumn<QString>("rutaFinal");
        QTest::addColumn<QString>("aviso");
        const QString local = dir_.filePath(u"fondoblo.jpg"_s);
        QTest::newRow("ruta existente") << local << true << local << QString();
        QTest::newRow("ruta de otra máquina") << u"C:\\QVCyber\\Temp\\fondoblo.jpg"_s << true << local << QString();
        QTest::newRow("ruta absoluta ausente") << u"/no/existe/fondoblo.jpg"_s << true << local << QString();
        QTest::newRow("ninguna existe") << u"/no/existe/otra.jpg"_s << false << u"/no/existe/otra.jpg"_s
                                        << u"El archivo \"/no/existe/otra.jpg\" no existe."_s;
        QTest::newRow("vacía") << QString() << false << QString() << QString();
    }
    void reglaDeLaImagen() {
        QFETCH(QString, imgRuta);
        QFETCH(bool, cargada);
        QFETCH(QString, rutaFinal);
        QFETCH(QString, aviso);
        // The fallback file is rewritten for every row, so the three fallback rows can find an 8x6
        // picture.
        escribir(ruta(u"fondoblo.jpg"_s), jpeg(QSize(8, 6), Qt::blue));
        QStringList avisos;
        TSkinIni ini = cargar(iniMinimo(u"T"_s, seccion(u"imgFondoBloqueo"_s, imgRuta)), &avisos);
        const TSkinObjeto* o = ini.Objeto(u"imgFondoBloqueo"_s);
        QCOMPARE(!o->imagen.vacia(), cargada);
        if (cargada)
            QCOMPARE(o->imagen.imagen().size(), QSize(8, 6));
        QCOMPARE(o->imgRuta, rutaFinal);
        QCOMPARE(avisos, aviso.isEmpty() ? QStringList() : QStringList{aviso});
    }

    // AsignarImagen on an unknown name must not create an object, so the count stays at one.
    void asignarImagenSoloAObjetosExistentes() {
        escribir(ruta(u"otra.jpg"_s), jpeg(QSize(3, 3), Qt::green));
        TSkinIni ini = cargar(iniMinimo(u"T"_s, seccion(u"imgCuadroImg"_s)));
        ini.AsignarImagen(u"imgNoEsta"_s, ruta(u"otra.jpg"_s));
        QCOMPARE(ini.objetos().size(), size_t(1));
        ini.AsignarImagen(u"imgCuadroImg"_s, ruta(u"otra.jpg"_s));
        QCOMPARE(ini.Objeto(u"imgCuadroImg"_s)->imagen.imagen().size(), QSize(3, 3));
        // In this skin, with no background loaded, CopiarFondo(0) is expected to give a null
        // QImage.
        QCOMPARE(ini.CopiarFondo(0), QImage());
    }

    // Guardar writes the General header and then, for each object in the order added, the same 16
    // keys in fixed order. Unset values still appear, as with ColorFondo=-1. alObjeto is called
    // once per object in that same order.
    void escribeLasDieciseisClavesEnOrden() {
        TSkinIni ini(ruta(u"escrito.ini"_s));
        ini.fijarTitulo(u"Cañón"_s);
        TSkinObjeto& o = ini.Anadir(u"jvlblAceptar"_s);
        // The brace order is color, name, size, bold, italic, as the written FuenteColor=0,
        // FuenteName=Verdana, FuenteSize=14, FuenteBold=1, FuenteItalic=0 show.
        o.fuente = {0, u"Verdana"_s, 14, true, false};
        o.fuenteFx = {14215660, QString(), 1, false, true};
        o.left = 315;
        o.top = 438;
        o.width = 134;
        o.height = 25;
        ini.Anadir(u"btnAceptar"_s).left = 7;
        QStringList escritos;
        ini.alObjeto = [&](const TSkinObjeto&, const QString& n) { escritos << n; };
        ini.Guardar();
        // The expected text is encoded to Windows-1252 because the file is written in that
        // encoding. startsWith is used because the btnAceptar section follows.
        const QByteArray esperado = aWin1252(
            u"[General]\r\nTítulo=Cañón\r\nVersión=2.0.0\r\n\r\n"
            "[jvlblAceptar]\r\nColorFondo=-1\r\nFuenteColor=0\r\nFuenteName=Verdana\r\nFuenteSize=14\r\n"
            "FuenteBold=1\r\nFuenteItalic=0\r\nFuenteFxColor=14215660\r\nFuenteFxName=\r\nFuenteFxSize=1\r\n"
            "FuenteFxBold=0\r\nFuenteFxItalic=1\r\nImgRuta=\r\nHeight=25\r\nLeft=315\r\nTop=438\r\nWidth=134\r\n\r\n"_s);
        const QByteArray escrito = leer(ruta(u"escrito.ini"_s));
        QVERIFY2(escrito.startsWith(esperado), escrito.constData());
        QCOMPARE(escritos, (QStringList{u"jvlblAceptar"_s, u"btnAceptar"_s}));
        // Reading back from a fresh object shows that what Guardar writes, accented title
        // included, loads again unchanged.
        TSkinIni l(ruta(u"escrito.ini"_s));
        l.Cargar();
        QCOMPARE(l.titulo(), u"Cañón"_s);
        QCOMPARE(l.Objeto(u"btnAceptar"_s)->left, 7);
        QCOMPARE(l.Objeto(u"jvlblAceptar"_s)->fuenteFx, o.fuenteFx);
    }

    // The four named objects map to fixed file names, in the order cuadro, fondosel, fondoblo,
    // fondocar. Their bytes are copied unchanged, and each imgRuta becomes the bare file name.
    // ImgSplash is not among them: it keeps its absolute path and is not copied. The "restos"
    // entry shows that lista is replaced rather than appended to.
    void guardaLasImagenesConSusNombresFijos() {
        QTemporaryDir origen, destino;
        const QByteArray bytes[] = {jpeg(QSize(4, 4), Qt::red), jpeg(QSize(5, 5), Qt::green),
                                    jpeg(QSize(6, 6), Qt::blue), jpeg(QSize(7, 7), Qt::yellow)};
        const QString nombres[] = {u"imgCuadroImg"_s, u"imgFondoSeleccion"_s, u"imgFondoBloqueo"_s, u"imgFondoCarga"_s};
        const QString archivos[] = {u"cuadro.jpg"_s, u"fondosel.jpg"_s, u"fondoblo.jpg"_s, u"fondocar.jpg"_s};
        QString secciones = seccion(u"ImgSplash"_s, origen.filePath(u"splash.jpg"_s));
        for (int i = 0; i < 4; ++i) {
            escribir(origen.filePath(u"p%1.jpg"_s.arg(i)), bytes[i]);
            secciones += seccion(nombres[i], origen.filePath(u"p%1.jpg"_s.arg(i)));
        }
        escribir(origen.filePath(u"splash.jpg"_s), jpeg(QSize(2, 2), Qt::black));
        TSkinIni ini = cargar(iniMinimo(u"T"_s, secciones));
        QStringList lista{u"restos"_s};
        ini.GuardarImagenes(destino.path(), lista);
        QCOMPARE(lista.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(lista[i], QDir(destino.path()).filePath(archivos[i]));
            QCOMPARE(leer(lista[i]), bytes[i]);
            QCOMPARE(ini.Objeto(nombres[i])->imgRuta, archivos[i]);
        }
        QCOMPARE(ini.Objeto(u"ImgSplash"_s)->imgRuta, origen.filePath(u"splash.jpg"_s));
    }

    // imgLogo carries a picture outside the fixed set, so GuardarImagenes throws. The checks after
    // it require that nothing reaches destino and that imgFondoBloqueo keeps its path, so the
    // check happens before any copy.
    void unObjetoConImagenInesperadaDetieneElGuardado() {
        QTemporaryDir destino;
        escribir(ruta(u"a.jpg"_s), jpeg(QSize(4, 4), Qt::red));
        TSkinIni ini = cargar(iniMinimo(
            u"T"_s, seccion(u"imgFondoBloqueo"_s, ruta(u"a.jpg"_s)) + seccion(u"imgLogo"_s, ruta(u"a.jpg"_s))));
        QStringList lista;
        // The call runs twice: this first run checks only the exception type, and the try below
        // checks its message.
        QVERIFY_THROWS_EXCEPTION(ESkin, ini.GuardarImagenes(destino.path(), lista));
        try {
            ini.GuardarImagenes(destino.path(), lista);
        } catch (const ESkin& e) {
            QCOMPARE(e.mensaje(), u"Error al guardar las imágenes del skin."_s);
        }
        QVERIFY(QDir(destino.path()).isEmpty());
        QCOMPARE(ini.Objeto(u"imgFondoBloqueo"_s)->imgRuta, ruta(u"a.jpg"_s));
    }
};

// Runs every private slot of the test class through QTest::qExec with the given command-line
// arguments and returns its result.
int ejecutarPruebaSkinIni(int argc, char** argv) {
    PruebaSkinIni t;
    return QTest::qExec(&t, argc, argv);
}

#include "prueba_skin_ini.moc"
