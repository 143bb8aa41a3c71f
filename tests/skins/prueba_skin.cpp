// Loading a skin: every way Cargar finds, builds or refuses a package, and
// saving one back.
#include "ayudas_skin.h"
#include "base/Utilidades.h"
#include "comun/CarpetaPrueba.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "skins/ESkin.h"
#include "skins/EntornoSkinAplicacion.h"
#include "skins/USkin.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// A package made of a skin.ini with that title and one picture.
void crearPaquete(const QString& destino, const QString& titulo, bool conIni = true) {
    // The source files live in a throwaway folder, removed when tmp goes out of scope, after
    // CrearRes has put their bytes into the package.
    QTemporaryDir tmp;
    escribir(tmp.filePath(u"fondoblo.jpg"_s), jpeg(QSize(10, 10), Qt::darkBlue));
    escribir(tmp.filePath(u"skin.ini"_s),
             iniMinimo(titulo, u"[imgFondoBloqueo]\r\nImgRuta=c:\\otra\\fondoblo.jpg\r\n"_s));
    QStringList archivos{tmp.filePath(u"fondoblo.jpg"_s)};
    // Passing conIni false gives a package holding only the picture, used by paqueteSinSkinIni.
    if (conIni)
        archivos << tmp.filePath(u"skin.ini"_s);
    TRecursos().CrearRes(destino, archivos);
}

// A message sink that records only MostrarCaja calls, as "type text", and returns fixed answers to
// the rest: Confirmar always returns mrNo and MostrarCaja always returns mrAceptar.
struct MensajesAnotados : Mensajes {
    QStringList cajas;
    void MostrarError(const QString&, const QString&) override {}
    int MostrarAviso(const QString&, const QString&) override { return 0; }
    int Confirmar(const QString&, const QString&) override { return mrNo; }
    int MostrarInformacion(const QString&, const QString&) override { return 0; }
    int MostrarCaja(const QString& texto, int tipo) override {
        cajas << u"%1 %2"_s.arg(tipo).arg(texto);
        return mrAceptar;
    }
};

}  // namespace

// Tests of TSkinRecursos, CrearSkin, ListarSkins and TSkinIni against a fresh program folder per
// case. Files land in the environment's skins folder or in Temp under the program folder.
class PruebaSkin : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<TEntornoSkinFijo> entorno_;
    // Gives the program folder itself for an empty name, otherwise the path of that file inside
    // it.
    QString programa(const QString& n = QString()) const { return n.isEmpty() ? dir_->path() : dir_->filePath(n); }

