// The lock and menu frames with the default skin, rendered offscreen at two
// screen sizes: every named control lands where the skin puts it (scaled),
// and the pictures are kept under <build>/artefactos/ to be looked at.
#include "skins/AplicarSkin.h"
#include "skins/EtiquetaSombra.h"
#include "skins/UQVBevel.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBloqueo.h"
#include "skins/UframeSkinSeleccion.h"
#include "platform/Red.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// Scales a by m/d and rounds to the nearest integer through a double, so 1024 scaled by 5/4 gives
// 1280 and no integer truncation is involved.
int mulDiv(int a, int m, int d) { return qRound(double(a) * m / d); }

// Scales both corners and takes the size as the difference, rather than scaling the width and
// height, so controls that share an edge in the skin still share it after rounding; for left 3,
// width 5 and a factor of 3/2 this gives x 5 and width 12 - 5 = 7, while scaling the width alone
// would give 8.
QRect escalado(const TSkinObjeto& o, Escala e) {
    const int x = mulDiv(o.left, e.m, e.d), y = mulDiv(o.top, e.m, e.d);
    return QRect(x, y, mulDiv(o.left + o.width, e.m, e.d) - x, mulDiv(o.top + o.height, e.m, e.d) - y);
}

// Uses the parent of QV_BIN_DIR when that variable is set, otherwise the working directory; mkpath
// creates the folder only if it is missing, and a failure to create it only shows later, when a
// save returns false.
QString carpetaArtefactos() {
    QString bin = qEnvironmentVariable("QV_BIN_DIR");
    QDir d(bin.isEmpty() ? QDir::currentPath() : bin + u"/.."_s);
    d.mkpath(u"artefactos"_s);
    return d.filePath(u"artefactos"_s);
}

// Share of pixels in the rectangle that differ clearly from its own corner.
double tinta(const QImage& img, QRect r) {
    // The rectangle's own top-left pixel is taken as its background, so the result is a share
    // between 0 and 1, and a threshold of 0.03 asks for at least 3% of the pixels to be ink.
    const QColor fondo = img.pixelColor(r.topLeft());
    int distintos = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A pixel counts as ink when its red, green and blue differences add up to more than
            // 90, e.g. 40 + 30 + 25 = 95.
            if (qAbs(c.red() - fondo.red()) + qAbs(c.green() - fondo.green()) + qAbs(c.blue() - fondo.blue()) > 90)
                ++distintos;
        }
    return double(distintos) / (r.width() * r.height());
}

}  // namespace

