// The frames' own behaviour: stacking order and links after a skin, the
// contact lines, the skin buttons, the menu's demo and description area,
// and the editor's preview.
#include "skins/AplicarSkin.h"
#include "skins/Contacto.h"
#include "skins/ESkin.h"
#include "skins/EtiquetaSombra.h"
#include "skins/Imagen.h"
#include "skins/UQVBevel.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBloqueo.h"
#include "skins/UframeSkinPreview.h"
#include "skins/UframeSkinSeleccion.h"

#include <QEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// Returns a child's index in the frame's list of direct children, which follows stacking order,
// since raise moves a widget to the end of that list; 0 is the bottom-most widget and -1 means no
// child has that name.
int posicion(const QWidget& frame, const QString& nombre) {
    const auto hijos = frame.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < hijos.size(); ++i)
        if (hijos[i]->objectName() == nombre)
            return i;
    return -1;
}

}  // namespace

class PruebaFrames : public QObject {
    Q_OBJECT
private:
    // The declaration order matters: members are destroyed in reverse, so skin_ goes before the
    // environment it was built on, and the folder is removed last.
    QTemporaryDir dir_;
    std::unique_ptr<TEntornoSkinFijo> entorno_;
    std::unique_ptr<TSkinRecursos> skin_;

private slots:
    // The skin is loaded once and shared, and each test builds and skins its own frame.
    void initTestCase() {
        entorno_ = std::make_unique<TEntornoSkinFijo>(dir_.path());
        skin_ = std::make_unique<TSkinRecursos>(*entorno_, QString());
        skin_->Cargar();
    }

    void ordenYEnlacesDelBloqueo() {
        TframeSkinBloqueo f;
        // A wrong order left by design must not survive the skin.
        f.control(u"imgFondoBloqueo"_s)->raise();
        AplicarSkin(*skin_, f);
        QCOMPARE(posicion(f, u"imgFondoBloqueo"_s), 0);
        // Each caption must lie beneath its button, and the accept button beneath the password
        // field.
        QVERIFY(posicion(f, u"jvlblAceptar"_s) < posicion(f, u"btnAceptar"_s));
        QVERIFY(posicion(f, u"jvlblCancelar"_s) < posicion(f, u"btnCancelar"_s));
        QVERIFY(posicion(f, u"btnAceptar"_s) < posicion(f, u"edtIntroducirPassword"_s));
        QCOMPARE(f.btnAceptar()->jvLabel(), f.control(u"jvlblAceptar"_s));
        QCOMPARE(f.btnCancelar()->jvLabel(), f.control(u"jvlblCancelar"_s));
        // The lock's contact line joins web, mail and phone with four spaces, while the menu's
        // joins only web and phone with eight.
        QCOMPARE(f.jvlblEmpresaBloqueo()->text(),
                 contacto::kWeb + u"    "_s + contacto::kCorreo + u"    "_s + contacto::kTelefono);
    }

    void ordenYEnlacesDelMenu() {
        TframeSkinSeleccion f;
        f.control(u"imgFondoSeleccion"_s)->raise();
        // The icon source paints number 301 yellow and every other number black, so the last check
        // shows that imgDescargas was filled from number 301.
        f.iconos = [](int numero, int tamano) {
            QPixmap p(tamano, tamano);
            p.fill(numero == 301 ? Qt::yellow : Qt::black);
            return p;
        };
        AplicarSkin(*skin_, f);
        QCOMPARE(posicion(f, u"imgFondoSeleccion"_s), 0);
        // imgCuadroImg must sit directly above the background.
        QCOMPARE(posicion(f, u"imgCuadroImg"_s), 1);
        QVERIFY(posicion(f, u"jvlblFin"_s) < posicion(f, u"btnFin"_s));
        QCOMPARE(f.control<TEtiquetaSombra>(u"jvlblEmpresaSeleccion"_s)->text(),
                 contacto::kWeb + u"        "_s + contacto::kTelefono);
        QCOMPARE(f.boton(u"btnApp3"_s)->jvLabel(), f.control(u"jvlblApp3"_s));
        QCOMPARE(f.boton(u"btnApp3"_s)->Image(), f.control(u"imgApp3"_s));
        QCOMPARE(f.boton(u"btnDescargas"_s)->Image(), f.control(u"imgDescargas"_s));
        QCOMPARE(f.boton(u"btnVerTiempo"_s)->jvLabel(), f.control(u"jvlblVerTiempo"_s));
        QCOMPARE(f.control<TImagen>(u"imgDescargas"_s)->imagen().pixelColor(24, 24), QColor(Qt::yellow));
    }