private slots:
    // QTest calls init before every test function, so each case starts with a new temporary folder
    // and a new environment, and no case sees another's files or avisos.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        entorno_ = std::make_unique<TEntornoSkinFijo>(dir_->path());
    }

    // Loading a package by its exact path extracts it into Temp, takes the title from its skin.ini
    // and records no avisos.
    void cargaElPaqueteIndicado() {
        crearPaquete(entorno_->CarpetaSkins() + u"/Azul.res"_s, u"Azul"_s);
        TSkinRecursos skin(*entorno_, entorno_->CarpetaSkins() + u"/Azul.res"_s);
        skin.Cargar();
        QCOMPARE(skin.Titulo(), u"Azul"_s);
        QVERIFY(QFile::exists(programa(u"Temp/fondoblo.jpg"_s)));
        QCOMPARE(skin.ObtenerFondo(1).size(), QSize(10, 10));
        QVERIFY(entorno_->avisos.isEmpty());
    }

    // The requested package is missing, so Cargar falls back to another package in the skins
    // folder. Here it takes Beta.RES over Zeta.res, which also shows the uppercase extension is
    // accepted.
    void paqueteAusenteConOtroEnSkins() {
        crearPaquete(entorno_->CarpetaSkins() + u"/Zeta.res"_s, u"Zeta"_s);
        crearPaquete(entorno_->CarpetaSkins() + u"/Beta.RES"_s, u"Beta"_s);
        TSkinRecursos skin(*entorno_, entorno_->CarpetaSkins() + u"/NoEsta.res"_s);
        skin.Cargar();
        QCOMPARE(skin.ruta(), entorno_->CarpetaSkins() + u"/Beta.RES"_s);
        QCOMPARE(skin.Titulo(), u"Beta"_s);
    }

    // With no package at all, CrearSkin writes SkinDefault.res into the skins folder from the
    // built-in resources and loads it. The callback gets every object name as it is read.
    void paqueteAusenteSinNingunoConstruyeElPorDefecto() {
        const QString skins = entorno_->CarpetaSkins();
        QStringList leidos;
        auto skin = CrearSkin(*entorno_, skins + u"/NoEsta.res"_s, [&](const QString& n) { leidos << n; });
        skin->Cargar();
        QCOMPARE(skin->ruta(), skins + u"/SkinDefault.res"_s);
        QVERIFY(QFile::exists(skins + u"/SkinDefault.res"_s));
        QCOMPARE(skin->Titulo(), u"XP"_s);
        QCOMPARE(skin->descripcion().objetos().size(), size_t(57));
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

    // With an empty path the search is in the program folder, not the skins folder. With no
    // package there, the default is written beside the program, and the skins folder gets no copy
    // even though it holds EnSkins.res.
    void rutaVaciaBuscaEnLaCarpetaDelPrograma() {
        crearPaquete(entorno_->CarpetaSkins() + u"/EnSkins.res"_s, u"EnSkins"_s);
        TSkinRecursos skin(*entorno_, QString());
        skin.Cargar();
        QCOMPARE(skin.ruta(), programa(u"SkinDefault.res"_s));
        QVERIFY(!QFile::exists(entorno_->CarpetaSkins() + u"/SkinDefault.res"_s));

        // Once the program folder holds a package of its own, that one is loaded instead of the
        // default.
        crearPaquete(programa(u"Propia.res"_s), u"Propia"_s);
        TSkinRecursos otra(*entorno_, QString());
        otra.Cargar();
        QCOMPARE(otra.ruta(), programa(u"Propia.res"_s));
        QCOMPARE(otra.Titulo(), u"Propia"_s);
    }

    // Only .res is accepted: the same package named .skn is refused, and the message names its
    // path.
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

    // A package without skin.ini fails when Temp has none. With a skin.ini already in Temp, that
    // file is used and the title comes from it.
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

    // GuardarComo writes the loaded default under a new title to a new path and makes that path
    // the skin's ruta.
    void guardarComoYVolverACargar() {
        auto skin = CrearSkin(*entorno_, QString());
        skin->Cargar();
        skin->fijarTitulo(u"Nueva"_s);
        const QString nueva = entorno_->CarpetaSkins() + u"/Nueva.res"_s;
        skin->GuardarComo(nueva);
        QCOMPARE(skin->ruta(), nueva);
        // The extracted picture's bytes are kept so they can be compared after Temp is wiped.
        const QByteArray fondo = leer(programa(u"Temp/fondosel.jpg"_s));

        // Wiping Temp ensures that what the second load finds there came from the new package.
        QDir(programa(u"Temp"_s)).removeRecursively();
        TSkinRecursos otra(*entorno_, nueva);
        otra.Cargar();
        QCOMPARE(otra.Titulo(), u"Nueva"_s);
        QCOMPARE(leer(programa(u"Temp/fondosel.jpg"_s)), fondo);
        // The loaded description points imgFondoSeleccion at the freshly extracted file and keeps
        // all 57 objects.
        QCOMPARE(otra.descripcion().Objeto(u"imgFondoSeleccion"_s)->imgRuta, programa(u"Temp/fondosel.jpg"_s));
        QCOMPARE(otra.descripcion().objetos().size(), size_t(57));
    }

    // Temp must already hold the default description. CrearSkinDefault on an instance writes
    // SkinDefault.res into the folder of that instance's path, and Cualquiera.res itself need not
    // exist, as the load below shows.
    void crearSkinDefaultEnLaCarpetaDelPaquete() {
        auto skin = CrearSkin(*entorno_, QString());
        skin->Cargar();  // leaves the default description in Temp
        TSkinRecursos otra(*entorno_, entorno_->CarpetaSkins() + u"/Cualquiera.res"_s);
        otra.CrearSkinDefault();
        TSkinRecursos l(*entorno_, entorno_->CarpetaSkins() + u"/SkinDefault.res"_s);
        l.Cargar();
        QCOMPARE(l.Titulo(), u"XP"_s);
    }

    // The listing includes a hidden file, an uppercase extension and a file readable only by its
    // owner. It leaves out a folder named like a package and a .txt file.
    void listarSkinsIncluyeOcultosYNoCarpetas() {
        const QString skins = entorno_->CarpetaSkins();
        for (const QString& n : {u"b.res"_s, u".oculta.res"_s, u"A.RES"_s, u"no.txt"_s})
            escribir(skins + u'/' + n, "x");
        QDir().mkpath(skins + u"/carpeta.res"_s);
        QFile::setPermissions(skins + u"/b.res"_s, QFile::ReadOwner);
        QCOMPARE(TSkinBase::ListarSkins(skins + u"/*.res"_s), (QStringList{u".oculta.res"_s, u"A.RES"_s, u"b.res"_s}));
    }

    // One row per object of the built-in skin.ini. Empty fuente or efecto skips that check, but an
    // empty imagen is still compared and means the object has no picture file name.
    void laDescripcionPorDefecto_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("colorFondo");
        QTest::addColumn<QString>("fuente");  // colour, face, size, bold, italic
        QTest::addColumn<QString>("efecto");  // colour, size
        QTest::addColumn<QString>("imagen");
        QTest::addColumn<QRect>("limites");
        QTest::newRow("imgFondoBloqueo") << u"imgFondoBloqueo"_s << -1 << QString() << QString() << u"fondoblo.jpg"_s
                                         << QRect(0, 0, 1024, 768);
        QTest::newRow("imgFondoSeleccion")
            << u"imgFondoSeleccion"_s << -1 << QString() << QString() << u"fondosel.jpg"_s << QRect(0, 0, 1024, 739);
        QTest::newRow("imgFondoCarga") << u"imgFondoCarga"_s << 0 << u"-16777208 MS Sans Serif 8 0 0"_s
                                       << u"-16777208 8"_s << u"fondocar.jpg"_s << QRect(0, 0, 1024, 768);
        QTest::newRow("imgCuadroImg") << u"imgCuadroImg"_s << -1 << QString() << QString() << u"cuadro.jpg"_s
                                      << QRect(396, 290, 295, 420);
        QTest::newRow("edtIntroducirUsuario") << u"edtIntroducirUsuario"_s << 16777214 << u"0 Verdana 14 0 0"_s
                                              << u"-1 -1"_s << QString() << QRect(332, 273, 233, 29);
        QTest::newRow("edtIntroducirPassword") << u"edtIntroducirPassword"_s << 16777214 << u"0 Verdana 14 0 0"_s
                                               << u"-1 -1"_s << QString() << QRect(332, 348, 233, 29);
        QTest::newRow("jvlblAceptar") << u"jvlblAceptar"_s << -1 << u"0 Verdana 14 1 0"_s << u"14215660 1"_s
                                      << QString() << QRect(315, 438, 134, 25);
        QTest::newRow("btnAceptar") << u"btnAceptar"_s << -1 << QString() << QString() << QString()
                                    << QRect(300, 432, 161, 39);
        QTest::newRow("jvlblNumTerminal") << u"jvlblNumTerminal"_s << -1 << u"0 Verdana 36 1 0"_s << u"14215660 1"_s
                                          << QString() << QRect(287, 512, 446, 61);
        QTest::newRow("jvlblEmpresaBloqueo") << u"jvlblEmpresaBloqueo"_s << -1 << u"14215660 Verdana 14 1 1"_s
                                             << u"0 1"_s << QString() << QRect(372, 732, 644, 29);
        QTest::newRow("lvwApps") << u"lvwApps"_s << 14786067 << u"0 Verdana 8 0 0"_s << u"-1 -1"_s << QString()
                                 << QRect(244, 325, 152, 361);
        QTest::newRow("jvlblNoticia") << u"jvlblNoticia"_s << -1 << u"14215660 Verdana 10 0 0"_s << u"0 1"_s
                                      << QString() << QRect(98, 340, 120, 240);
    }
    // Extracts only skin.ini from the executable into Temp and parses it with TSkinIni, without
    // going through TSkinRecursos.
    void laDescripcionPorDefecto() {
        QFETCH(QString, nombre);
        QFETCH(int, colorFondo);
        QFETCH(QString, fuente);
        QFETCH(QString, efecto);
        QFETCH(QString, imagen);
        QFETCH(QRect, limites);
        TRecursos r;
        r.CargarExe(QCoreApplication::applicationFilePath());
        r.Extraer(entorno_->CarpetaTemp(), u"skin.ini"_s);
        TSkinIni ini(entorno_->CarpetaTemp() + u"/skin.ini"_s);
        ini.Cargar();
        QCOMPARE(ini.titulo(), u"XP"_s);
        const QString orden =
            u"ImgSplash btnAceptar jvlblAceptar btnCancelar jvlblCancelar jvlblIntroducirUsuario edtIntroducirUsuario "
            "jvlblIntroducirPassword edtIntroducirPassword jvlblEmpresaBloqueo imgFondoBloqueo btnApp1 jvlblApp1 "
            "imgApp1 btnApp2 jvlblApp2 imgApp2 btnApp3 jvlblApp3 imgApp3 btnApp4 jvlblApp4 imgApp4 btnDescargas "
            "imgDescargas jvlblDescargas jvlblVolumen tbrVolumen btnIniciar jvlblIniciar btnFin jvlblFin "
            "jvlblNoticiasTxt jvlblNoticia btnJuegos jvlblJuegos btnProgramas jvlblProgramas jvlblApps lvwApps "
            "btnVerTiempo jvlblVerTiempo btnCambiarPassword jvlblCambiarPassword imgCuadroImg imgImagen "
            "jvlblImagenTxt jvlblLocal jvlblNombreUsuario jvlblEmpresaSeleccion imgFondoSeleccion jvlblTiempoTxt "
            "jvlblTiempo jvlblBonoTxt jvlblBono jvlblNumTerminal imgFondoCarga"_s;
        QStringList nombres;
        for (const auto& o : ini.objetos())
            nombres << o.nombre;
        // All 57 objects must come in exactly this file order.
        QCOMPARE(nombres.join(u' '), orden);

        // Every row names an object that exists, so o is used without a null check.
        const TSkinObjeto* o = ini.Objeto(nombre);
        QCOMPARE(o->colorFondo, colorFondo);
        // Formats a font like the row's fuente column, with bold and italic as 0 or 1.
        const auto texto = [](const TFuenteSkin& f) {
            return u"%1 %2 %3 %4 %5"_s.arg(f.color).arg(f.nombre).arg(f.tamano).arg(int(f.negrita)).arg(int(f.cursiva));
        };
        if (!fuente.isEmpty())
            QCOMPARE(texto(o->fuente), fuente);
        if (!efecto.isEmpty())
            QCOMPARE(u"%1 %2"_s.arg(o->fuenteFx.color).arg(o->fuenteFx.tamano), efecto);
        // Absolute paths of another machine, found beside skin.ini by their file name.
        QCOMPARE(NombreDesnudo(o->imgRuta), imagen);
        if (!imagen.isEmpty())
            QVERIFY(o->imgRuta.startsWith(u"C:\\"_s));
        QCOMPARE(QRect(o->left, o->top, o->width, o->height), limites);
    }

    // The client's own environment: folders and width of its application
    // base, missing pictures reported in its message box.
    void conLaBaseDeLaAplicacion() {
        prueba::CarpetaPrueba carpeta;
        // The variable is set before crearPlataforma runs, so the platform built here sees it.
        qputenv("QV_PLATAFORMA", "simulada");
        auto plataforma = crearPlataforma(carpeta.ruta());
        // A program file is written at the path handed to TAplicacionBase.
        escribir(carpeta.archivo(u"qvterminales"_s), "programa");
        TAplicacionBase base(*plataforma, carpeta.archivo(u"qvterminales"_s));
        base.fijarGeometria(QRect(0, 0, 800, 600), QRect(0, 0, 800, 570));
        MensajesAnotados mensajes;
        TEntornoSkinAplicacion entorno(base, &mensajes);
        QCOMPARE(entorno.AnchoPantalla(), 800);
        // Falta.res does not exist in the base's skins folder, so Cargar builds and loads
        // SkinDefault.res there, and the pictures are extracted into the base's Temp.
        auto skin = CrearSkin(entorno, RutaSkinConfigurada(base.CarpetaSkins(), u"Falta.res"_s));
        skin->Cargar();
        QCOMPARE(skin->ruta(), UnirRuta(base.CarpetaSkins(), u"SkinDefault.res"_s));
        QVERIFY(QFile::exists(UnirRuta(base.CarpetaTemp(), u"fondosel.jpg"_s)));
        QVERIFY(mensajes.cajas.isEmpty());
        // Assigning a missing picture throws nothing. It reports once through MostrarCaja with
        // type 0 and the "no existe" message.
        skin->AsignarImagen(u"imgCuadroImg"_s, u"/no/hay/otra.jpg"_s);
        QCOMPARE(mensajes.cajas, QStringList{u"0 El archivo \"/no/hay/otra.jpg\" no existe."_s});
    }

    void rutaConfigurada_data() {
        QTest::addColumn<QString>("skinRuta");
        QTest::addColumn<QString>("esperada");
        // Both an empty setting and an old .SKN name give an empty path, while a .res name is
        // joined to the skins folder.
        QTest::newRow("vacía") << QString() << QString();
        QTest::newRow("skin antigua") << u"vieja.SKN"_s << QString();
        QTest::newRow("paquete") << u"Azul.res"_s << u"/p/Skins/Azul.res"_s;
    }
    void rutaConfigurada() {
        QFETCH(QString, skinRuta);
        QFETCH(QString, esperada);
        QCOMPARE(RutaSkinConfigurada(u"/p/Skins"_s, skinRuta), esperada);
        // CrearSkin takes the configured name as it is stored.
        QCOMPARE(CrearSkin(*entorno_, skinRuta)->ruta(),
                 esperada.isEmpty() ? QString() : entorno_->CarpetaSkins() + u"/Azul.res"_s);
        // An absolute configured path is kept as it is.
        QCOMPARE(CrearSkin(*entorno_, u"/otra/Azul.res"_s)->ruta(), u"/otra/Azul.res"_s);
    }
};

// Runs every slot of PruebaSkin and returns QTest's result, which is non-zero on any failure.
int ejecutarPruebaSkin(int argc, char** argv) {
    PruebaSkin t;
    return QTest::qExec(&t, argc, argv);
}

#include "prueba_skin.moc"
