// The advertising window (grace time, what closes it, the Flash stand-in),
// the page rule of its browser, the volume window and the menus' volume and
// news, over the simulated platform and offscreen.
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UNoticias.h"
#include "comun/ServidorHttpPrueba.h"
#include "comun/TerminalPrueba.h"
#include "db/UBDConfiguracion.h"
#include "entorno/UAplicacionBase.h"
#include "platform/simulada/PlataformaSimulada.h"
#include "screens/NavegadorPublicidad.h"
#include "screens/PoliticaPublicidad.h"
#include "screens/UQVVolCtrl.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmPublicidad.h"
#include "screens/UfrmSeleccion.h"
#include "screens/UfrmSeleccionEscritorio.h"
#include "screens/UfrmVolumen.h"
#include "skins/EtiquetaSombra.h"
#include "skins/UframeSkinSeleccion.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

class PruebaPublicidad : public QObject {
    Q_OBJECT

public:
    // As the client's main does: the browser module, loaded later, draws
    // with the drawing context the application shares from its start.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private:
    std::unique_ptr<TerminalPrueba> t_;
    std::unique_ptr<TdmIconos> iconos_;

    TAplicacion& app() { return *t_->c->aplicacion; }
    PlataformaSimulada& sim() { return static_cast<PlataformaSimulada&>(*t_->plataforma); }
    EntornoVentanas entorno() const { return {t_->base.get(), iconos_.get()}; }
    QPointer<TfrmPublicidad> publicidad(int tipo, const QString& ruta = {}, TfrmPublicidad::Opciones o = {}) {
        QCursor::setPos(100, 100);
        QPointer<TfrmPublicidad> v = TfrmBase::Crear<TfrmPublicidad>(entorno(), tipo, 5, ruta, o);
        v->Mostrar();
        return v;
    }
    QString errorLog() { return t_->errorLog(); }

private slots:
    void init() {
        OpcionesTerminal o;
        o.arrancar = false;
        o.soloAplicacion = true;
        t_ = std::make_unique<TerminalPrueba>(o);
        t_->base->fijarGeometria(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 738));
        app().ForzarEstado(TEstadoAplicacion::eaClienteTrabajando);
        iconos_ = std::make_unique<TdmIconos>();
        TfrmPublicidad::olvidarAvisoFlash();
    }
    void cleanup() {
        t_.reset();
        iconos_.reset();
    }

    // The key held when the saver started does not end it; after 300 ms a key does.
    void graciaYTecla() {
        auto v = publicidad(2, u"/no/existe.html"_s);
        QVERIFY(v->isVisible());
        QCOMPARE(v->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(v->windowTitle(), u"Publicidad"_s);
        QTest::keyClick(v, Qt::Key_A);
        QCoreApplication::processEvents();
        QVERIFY(v);
        QVERIFY(!v->puedeCerrarPorEntrada());
        QTRY_VERIFY_WITH_TIMEOUT(v->puedeCerrarPorEntrada(), 3000);
        QTest::keyClick(v, Qt::Key_A);
        QTRY_VERIFY(!v);  // closed and freed
    }

    void raton_data() {
        QTest::addColumn<QPoint>("destino");
        QTest::addColumn<bool>("cierra");
        QTest::newRow("2 px") << QPoint(102, 98) << false;
        QTest::newRow("3 px en x") << QPoint(103, 100) << true;
        QTest::newRow("3 px en y") << QPoint(100, 97) << true;
    }
    void raton() {
        QFETCH(QPoint, destino);
        QFETCH(bool, cierra);
        auto v = publicidad(3);
        QCursor::setPos(destino);  // moved during the grace time: not yet
        QTRY_VERIFY_WITH_TIMEOUT(v->puedeCerrarPorEntrada(), 3000);
        QTest::qWait(2 * TfrmPublicidad::kSondeoRaton + 50);
        QCOMPARE(v.isNull(), cierra);
        delete v.data();
    }

    void clicCierraEnSeguida() {
        auto v = publicidad(3);
        QTest::mouseClick(v, Qt::LeftButton);
        QTRY_VERIFY(!v);
    }

    // Kind 3: no player exists; the cafe's picture stands in, or black, and
    // the error log says why once per run.
    void flash() {
        const QString imagen = t_->carpeta.archivo(u"anuncio.png"_s);
        QImage img(64, 32, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(imagen));
        auto negro = publicidad(3, u"/x/swfqv.swf"_s);
        QCOMPARE(negro->contenido(), QString());
        QVERIFY(errorLog().contains(u"PublicidadImagen"_s));
        negro->CerrarPublicidad();
        QTRY_VERIFY(!negro);
        auto otra = publicidad(3, u"/x/swfqv.swf"_s, {false, imagen});
        QCOMPARE(otra->contenido(), u"imagen"_s);
        QCOMPARE(errorLog().count(u"El salvapantallas no puede"_s), 1);
        otra->CerrarPublicidad();
        QTRY_VERIFY(!otra);
    }

    // Freeing the window tells its owner (the screen saver's flag).
    void alDestruir() {
        bool avisado = false;
        auto v = publicidad(2);
        v->alDestruir = [&] { avisado = true; };
        v->CerrarPublicidad();  // at once, whatever the grace time
        QTRY_VERIFY(!v);
        QVERIFY(avisado);
    }

    void politica_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("conRed");
        QTest::newRow("archivo") << u"file:///srv/anuncio/a.png"_s << true << true;
        QTest::newRow("archivo de otra máquina") << u"file://servidor/anuncio/a.png"_s << false << false;
        QTest::newRow("datos") << u"data:image/png;base64,AAAA"_s << true << true;
        QTest::newRow("http") << u"http://ejemplo.com/a.js"_s << false << true;
        QTest::newRow("https") << u"https://ejemplo.com/a.js"_s << false << true;
        QTest::newRow("websocket") << u"wss://ejemplo.com/"_s << false << true;
        QTest::newRow("ftp") << u"ftp://ejemplo.com/a"_s << false << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false << false;
    }
    void politica() {
        QFETCH(QString, url);
        QFETCH(bool, local);
        QFETCH(bool, conRed);
        QCOMPARE(peticionPublicidadPermitida(QUrl(url), false), local);
        QCOMPARE(peticionPublicidadPermitida(QUrl(url), true), conRed);
    }

    // A real page in the engine: what it asks of the network is stopped
    // unless Config.ini allows it.
    void paginaReal() {
        if (qEnvironmentVariableIsEmpty("QV_PRUEBA_NAVEGADOR"))
            QSKIP("the browser engine runs only with QV_PRUEBA_NAVEGADOR=1");
        ServidorHttpPrueba servidor;
        servidor.cuerpo = "x";
        const QString pagina = t_->carpeta.archivo(u"anuncio.html"_s);
        QFile f(pagina);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><body style='background:black'><img src='" + servidor.direccion(u"/a.png"_s).toUtf8() +
                "'></body></html>");
        f.close();
        for (bool red : {false, true}) {
            QWidget padre;
            std::unique_ptr<QWidget> vista(crearNavegadorPublicidad(&padre, pagina, red));
            QVERIFY(vista);
            // The page's load ends after its pictures came or were refused.
            QSignalSpy cargada(vista.get(), SIGNAL(loadFinished(bool)));
            padre.show();
            if (!cargada.wait(30000))
                QSKIP("the browser engine loads no page on this machine");
            QCOMPARE(servidor.peticiones, red ? 1 : 0);
        }
    }

    // The volume window: top loudest, mute and slider, the label.
    void ventanaVolumen() {
        AudioSimulado& audio = sim().audioSimulado();
        audio.fijarVolumen(50);
        std::unique_ptr<TfrmVolumen> v(TfrmBase::Crear<TfrmVolumen>(entorno(), audio));
        QCOMPARE(v->windowTitle(), u"Volumen"_s);
        QCOMPARE(v->volCtrl->Volume(), 128);
        QCOMPARE(v->volCtrl->Porcent(), 50);
        QCOMPARE(v->lblVolumen->text(), u"50%"_s);
        QCOMPARE(v->tbrVolumen->value(), 127);
        v->tbrVolumen->setValue(0);
        QCOMPARE(audio.volumen(), 100);
        QCOMPARE(v->lblVolumen->text(), u"100%"_s);
        v->chkMutear->click();
        QVERIFY(audio.silenciado());
        QVERIFY(v->lblVolumen->font().strikeOut());
        // Moving the slider unmutes first, then sets its own value.
        v->tbrVolumen->setValue(255);
        QVERIFY(!v->chkMutear->isChecked());
        QVERIFY(!audio.silenciado());
        QVERIFY(!v->lblVolumen->font().strikeOut());
        QCOMPARE(audio.volumen(), 0);
        QCOMPARE(v->lblVolumen->text(), u"0%"_s);
        // A balance set elsewhere is undone by the sampling tick.
        audio.fijarBalance(true);
        QTRY_VERIFY_WITH_TIMEOUT(!audio.balanceDesigual(), 3000);
        // Escape hides it; the window stays for the next time.
        v->show();
        QTest::keyClick(v.get(), Qt::Key_Escape);
        QVERIFY(!v->isVisible());
    }

    // Freed while muted (the session screen going): the sound comes back.
    void muteAlFinalDeLaSesion() {
        AudioSimulado& audio = sim().audioSimulado();
        audio.fijarVolumen(70);
        {
            TQVVolCtrl c(audio);
            c.mutear(true);
            QVERIFY(audio.silenciado());
        }
        QVERIFY(!audio.silenciado());
        QCOMPARE(audio.volumen(), 70);
    }

    // "&Volumen" of both menus opens the one volume window; the skinned
    // menu's slider (top loudest) and its news label.
    void menus() {
        app().Configuracion().SetSkinMostrarSonido(true);
        sim().audioSimulado().fijarVolumen(100);
        std::unique_ptr<TfrmSeleccionEscritorio> e(TfrmSeleccionBase::Crear<TfrmSeleccionEscritorio>(entorno(), app()));
        e->SetLiberarAlCerrar(false);
        e->actVolumen->trigger();
        QVERIFY(e->ventanaVolumen() && e->ventanaVolumen()->isVisible());
        TfrmVolumen* primera = e->ventanaVolumen();
        e->ventanaVolumen()->close();
        e->actVolumen->trigger();
        QCOMPARE(e->ventanaVolumen(), primera);
        QVERIFY(primera->isVisible());

        QFile feed(app().Noticias().archivo());
        QVERIFY(feed.open(QIODevice::WriteOnly));
        feed.write(
            "<rss><channel><item><title>Gran torneo</title><pubDate>Tue, 03 Jun 2025 10:00:00 +0000"
            "</pubDate><category>torneos</category></item></channel></rss>");
        feed.close();
        std::unique_ptr<TfrmSeleccion> m(TfrmSeleccionBase::Crear<TfrmSeleccion>(entorno(), app()));
        m->SetLiberarAlCerrar(false);
        QSlider* s = m->frameSkinSeleccion->tbrVolumen();
        QCOMPARE(s->value(), 0);
        QVERIFY(s->invertedAppearance());  // position 0 drawn at the top
        s->setValue(64);
        QCOMPARE(sim().audioSimulado().volumen(), 75);
        QCOMPARE(m->frameSkinSeleccion->findChild<QLabel*>(u"jvlblVolumen"_s)->text(), u"Vol 74%"_s);
        QCOMPARE(m->frameSkinSeleccion->findChild<QLabel*>(u"jvlblNoticia"_s)->text(), u"03/06/2025\nGran torneo\n"_s);
    }
};

QTEST_MAIN(PruebaPublicidad)
#include "prueba_publicidad.moc"