    void botonAnimaEtiquetaEImagen_data() {
        QTest::addColumn<QPoint>("soltar");
        QTest::addColumn<int>("clics");
        // Releasing at the press point counts as one click; releasing at (500, 500), outside the
        // button, counts as none.
        QTest::newRow("dentro") << QPoint(10, 10) << 1;
        QTest::newRow("fuera") << QPoint(500, 500) << 0;
    }
    void botonAnimaEtiquetaEImagen() {
        QFETCH(QPoint, soltar);
        QFETCH(int, clics);
        TframeSkinSeleccion f;
        AplicarSkin(*skin_, f);
        f.show();
        TQVBevel* b = f.boton(u"btnApp1"_s);
        QWidget* etiqueta = f.control(u"jvlblApp1"_s);
        QWidget* imagen = f.control(u"imgApp1"_s);
        const QPoint e0 = etiqueta->pos(), i0 = imagen->pos();
        QSignalSpy clic(b, &TQVBevel::clic);
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(b->estado(), TQVBevel::Presionado);
        // While pressed, the caption and the image both move one pixel right, and the release puts
        // them back wherever it happens.
        QCOMPARE(etiqueta->pos(), e0 + QPoint(1, 0));
        QCOMPARE(imagen->pos(), i0 + QPoint(1, 0));
        QTest::mouseRelease(b, Qt::LeftButton, {}, soltar);
        QCOMPARE(etiqueta->pos(), e0);
        QCOMPARE(imagen->pos(), i0);
        QCOMPARE(clic.size(), clics);
    }