class PruebaCapturas : public QObject {
    Q_OBJECT
private:
    // Only skin objects that have a direct child of the same name are checked, and each must sit
    // exactly at its scaled rectangle inside the frame; the minimum of 11 matches keeps the test
    // from passing when names stop matching.
    void comprobarPosiciones(const TSkinIni& ini, const QWidget& frame, Escala e) {
        int vistos = 0;
        for (const TSkinObjeto& o : ini.objetos()) {
            const QWidget* w = frame.findChild<QWidget*>(o.nombre, Qt::FindDirectChildrenOnly);
            if (!w)
                continue;
            ++vistos;
            QVERIFY2(w->geometry() == escalado(o, e), qPrintable(o.nombre));
            QVERIFY2(frame.rect().contains(w->geometry()), qPrintable(o.nombre));
        }
        QVERIFY(vistos >= 11);
    }

private slots:
    void pantallas_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::newRow("1024x768") << 1024 << 768;
        QTest::newRow("1280x1024") << 1280 << 1024;
    }
    void pantallas() {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QTemporaryDir dir;
        // The environment fixes the screen size inside a throwaway folder, and the skin must be
        // loaded with Cargar before any frame is skinned with it.
        TEntornoSkinFijo entorno(dir.path(), ancho, alto);
        const Escala escala = EscalaPantalla(ancho, alto);
        TSkinRecursos skin(entorno, QString());
        skin.Cargar();
        const QString salida = carpetaArtefactos();

        QWidget ventanaBloqueo;
        ventanaBloqueo.resize(ancho, alto);
        TframeSkinBloqueo bloqueo(&ventanaBloqueo);
        AplicarSkin(skin, bloqueo);
        bloqueo.jvlblNumTerminal()->setText(u"Terminal 7"_s);
        bloqueo.edtIntroducirUsuario()->setText(u"ana"_s);
        bloqueo.edtIntroducirPassword()->setText(u"secreto"_s);
        ventanaBloqueo.show();
        // The lock frame must end up as the 1024x768 design scaled by the screen's factor.
        QCOMPARE(bloqueo.size(), QSize(mulDiv(1024, escala.m, escala.d), mulDiv(768, escala.m, escala.d)));
        comprobarPosiciones(skin.descripcion(), bloqueo, escala);
        // The whole window is grabbed, so the frame's children, whose geometry is relative to the
        // frame, are shifted by the frame's position o before their pixels are read.
        const QImage imgBloqueo = ventanaBloqueo.grab().toImage();
        QVERIFY(imgBloqueo.save(salida + u"/bloqueo-%1x%2.png"_s.arg(ancho).arg(alto)));
        // The picture shows a light button face under "Aceptar" and the
        // terminal number is drawn in dark ink on the light card.
        const QPoint o = bloqueo.pos();
        const QRect aceptar = bloqueo.btnAceptar()->geometry().translated(o);
        // The sample is taken 4 pixels inside the button's left edge, at its vertical centre, so
        // it falls on the face rather than on the bevel.
        QVERIFY(imgBloqueo.pixelColor(aceptar.left() + 4, aceptar.center().y()).lightness() > 180);
        QVERIFY(tinta(imgBloqueo, bloqueo.jvlblNumTerminal()->geometry().translated(o)) > 0.03);
        QVERIFY(tinta(imgBloqueo, bloqueo.control(u"jvlblAceptar"_s)->geometry().translated(o)) > 0.03);

        // The menu's design height is 739, scaled like every other skin measure.
        const int altoMenu = mulDiv(739, escala.m, escala.d);
        QWidget ventanaMenu;
        ventanaMenu.resize(ancho, altoMenu);
        TframeSkinSeleccion menu(&ventanaMenu);
        AplicarSkin(skin, menu);
        // A flat orange picture is handed to the demo, so the demo image is easy to tell from the
        // skin in the saved picture.
        QImage foto(64, 48, QImage::Format_RGB32);
        foto.fill(QColor(0xE0, 0x8A, 0x2E));
        menu.CargarDemo(foto);
        menu.fijarVolumenTexto(75);
        menu.fijarVolumen(64);
        menu.MostrarNoticias({u"Nuevo torneo el sábado a las 18:00."_s, u"Impresión en color disponible."_s},
                             u"https://example.org"_s);
        ventanaMenu.show();
        comprobarPosiciones(skin.descripcion(), menu, escala);
        const QImage imgMenu = ventanaMenu.grab().toImage();
        QVERIFY(imgMenu.save(salida + u"/menu-%1x%2.png"_s.arg(ancho).arg(altoMenu)));
        // Geometries are used here without translation, so these checks assume the menu sits at
        // the window's origin.
        QVERIFY(tinta(imgMenu, menu.control(u"jvlblJuegos"_s)->geometry()) > 0.03);
        QVERIFY(tinta(imgMenu, menu.control(u"jvlblLocal"_s)->geometry()) > 0.03);
        // The list is drawn in the skin's colour.
        const QRect lista = menu.lvwApps()->geometry();
        // The colour is compared exactly, 4 pixels above the list's bottom edge and at its
        // horizontal centre.
        QCOMPARE(imgMenu.pixelColor(lista.center().x(), lista.bottom() - 4), QColor(19, 158, 225));
    }
};

// Runs every private slot of the test object in declaration order, data functions first, and
// returns the number of failures.
int ejecutarPruebaCapturas(int argc, char** argv) {
    PruebaCapturas t;
    return QTest::qExec(&t, argc, argv);
}

#include "prueba_capturas.moc"
