// Applying a description to each kind of control, scaling to other screen
// widths, and capturing a designed frame back.
#include "ayudas_skin.h"
#include "skins/AplicarSkin.h"
#include "skins/EtiquetaSombra.h"
#include "skins/Imagen.h"
#include "skins/UQVBevel.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBloqueo.h"
#include "skins/UframeSkinSeleccion.h"

#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// Appends an object section named nombre to ini, copies the rectangle's edges and size into it,
// and hands back the new object so a test can go on to set its font or colours.
TSkinObjeto& objeto(TSkinIni& ini, const QString& nombre, QRect r) {
    TSkinObjeto& o = ini.Anadir(nombre);
    o.left = r.left();
    o.top = r.top();
    o.width = r.width();
    o.height = r.height();
    return o;
}

// Reads an integer colour with red in the low byte, then green, then blue: 14786067 is 0xE19E13,
// giving QColor(19, 158, 225).
QColor rgb(int win) { return QColor(win & 0xFF, (win >> 8) & 0xFF, (win >> 16) & 0xFF); }

}  // namespace

class PruebaAplicar : public QObject {
    Q_OBJECT
private slots:
    void cajaDeTexto() {
        TframeSkinBloqueo f;
        TSkinIni ini;
        TSkinObjeto& o = objeto(ini, u"edtIntroducirUsuario"_s, QRect(10, 20, 200, 30));
        o.fuente = {0x0000FF, u"Verdana"_s, 14, true, true};
        o.colorFondo = 0x00FF00;
        AplicarSkin(ini, f);
        QLineEdit* e = f.edtIntroducirUsuario();
        QCOMPARE(e->geometry(), QRect(10, 20, 200, 30));
        // Size 14 must become 19 pixels: 14 × 96 / 72 = 18.67, rounded to 19; the same ratio gives
        // 8 → 11 and 36 → 48 below.
        QCOMPARE(e->font().pixelSize(), 19);
        QVERIFY(e->font().bold() && e->font().italic());
        QCOMPARE(e->font().family(), QFont(u"Verdana"_s).family());
        // 0x0000FF has only its low byte set, so the text must come out red.
        QCOMPARE(e->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(e->palette().color(QPalette::Base), QColor(0, 255, 0));
    }

    void coloresSinFijarYDeSistema() {
        TframeSkinBloqueo f;
        TSkinIni ini;
        TSkinObjeto& o = objeto(ini, u"edtIntroducirPassword"_s, QRect(1, 2, 3, 4));
        // -1 leaves the background unset, and -16777208 is 0xFF000008, a value with the high byte
        // set; in both cases the control must keep the platform palette's colour rather than a
        // fixed one.
        o.colorFondo = -1;
        o.fuente.color = -16777208;  // window text
        AplicarSkin(ini, f);
        QLineEdit* e = f.edtIntroducirPassword();
        const QPalette sistema = QApplication::palette(e);
        QCOMPARE(e->palette().color(QPalette::Base), sistema.color(QPalette::Base));
        QCOMPARE(e->palette().color(QPalette::Text), sistema.color(QPalette::Text));
    }

    void etiquetaConSombra() {
        TframeSkinBloqueo f;
        TSkinIni ini;
        TSkinObjeto& o = objeto(ini, u"jvlblNumTerminal"_s, QRect(287, 512, 446, 61));
        o.fuente = {0, u"Verdana"_s, 36, true, false};
        // The effect font drives only the shadow: 14215660 is 0xD8E9EC, read low byte first as
        // QColor(236, 233, 216), and its size 1 becomes the shadow size.
        o.fuenteFx = {14215660, u"Arial"_s, 1, true, true};
        AplicarSkin(ini, f);
        TEtiquetaSombra* l = f.jvlblNumTerminal();
        QCOMPARE(l->geometry(), QRect(287, 512, 446, 61));
        QCOMPARE(l->font().pixelSize(), 48);
        QCOMPARE(l->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QCOMPARE(l->colorSombra(), QColor(236, 233, 216));
        QCOMPARE(l->tamanoSombra(), 1);
        QVERIFY(!l->font().italic());  // the effect font's face and styles show nothing
    }

    void imagenYSuBorrado() {
        TframeSkinBloqueo f;
        TSkinIni ini;
        TSkinObjeto& o = objeto(ini, u"imgFondoBloqueo"_s, QRect(0, 0, 1024, 768));
        QVERIFY(o.imagen.fijarDatos(prueba::jpeg(QSize(16, 12), Qt::darkCyan)));
        AplicarSkin(ini, f);
        auto* img = f.control<TImagen>(u"imgFondoBloqueo"_s);
        QCOMPARE(img->imagen().size(), QSize(16, 12));
        // The target rectangle follows the object's 1024 × 768 rectangle, not the picture's 16 ×
        // 12 size.
        QCOMPARE(img->RectDestino(), QRect(0, 0, 1024, 768));
        // Clearing the picture and applying again must empty the same control rather than keep the
        // earlier picture.
        ini.objetos().back().imagen.Limpiar();
        AplicarSkin(ini, f);
        QVERIFY(img->imagen().isNull());
    }

    void listaBotonYDeslizador() {
        TframeSkinSeleccion f;
        TSkinIni ini;
        TSkinObjeto& l = objeto(ini, u"lvwApps"_s, QRect(244, 325, 152, 361));
        l.colorFondo = 14786067;
        l.fuente = {0, u"Verdana"_s, 8, false, false};
        objeto(ini, u"btnFin"_s, QRect(5, 6, 7, 8)).colorFondo = 0xFF;
        objeto(ini, u"tbrVolumen"_s, QRect(9, 10, 30, 200));
        // Record btnIniciar's geometry before applying, to check afterwards that applying left it
        // untouched.
        const QRect disenoIniciar = f.control(u"btnIniciar"_s)->geometry();
        AplicarSkin(ini, f);
        QCOMPARE(f.lvwApps()->geometry(), QRect(244, 325, 152, 361));
        QCOMPARE(f.lvwApps()->palette().color(QPalette::Base), rgb(14786067));
        QCOMPARE(f.lvwApps()->font().pixelSize(), 11);
        QCOMPARE(f.control(u"btnFin"_s)->geometry(), QRect(5, 6, 7, 8));
        QCOMPARE(f.tbrVolumen()->geometry(), QRect(9, 10, 30, 200));
        QCOMPARE(f.control(u"btnIniciar"_s)->geometry(), disenoIniciar);  // no object: design values
    }

    void escalaPorElAnchoDePantalla_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QRect>("usuario");
        QTest::addColumn<int>("pixeles");
        QTest::addColumn<QRect>("fondo");
        // The rows fit the 1024-wide values scaled by ancho / 1024 with each edge rounded: at 1280
        // the factor is 1.25, so left 332 → 415, right 565 → 706.25 → 706, bottom 302 → 377.5 →
        // 378, giving width 291 and height 37, and 19 pixels → 23.75 → 24.
        QTest::newRow("800") << 800 << QRect(259, 213, 182, 23) << 15 << QRect(0, 0, 800, 600);
        QTest::newRow("1024") << 1024 << QRect(332, 273, 233, 29) << 19 << QRect(0, 0, 1024, 768);
        QTest::newRow("1280") << 1280 << QRect(415, 341, 291, 37) << 24 << QRect(0, 0, 1280, 960);
    }
    void escalaPorElAnchoDePantalla() {
        QFETCH(int, ancho);
        QFETCH(QRect, usuario);
        QFETCH(int, pixeles);
        QFETCH(QRect, fondo);
        QTemporaryDir dir;
        // The directory is empty and ancho goes to the environment, so the screen width is the
        // only thing that differs between rows.
        TEntornoSkinFijo entorno(dir.path(), ancho);
        TSkinRecursos skin(entorno, QString());
        skin.Cargar();
        TframeSkinBloqueo f;
        for (int vez = 0; vez < 2; ++vez) {  // applying again does not scale twice
            AplicarSkin(skin, f);
            QCOMPARE(f.edtIntroducirUsuario()->geometry(), usuario);
            QCOMPARE(f.edtIntroducirUsuario()->font().pixelSize(), pixeles);
            QCOMPARE(f.control(u"imgFondoBloqueo"_s)->geometry(), fondo);
        }
    }

    void capturaObjetosNuevosYExistentes() {
        TframeSkinBloqueo f;
        // The ini gets a path so the captured new object can be checked to carry it in rutaIni.
        TSkinIni ini(u"/x/Temp/skin.ini"_s);
        TSkinObjeto& existente = objeto(ini, u"edtIntroducirUsuario"_s, QRect(1, 1, 1, 1));
        existente.imgRuta = u"se-queda.jpg"_s;
        AplicarSkin(ini, f);
        f.edtIntroducirUsuario()->setGeometry(40, 50, 160, 26);
        QFont fuente(u"Verdana"_s);
        fuente.setPixelSize(16);
        fuente.setBold(true);
        f.edtIntroducirUsuario()->setFont(fuente);
        QPalette p = f.edtIntroducirUsuario()->palette();
        p.setColor(QPalette::Base, QColor(1, 2, 3));
        f.edtIntroducirUsuario()->setPalette(p);
        f.jvlblNumTerminal()->fijarColorSombra(QColor(10, 20, 30));
        f.jvlblNumTerminal()->fijarTamanoSombra(2);
        // A control added after applying has no object yet; capture must append one for it.
        auto* nueva = new QLineEdit(&f);
        nueva->setObjectName(u"edtNueva"_s);
        nueva->setGeometry(7, 8, 9, 10);

        // Capture reads each control's current state back into ini, updating objects that exist
        // and appending ones that don't.
        CapturarSkin(ini, f);
        const TSkinObjeto* u = ini.Objeto(u"edtIntroducirUsuario"_s);
        QCOMPARE(QRect(u->left, u->top, u->width, u->height), QRect(40, 50, 160, 26));
        // 16 pixels back to points: 16 × 72 / 96 = 12.
        QCOMPARE(u->fuente.tamano, 12);
        QVERIFY(u->fuente.negrita);
        // QColor(1, 2, 3) packs with red in the low byte, giving 0x030201.
        QCOMPARE(u->colorFondo, 0x030201);
        QCOMPARE(u->imgRuta, u"se-queda.jpg"_s);  // pictures are not captured
        const TSkinObjeto* n = ini.Objeto(u"edtNueva"_s);
        QVERIFY(n);
        QCOMPARE(ini.objetos().back().nombre, u"edtNueva"_s);
        QCOMPARE(n->rutaIni, u"/x/Temp/skin.ini"_s);
        QCOMPARE(QRect(n->left, n->top, n->width, n->height), QRect(7, 8, 9, 10));
        // -16777211 is 0xFF000005, the same high-byte-set form as the window-text value earlier.
        QCOMPARE(n->colorFondo, -16777211);  // the platform's window colour
        const TSkinObjeto* l = ini.Objeto(u"jvlblNumTerminal"_s);
        // QColor(10, 20, 30) packs as 0x1E140A, and shadow size 2 lands in the effect font's size.
        QCOMPARE(l->fuenteFx.color, 0x1E140A);
        QCOMPARE(l->fuenteFx.tamano, 2);
        // every direct child of the lock frame, plus the new one
        QCOMPARE(ini.objetos().size(), size_t(12));
    }
};

// qExec returns the number of failed tests, which main ORs into the process exit code.
int ejecutarPruebaAplicar(int argc, char** argv) {
    PruebaAplicar t;
    return QTest::qExec(&t, argc, argv);
}

#include "prueba_aplicar.moc"
