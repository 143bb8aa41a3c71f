// The lock screen and the session menu with the default skin on a real X
// server of the test's own (Xvfb, openbox), at the screen sizes cafes have:
// every control lies inside the screen, no two overlap unless one holds the
// other (a caption on its button), and every caption fits its control by the
// font's metrics. The screenshots are kept under <build>/artefactos/.
#include "comun/ServidorXPrueba.h"
#include "skins/AplicarSkin.h"
#include "skins/EtiquetaSombra.h"
#include "skins/Imagen.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBloqueo.h"
#include "skins/UframeSkinSeleccion.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

QString carpetaArtefactos() {
    QString bin = qEnvironmentVariable("QV_BIN_DIR");
    QDir d(bin.isEmpty() ? QDir::currentPath() : bin + u"/.."_s);
    d.mkpath(u"artefactos"_s);
    return d.filePath(u"artefactos"_s);
}

// The controls a person sees: every visible direct child but the background.
QList<QWidget*> controles(const TframeSkinBase& frame) {
    QList<QWidget*> r;
    for (QWidget* w : frame.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() && !w->objectName().startsWith(u"imgFondo"))
            r.append(w);
    return r;
}

// Where the caption's text as drawn needs room: one line, or wrapped to the
// width.
QSize tamanoTexto(const TEtiquetaSombra& e) {
    const QFontMetrics fm(e.font());
    const QString t = e.textoMostrado();
    if (e.wordWrap())
        return fm.boundingRect(QRect(0, 0, e.width(), 100000), Qt::TextWordWrap, t).size();
    return QSize(fm.horizontalAdvance(t), fm.height());
}

}  // namespace

class PruebaPantallasX11 : public QObject {
    Q_OBJECT
public:
    PruebaPantallasX11(bool hay, QString motivo) : hay_(hay), motivo_(std::move(motivo)) {}

private:
    bool hay_;
    QString motivo_;

    void comprobar(const QWidget& ventana, const TframeSkinBase& frame, QRect pantalla) {
        const QList<QWidget*> cs = controles(frame);
        QVERIFY(cs.size() >= 10);
        for (QWidget* w : cs) {
            const QRect g(frame.mapTo(&ventana, w->pos()), w->size());
            QVERIFY2(pantalla.contains(g), qPrintable(w->objectName() + u" fuera de la pantalla"_s));
            if (auto* e = qobject_cast<TEtiquetaSombra*>(w); e && !e->text().isEmpty()) {
                const QSize t = tamanoTexto(*e);
                QVERIFY2(t.width() <= e->width() && t.height() <= e->height(),
                         qPrintable(u"%1: \"%2\" necesita %3x%4 y tiene %5x%6"_s.arg(e->objectName(), e->text())
                                        .arg(t.width())
                                        .arg(t.height())
                                        .arg(e->width())
                                        .arg(e->height())));
            }
        }
        for (int i = 0; i < cs.size(); ++i)
            for (int j = i + 1; j < cs.size(); ++j) {
                const QRect a = cs[i]->geometry(), b = cs[j]->geometry();
                if (!a.intersects(b) || a.contains(b) || b.contains(a))
                    continue;
                QFAIL(qPrintable(cs[i]->objectName() + u" se monta sobre "_s + cs[j]->objectName()));
            }
    }

    QImage captura(QWidget& ventana) {
        ventana.show();
        if (!QTest::qWaitForWindowExposed(&ventana, kEsperaX))
            return {};
        QApplication::processEvents();
        return ventana.screen()->grabWindow(0, ventana.x(), ventana.y(), ventana.width(), ventana.height()).toImage();
    }

private slots:
    void initTestCase() {
        if (!hay_)
            QSKIP(qPrintable(motivo_));
    }

