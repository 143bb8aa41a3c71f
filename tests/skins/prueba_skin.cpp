// Loading a skin: every way Cargar finds, builds or refuses a package, and
// saving one back.
#include "ayudas_skin.h"
#include "skins/ESkin.h"
#include "skins/USkin.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// A package made of a skin.ini with that title and one picture.
void crearPaquete(const QString& destino, const QString& titulo, bool conIni = true) {
    QTemporaryDir tmp;
    escribir(tmp.filePath(u"fondoblo.jpg"_s), jpeg(QSize(10, 10), Qt::darkBlue));
    escribir(tmp.filePath(u"skin.ini"_s),
             iniMinimo(titulo, u"[imgFondoBloqueo]\r\nImgRuta=c:\\otra\\fondoblo.jpg\r\n"_s));
    QStringList archivos{tmp.filePath(u"fondoblo.jpg"_s)};
    if (conIni)
        archivos << tmp.filePath(u"skin.ini"_s);
    TRecursos().CrearRes(destino, archivos);
}

}  // namespace

class PruebaSkin : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TEntornoSkinFijo> entorno_;
    QString programa(const QString& n = QString()) const { return n.isEmpty() ? dir_->path() : dir_->filePath(n); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        entorno_ = std::make_unique<TEntornoSkinFijo>(dir_->path());
    }

    void cargaElPaqueteIndicado() {
        crearPaquete(entorno_->CarpetaSkins() + u"/Azul.res"_s, u"Azul"_s);
        TSkinRecursos skin(*entorno_, entorno_->CarpetaSkins() + u"/Azul.res"_s);
        skin.Cargar();
        QCOMPARE(skin.Titulo(), u"Azul"_s);
        QVERIFY(QFile::exists(programa(u"Temp/fondoblo.jpg"_s)));
        QCOMPARE(skin.ObtenerFondo(1).size(), QSize(10, 10));
        QVERIFY(entorno_->avisos.isEmpty());
    }

    void paqueteAusenteConOtroEnSkins() {
        crearPaquete(entorno_->CarpetaSkins() + u"/Zeta.res"_s, u"Zeta"_s);
        crearPaquete(entorno_->CarpetaSkins() + u"/Beta.RES"_s, u"Beta"_s);
        TSkinRecursos skin(*entorno_, entorno_->CarpetaSkins() + u"/NoEsta.res"_s);
        skin.Cargar();
        QCOMPARE(skin.ruta(), entorno_->CarpetaSkins() + u"/Beta.RES"_s);
        QCOMPARE(skin.Titulo(), u"Beta"_s);
    }

    void paqueteAusenteSinNingunoConstruyeElPorDefecto() {
        const QString skins = entorno_->CarpetaSkins();
        QStringList leidos;
        auto skin = CrearSkin(*entorno_, skins + u"/NoEsta.res"_s, [&](const QString& n) { leidos << n; });
        skin->Cargar();
        QCOMPARE(skin->ruta(), skins + u"/SkinDefault.res"_s);
        QVERIFY(QFile::exists(skins + u"/SkinDefault.res"_s));
        QCOMPARE(skin->Titulo(), u"XP"_s);
        QCOMPARE(skin->descripcion().objetos().size(), 57);
        QCOMPARE(skin->ImagenCarga().size(), QSize(1024, 768));
        QVERIFY2(entorno_->avisos.isEmpty(), qPrintable(entorno_->avisos.join(u'\n')));
        // Read once from the built-in resources, written, read again after unpacking.
        QCOMPARE(leidos.size(), 3 * 57);
        QCOMPARE(leidos.first(), u"ImgSplash"_s);
        QCOMPARE(leidos.last(), u"imgFondoCarga"_s);
        // The next start finds it by the folder search.
        TSkinRecursos otra(*entorno_, skins + u"/NoEsta.res"_s);
        otra.Cargar();
        QCOMPARE(otra.ruta(), skins + u"/SkinDefault.res"_s);
    }

    void rutaVaciaBuscaEnLaCarpetaDelPrograma() {
        crearPaquete(entorno_->CarpetaSkins() + u"/EnSkins.res"_s, u"EnSkins"_s);
        TSkinRecursos skin(*entorno_, QString());
        skin.Cargar();
        QCOMPARE(skin.ruta(), programa(u"SkinDefault.res"_s));
        QVERIFY(!QFile::exists(entorno_->CarpetaSkins() + u"/SkinDefault.res"_s));

        crearPaquete(programa(u"Propia.res"_s), u"Propia"_s);
        TSkinRecursos otra(*entorno_, QString());
        otra.Cargar();
        QCOMPARE(otra.ruta(), programa(u"Propia.res"_s));
        QCOMPARE(otra.Titulo(), u"Propia"_s);
    }

    void otraExtensionNoEsUnaSkin() {
        const QString ruta = entorno_->CarpetaSkins() + u"/Vieja.skn"_s;
        crearPaquete(ruta, u"Vieja"_s);
        TSkinRecursos skin(*entorno_, ruta);
        try {
            skin.Cargar();
            QFAIL("se esperaba ESkin");
        } catch (const ESkin& e) {
            QCOMPARE(e.mensaje(), u"\"%1\" no es del tipo skin."_s.arg(ruta));
        }
    }

    void paqueteSinSkinIni() {
        const QString ruta = entorno_->CarpetaSkins() + u"/SoloFotos.res"_s;
        crearPaquete(ruta, QString(), false);
        TSkinRecursos sinPrevia(*entorno_, ruta);
        QVERIFY_THROWS_EXCEPTION(ESkin, sinPrevia.Cargar());

        escribir(programa(u"Temp/skin.ini"_s), iniMinimo(u"Anterior"_s));
        TSkinRecursos conPrevia(*entorno_, ruta);
        conPrevia.Cargar();
        QCOMPARE(conPrevia.Titulo(), u"Anterior"_s);
    }

    void guardarComoYVolverACargar() {
        auto skin = CrearSkin(*entorno_, QString());
        skin->Cargar();
        skin->fijarTitulo(u"Nueva"_s);
        const QString nueva = entorno_->CarpetaSkins() + u"/Nueva.res"_s;
        skin->GuardarComo(nueva);
        QCOMPARE(skin->ruta(), nueva);
        const QByteArray fondo = leer(programa(u"Temp/fondosel.jpg"_s));

        QDir(programa(u"Temp"_s)).removeRecursively();
        TSkinRecursos otra(*entorno_, nueva);
        otra.Cargar();
        QCOMPARE(otra.Titulo(), u"Nueva"_s);
        QCOMPARE(leer(programa(u"Temp/fondosel.jpg"_s)), fondo);
        QCOMPARE(otra.descripcion().Objeto(u"imgFondoSeleccion"_s)->imgRuta, programa(u"Temp/fondosel.jpg"_s));
        QCOMPARE(otra.descripcion().objetos().size(), 57);
    }

    void crearSkinDefaultEnLaCarpetaDelPaquete() {
        auto skin = CrearSkin(*entorno_, QString());
        skin->Cargar();  // leaves the default description in Temp
        TSkinRecursos otra(*entorno_, entorno_->CarpetaSkins() + u"/Cualquiera.res"_s);
        otra.CrearSkinDefault();
        TSkinRecursos l(*entorno_, entorno_->CarpetaSkins() + u"/SkinDefault.res"_s);
        l.Cargar();
        QCOMPARE(l.Titulo(), u"XP"_s);
    }

    void listarSkinsIncluyeOcultosYNoCarpetas() {
        const QString skins = entorno_->CarpetaSkins();
        for (const QString& n : {u"b.res"_s, u".oculta.res"_s, u"A.RES"_s, u"no.txt"_s})
            escribir(skins + u'/' + n, "x");
        QDir().mkpath(skins + u"/carpeta.res"_s);
        QFile::setPermissions(skins + u"/b.res"_s, QFile::ReadOwner);
        QCOMPARE(TSkinBase::ListarSkins(skins + u"/*.res"_s), (QStringList{u".oculta.res"_s, u"A.RES"_s, u"b.res"_s}));
    }

    void rutaConfigurada_data() {
        QTest::addColumn<QString>("skinRuta");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("vacía") << QString() << QString();
        QTest::newRow("skin antigua") << u"vieja.SKN"_s << QString();
        QTest::newRow("paquete") << u"Azul.res"_s << u"/p/Skins/Azul.res"_s;
    }
    void rutaConfigurada() {
        QFETCH(QString, skinRuta);
        QFETCH(QString, esperada);
        QCOMPARE(RutaSkinConfigurada(u"/p/Skins"_s, skinRuta), esperada);
    }
};

int ejecutarPruebaSkin(int argc, char** argv) {
    PruebaSkin t;
    return QTest::qExec(&t, argc, argv);
}

#include "prueba_skin.moc"