    void botonCalienteYPintado() {
        TframeSkinBloqueo f;
        AplicarSkin(*skin_, f);
        // The palette is forced to pure white and black, so the bevel's edge pixels can be
        // compared exactly.
        f.resize(1024, 768);
        TQVBevel* b = f.btnAceptar();
        QPalette p = b->palette();
        p.setColor(QPalette::Light, Qt::white);
        p.setColor(QPalette::Dark, Qt::black);
        b->setPalette(p);
        QEnterEvent entrar(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // The enter event alone puts the button in its hot state, with its left edge light and its
        // right edge dark, as a raised bevel.
        QCoreApplication::sendEvent(b, &entrar);
        QCOMPARE(b->estado(), TQVBevel::Caliente);
        QImage img = b->grab().toImage();
        QCOMPARE(img.pixelColor(0, 5), QColor(Qt::white));               // raised: light left
        QCOMPARE(img.pixelColor(b->width() - 1, 5), QColor(Qt::black));  // dark right
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        img = b->grab().toImage();
        // When pressed, the bevel turns sunken: the left edge becomes dark and the bottom edge
        // light.
        QCOMPARE(img.pixelColor(0, 5), QColor(Qt::black));  // sunken
        QCOMPARE(img.pixelColor(5, b->height() - 1), QColor(Qt::white));
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
        QEvent salir(QEvent::Leave);
        QCoreApplication::sendEvent(b, &salir);
        QCOMPARE(b->estado(), TQVBevel::Ninguno);
    }

    // Three files are made executable for the owner, and one text file is made without changing
    // its permissions.
    void demoNuncaEligeElPrimerPrograma() {
        QTemporaryDir carpeta;
        for (const QString& n : {u"a_primero"_s, u"b"_s, u"c"_s}) {
            QFile f(carpeta.filePath(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QFile texto(carpeta.filePath(u"0_no_ejecutable.txt"_s));
        QVERIFY(texto.open(QIODevice::WriteOnly));
        TframeSkinSeleccion f;
        AplicarSkin(*skin_, f);
        f.show();
        f.carpetaDemo = carpeta.path();
        QSet<QString> vistos;
        // Forty reloads give a random choice many chances to pick the excluded files; in the end
        // every tile caption must have been b or c, so a_primero and the text file never appear
        // and no tile is ever left empty.
        for (int vez = 0; vez < 40; ++vez) {
            f.CargarDemo(QImage());
            for (int slot = 1; slot <= 4; ++slot)
                vistos.insert(f.control<TEtiquetaSombra>(u"jvlblApp%1"_s.arg(slot))->text());
        }
        QCOMPARE(vistos, (QSet<QString>{u"b"_s, u"c"_s}));
        // The rest of the demo's texts and list state are fixed values, independent of the
        // folder's contents.
        QCOMPARE(f.accesoDirecto(1).startsWith(carpeta.path()), true);
        QCOMPARE(f.control<TEtiquetaSombra>(u"jvlblTiempo"_s)->text(), u"02h35m"_s);
        QCOMPARE(f.control<TEtiquetaSombra>(u"jvlblTiempoTxt"_s)->text(), u"Tiempo restante: "_s);
        QCOMPARE(f.control<TEtiquetaSombra>(u"jvlblNombreUsuario"_s)->text(), u"Prepago"_s);
        QCOMPARE(f.control<TEtiquetaSombra>(u"jvlblLocal"_s)->text(), u"CYBER SALA"_s);
        QCOMPARE(f.lvwApps()->topLevelItemCount(), 3);
        QCOMPARE(f.filaSeleccionada(), 0);
        QCOMPARE(f.filtro(), 2);
        QCOMPARE(f.control<TEtiquetaSombra>(u"jvlblApps"_s)->text(), u"Programas"_s);
        QVERIFY(f.descripcionVisible());
    }

    // A text longer than its label is shortened to what fits, never cut
    // off by the label's edge; one that fits is left alone.
    void textoLargoSeAcorta_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QSize>("caja");
        QTest::addColumn<bool>("varias");
        QTest::addColumn<bool>("acortado");
        // Each row gives a text, a label size, whether the label wraps, and whether a shortened
        // text is expected.
        QTest::newRow("cabe") << u"Navegador"_s << QSize(126, 36) << true << false;
        QTest::newRow("nombre con guiones en una casilla")
            << u"dbus-update-activation-environment"_s << QSize(126, 36) << true << true;
        QTest::newRow("una palabra sin cortes") << u"x86_64-linux-gnu-gcc-ranlib-12-extra"_s << QSize(90, 36) << true
                                                << true;
        QTest::newRow("frases en una línea") << u"María José de la Santísima Trinidad Fernández"_s << QSize(120, 20)
                                             << false << true;
        // The box is 6 pixels tall, shorter than one line, so the text must be shortened even
        // though it wraps.
        QTest::newRow("más bajo que una línea") << u"Programa de contabilidad"_s << QSize(60, 6) << true << true;
    }
    void textoLargoSeAcorta() {
        QFETCH(QString, texto);
        QFETCH(QSize, caja);
        QFETCH(bool, varias);
        QFETCH(bool, acortado);
        TEtiquetaSombra e;
        e.setWordWrap(varias);
        e.resize(caja);
        e.setText(texto);
        const QString t = e.textoMostrado();
        QCOMPARE(t != texto, acortado);
        const QFontMetrics fm(e.font());
        // Measures what is actually shown: wrapped to the box's width, or as a single line whose
        // height is left at 0 so that only the width is checked.
        const QSize usa = varias ? fm.boundingRect(QRect(0, 0, caja.width(), 100000), Qt::TextWordWrap, t).size()
                                 : QSize(fm.horizontalAdvance(t), 0);
        QVERIFY2(usa.width() <= caja.width(), qPrintable(t));
        // The height is checked only when the box can hold at least one line of the font.
        if (caja.height() >= fm.height())
            QVERIFY2(usa.height() <= caja.height(), qPrintable(t));
        if (acortado) {
            QVERIFY2(t.endsWith(u'…'), qPrintable(t));
            // What shows is the text's beginning.
            QString inicio = t;
            // Drops the ellipsis and the line breaks, then compares with the spaces removed,
            // because wrapping may drop or move the spaces between words.
            inicio.chop(1);
            inicio.remove(u'\n');
            QVERIFY2(QString(texto).remove(u' ').startsWith(inicio.remove(u' ')), qPrintable(t));
        }
        // The whole text stays the label's, and its tooltip shows it.
        QCOMPARE(e.text(), texto);
        e.show();
        // A tooltip event at (2, 2) shows the full text only when the label has been shortened,
        // and no tooltip otherwise.
        QHelpEvent ayuda(QEvent::ToolTip, QPoint(2, 2), e.mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(&e, &ayuda);
        QCOMPARE(QToolTip::text(), acortado ? texto : QString());
        // Hides the tooltip, so the next row starts without one.
        QToolTip::hideText();
    }

    void demoConUnoONingunPrograma_data() {
        QTest::addColumn<int>("programas");
        QTest::addColumn<int>("filas");
        // An empty folder yields no rows; a single program yields three rows, and since it is also
        // the first by name, no tile takes it, so all four tiles stay empty in both cases.
        QTest::newRow("ninguno") << 0 << 0;
        QTest::newRow("uno") << 1 << 3;
    }
    void demoConUnoONingunPrograma() {
        QFETCH(int, programas);
        QFETCH(int, filas);
        QTemporaryDir carpeta;
        if (programas) {
            QFile f(carpeta.filePath(u"solo"_s));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        TframeSkinSeleccion f;
        f.carpetaDemo = carpeta.path();
        f.CargarDemo(QImage());
        QCOMPARE(f.lvwApps()->topLevelItemCount(), filas);
        for (int slot = 1; slot <= 4; ++slot)
            QVERIFY(f.accesoDirecto(slot).isEmpty());
    }

    void filtroYAreaDeDescripcion() {
        TframeSkinSeleccion f;
        AplicarSkin(*skin_, f);
        f.show();
        // Filter 1 shows the list under the caption "Juegos".
        f.fijarFiltro(1);
        QVERIFY(f.lvwApps()->isVisible());
        QCOMPARE(f.control<TEtiquetaSombra>(u"jvlblApps"_s)->text(), u"Juegos"_s);
        // With no row selected, the description area stays hidden.
        f.MostrarDescripcion();  // no row selected
        QVERIFY(!f.descripcionVisible());
        f.lvwApps()->setCurrentItem(f.lvwApps()->topLevelItem(f.AnadirFila(u"Uno"_s, -1)));
        f.MostrarDescripcion();
        QVERIFY(f.descripcionVisible());
        // Showing a description starts a 5-second timer, and its timeout hides the area and stops
        // the timer.
        QVERIFY(f.tmrImagen()->isActive());
        QCOMPARE(f.tmrImagen()->interval(), 5000);
        // The timeout signal is emitted directly, passing a private-signal tag, so the test does
        // not wait the five seconds.
        emit f.tmrImagen()->timeout({});
        QVERIFY(!f.descripcionVisible());
        QVERIFY(!f.tmrImagen()->isActive());
        // Filter 0 hides both the list and its caption.
        f.fijarFiltro(0);
        QVERIFY(!f.lvwApps()->isVisible());
        QVERIFY(!f.control(u"jvlblApps"_s)->isVisible());
        f.fijarVolumenTexto(75);
        QCOMPARE(f.control<TEtiquetaSombra>(u"jvlblVolumen"_s)->text(), u"Vol 75%"_s);
    }

    void prepararLista() {
        TframeSkinSeleccion f;
        AplicarSkin(*skin_, f);
        f.fijarAccesoDirecto(2, u"/bin/x"_s, u"Equis"_s, QIcon());
        // A program without an icon of its own still shows a picture; an
        // empty slot shows none.
        QVERIFY(!f.control<TImagen>(u"imgApp2"_s)->imagen().isNull());
        f.fijarAccesoDirecto(3, QString(), QString(), QIcon());
        QVERIFY(f.control<TImagen>(u"imgApp3"_s)->imagen().isNull());
        QPixmap icono(16, 16);
        icono.fill(Qt::red);
        f.PrepararLista({QIcon(icono)});
        QCOMPARE(f.lvwApps()->columnCount(), 1);
        QCOMPARE(f.lvwApps()->headerItem()->text(0), u"Aplicaciones"_s);
        // After PrepararLista the list has one column with a fixed header and width, and the tile
        // captions are cleared.
        QCOMPARE(f.lvwApps()->columnWidth(0), 152 + 76);
        QVERIFY(f.control<TEtiquetaSombra>(u"jvlblApp2"_s)->text().isEmpty());
        // Row icons are chosen by index into the list given to PrepararLista, so index 0 is the
        // red icon.
        const int fila = f.AnadirFila(u"Juego"_s, 0);
        QVERIFY(!f.lvwApps()->topLevelItem(fila)->icon(0).isNull());
    }

    void entradasDelBloqueo() {
        TframeSkinBloqueo f;
        AplicarSkin(*skin_, f);
        f.edtIntroducirUsuario()->setText(u"Ana"_s);
        f.edtIntroducirPassword()->setText(u"Ana"_s);
        // Disabling the entries gives them a silver disabled base, which the grab must show near
        // the right edge.
        f.HabilitarEntradas(false);
        QVERIFY(!f.edtIntroducirUsuario()->isEnabled());
        QCOMPARE(f.edtIntroducirPassword()->palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
        // As drawn: both fields silver, the name and the mask in dark ink.
        for (QLineEdit* e : {f.edtIntroducirUsuario(), f.edtIntroducirPassword()}) {
            const QImage img = e->grab().toImage();
            QCOMPARE(img.pixelColor(img.width() - 3, img.height() / 2), QColor(192, 192, 192));
            // The darkest pixel in the left half must be below lightness 80, so the name and the
            // password mask are drawn in dark ink.
            int tinta = 255;
            for (int x = 0; x < img.width() / 2; ++x)
                for (int y = 0; y < img.height(); ++y)
                    tinta = qMin(tinta, img.pixelColor(x, y).lightness());
            QVERIFY2(tinta < 80, qPrintable(e->objectName()));
        }
        // A three-letter password is shown as three asterisks.
        QCOMPARE(f.edtIntroducirPassword()->displayText(), u"***"_s);
        f.HabilitarEntradas(true);
        QVERIFY(f.edtIntroducirPassword()->isEnabled());
        QCOMPARE(f.edtIntroducirPassword()->echoMode(), QLineEdit::Password);
        // Both calls are checked by their results: (600, 40, 40) gives the password field a height
        // of 29, and (768, 30, 31) gives it 35 and the user field 36.
        f.AlturasEntradas(600, 40, 40);
        QCOMPARE(f.edtIntroducirPassword()->height(), 29);
        f.AlturasEntradas(768, 30, 31);
        QCOMPARE(f.edtIntroducirPassword()->height(), 35);
        QCOMPARE(f.edtIntroducirUsuario()->height(), 36);
        f.CargarDemo();
        QCOMPARE(f.jvlblNumTerminal()->text(), u"Terminal X"_s);
    }

    void vistaPrevia() {
        TframeSkinPreview p;
        // The checked radio button chooses which picture Mostrar shows: for the lock, background
        // 1; for the selection frame, a 1024x739 picture.
        p.rbBloqueo()->setChecked(true);
        p.Mostrar(*skin_);
        QCOMPARE(p.lblNombre()->text(), u"XP"_s);
        QCOMPARE(p.imgPreview()->imagen(), skin_->ObtenerFondo(1));
        p.rbSeleccion()->setChecked(true);
        p.Mostrar(*skin_);
        QCOMPARE(p.imgPreview()->imagen().size(), QSize(1024, 739));
        for (QRadioButton* rb : {p.rbCarga(), p.rbBloqueo(), p.rbSeleccion()}) {
            // Auto-exclusive radio buttons refuse to uncheck the one that is checked, so
            // exclusivity is turned off to leave all three unchecked.
            rb->setAutoExclusive(false);
            rb->setChecked(false);
        }
        try {
            p.Mostrar(*skin_);
            // Reached only if Mostrar returns without throwing.
            QFAIL("se esperaba ESkin");
        } catch (const ESkin& e) {
            QCOMPARE(e.mensaje(), u"No hay marcada ninguna opción."_s);
        }
    }
};

// Runs every private slot of the test object in declaration order, data functions first, and
// returns the number of failures.
int ejecutarPruebaFrames(int argc, char** argv) {
    PruebaFrames t;
    return QTest::qExec(&t, argc, argv);
}

#include "prueba_frames.moc"