    void pantallas_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<QRect>("contenido");  // where the 1024x768 skin lands
        QTest::newRow("1024x768") << 1024 << 768 << QRect(0, 0, 1024, 768);
        QTest::newRow("1280x1024") << 1280 << 1024 << QRect(0, 32, 1280, 960);
        QTest::newRow("1366x768") << 1366 << 768 << QRect(171, 0, 1024, 768);
        QTest::newRow("1920x1080") << 1920 << 1080 << QRect(240, 0, 1440, 1080);
        QTest::newRow("2560x1440") << 2560 << 1440 << QRect(320, 0, 1920, 1440);
        QTest::newRow("1080x1920 vertical") << 1080 << 1920 << QRect(0, 555, 1080, 810);
    }
    void pantallas() {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(QRect, contenido);
        QTemporaryDir dir;
        TEntornoSkinFijo entorno(dir.path(), ancho, alto);
        TSkinRecursos skin(entorno, QString());
        skin.Cargar();
        const QString salida = carpetaArtefactos();
        const QRect pantalla(0, 0, ancho, alto);

        QWidget ventanaBloqueo;
        ventanaBloqueo.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        ventanaBloqueo.setGeometry(pantalla);
        TframeSkinBloqueo bloqueo(&ventanaBloqueo);
        AplicarSkin(skin, bloqueo);
        bloqueo.jvlblNumTerminal()->setText(u"Terminal 12"_s);
        bloqueo.edtIntroducirUsuario()->setText(u"María José"_s);
        const QImage imgBloqueo = captura(ventanaBloqueo);
        QVERIFY(!imgBloqueo.isNull());
        QVERIFY(imgBloqueo.save(salida + u"/x11-bloqueo-%1x%2.png"_s.arg(ancho).arg(alto)));
        QCOMPARE(bloqueo.geometry(), contenido);
        comprobar(ventanaBloqueo, bloqueo, pantalla);
        // The margins continue the picture's edges instead of showing the
        // window's own grey.
        if (contenido.left() > 0) {
            const QColor borde = imgBloqueo.pixelColor(contenido.left(), contenido.center().y());
            const QColor margen = imgBloqueo.pixelColor(contenido.left() / 2, contenido.center().y());
            QVERIFY(qAbs(borde.red() - margen.red()) + qAbs(borde.green() - margen.green()) +
                        qAbs(borde.blue() - margen.blue()) <
                    24);
        }

        // The menu's window reaches 17 pixels past the screen's right edge
        // and one past its bottom, as the client makes it.
        QWidget ventanaMenu;
        ventanaMenu.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        ventanaMenu.setGeometry(0, 0, ancho + 17, alto + 1);
        TframeSkinSeleccion menu(&ventanaMenu);
        menu.fijarFueraDePantalla(QMargins(0, 0, 17, 1));
        AplicarSkin(skin, menu);
        menu.CargarDemo();
        // The demo's tiles take programs of the machine at random; one of
        // the longest names any has is put in one of them every time.
        menu.fijarAccesoDirecto(2, u"/usr/bin/dbus-update-activation-environment"_s,
                                u"dbus-update-activation-environment"_s, QIcon());
        menu.fijarNombreUsuario(u"María José"_s);
        menu.fijarLocal(u"Cibercafé La Esquina"_s);
        menu.fijarTiempoTexto(u"Tiempo usado: "_s);
        menu.fijarTiempo(u"01h15m"_s);
        menu.fijarBonoTexto(u"Bono restante: "_s);
        menu.fijarBono(u"3,50 €"_s);
        menu.fijarVolumenTexto(75);
        menu.MostrarNoticias({u"Nuevo torneo el sábado a las 18:00."_s}, u"https://example.org"_s);
        const QImage imgMenu = captura(ventanaMenu);
        QVERIFY(!imgMenu.isNull());
        QVERIFY(imgMenu.copy(pantalla).save(salida + u"/x11-menu-%1x%2.png"_s.arg(ancho).arg(alto)));
        comprobar(ventanaMenu, menu, pantalla);
        for (const QString& nombre : {u"jvlblDescargas"_s, u"tbrVolumen"_s, u"jvlblVolumen"_s, u"btnApp4"_s})
            QVERIFY2(menu.control(nombre)->isVisible(), qPrintable(nombre));
    }
};

int main(int argc, char** argv) {
    ServidorXPrueba servidor;
    // One screen big enough for every size of the table, the portrait one
    // included; each window covers the part that stands for its screen.
    const bool hay = servidor.arrancar({u"-screen"_s, u"0"_s, u"2600x1940x24"_s});
    if (hay) {
        qputenv("DISPLAY", servidor.pantalla());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int resultado = 0;
    {
        QApplication app(argc, argv);
        PruebaPantallasX11 prueba(hay, servidor.motivo);
        resultado = QTest::qExec(&prueba, argc, argv);
    }
    servidor.parar();
    return resultado;
}

#include "prueba_pantallas_x11.moc"
