// The window bases and the small windows: keyboard conventions, dragging,
// the wait window's request counting, the password prompt, the icon
// catalogue and the message windows.
#include "base/Excepciones.h"
#include "comun/CarpetaPrueba.h"
#include "comun/RespuestaModal.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "screens/ParpadeoCursor.h"
#include "screens/UMsj.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmEspera.h"
#include "screens/UfrmMaestro.h"
#include "screens/UfrmMensaje.h"
#include "screens/UfrmPassword.h"
#include "screens/UfrmPrincipal.h"
#include "screens/UfrmSplash.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// A bare window with two one-line fields and a multi-line memo between them. Their creation order,
// uno, memo, dos, is the focus order the keyboard tests walk.
class Ventana : public TfrmBase {
public:
    explicit Ventana(const EntornoVentanas& entorno = {}) : TfrmBase(entorno) {
        uno->setObjectName(u"uno"_s);
        memo->setObjectName(u"memo"_s);
        dos->setObjectName(u"dos"_s);
        uno->setGeometry(10, 10, 100, 22);
        memo->setGeometry(10, 40, 200, 80);
        dos->setGeometry(10, 130, 100, 22);
    }
    // Default member initializers run before the constructor body, so the fields already exist
    // when the body names and places them.
    QLineEdit* uno = new QLineEdit(this);
    QTextEdit* memo = new QTextEdit(this);
    QLineEdit* dos = new QLineEdit(this);
    // Counts the calls to CargarImagenes. The first test expects exactly 1 right after Crear and
    // still 1 after show.
    int imagenes = 0;

protected:
    void CargarImagenes() override { ++imagenes; }
};

// A floating window with a label that tests can attach as an extra drag handle.
class Flotante : public TfrmFlotante {
public:
    Flotante() : TfrmFlotante(EntornoVentanas{}) { lbl->setGeometry(10, 10, 60, 20); }
    QLabel* lbl = new QLabel(u"Arrastre"_s, this);

protected:
    void CargarImagenes() override {}
};

class Maestro : public TfrmMaestro {
public:
    Maestro() : TfrmMaestro(EntornoVentanas{}) {}

protected:
    void CargarImagenes() override {}
};

// Delivers pending deleteLater events now, so that a QPointer to a window closed with
// free-on-close reads null straight away.
void liberarPendientes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Sends a synthetic mouse event straight to the widget. A press reports the button as both cause
// and held state, a move reports no cause but the button held, and a release reports the cause
// with nothing held.
void raton(QWidget* w, QEvent::Type tipo, QPoint p, Qt::MouseButton boton = Qt::LeftButton) {
    const Qt::MouseButtons botones = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(boton);
    QMouseEvent e(tipo, p, w->mapToGlobal(p), tipo == QEvent::MouseMove ? Qt::NoButton : boton, botones,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

class PruebaVentanas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { iconos_ = std::make_unique<TdmIconos>(); }
    // Each test gets a fresh wait service, so its counts start at zero.
    void init() { espera_ = std::make_unique<EsperaVentanas>(entorno()); }
    void cleanup() {
        // Cerrar is called until both counts reach zero, so windows left open by a test do not
        // carry into the next one. Deferred deletes are then flushed.
        while (espera_->CuentaEspera() > 0 || espera_->CuentaSplash() > 0)
            espera_->Cerrar();
        espera_.reset();
        liberarPendientes();
    }

    // Crear loads the images once and show does not load them again. Free-on-close is on by
    // default, so close followed by the deferred delete frees the window.
    void cargarImagenesUnaVez() {
        auto* v = TfrmBase::Crear<Ventana>();
        QCOMPARE(v->imagenes, 1);
        v->show();
        QCOMPARE(v->imagenes, 1);
        QVERIFY(v->LiberarAlCerrar());
        QPointer<Ventana> p(v);
        v->close();
        liberarPendientes();
        QVERIFY(p.isNull());
    }

    void teclado_data() {
        QTest::addColumn<QString>("foco");
        QTest::addColumn<QString>("sinInterceptar");  // "", a control's name or "ventana"
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("cerrarConEscape");
        QTest::addColumn<QString>("focoDespues");
        QTest::addColumn<QString>("textoMemo");
        QTest::addColumn<bool>("visible");

        // With the memo excluded from interception, Return reaches it as a line break and focus
        // stays there.
        QTest::newRow("Enter en multilínea sin interceptar: salto de línea")
            << "memo"
            << "memo" << int(Qt::Key_Return) << false << "memo"
            << "\n"
            << true;
        // Intercepted, Return moves focus along the chain uno, memo, dos instead of typing.
        QTest::newRow("Enter en multilínea: siguiente control") << "memo"
                                                                << "" << int(Qt::Key_Return) << false << "dos"
                                                                << "" << true;
        QTest::newRow("Enter en una línea: siguiente control") << "uno"
                                                               << "" << int(Qt::Key_Enter) << false << "memo"
                                                               << "" << true;
        // Adding the window itself turns interception off for all its controls.
        QTest::newRow("ventana sin interceptar: Enter sigue") << "memo"
                                                              << "ventana" << int(Qt::Key_Return) << false << "memo"
                                                              << "\n"
                                                              << true;
        QTest::newRow("Escape: control anterior") << "memo"
                                                  << "" << int(Qt::Key_Escape) << false << "uno"
                                                  << "" << true;
        // With CloseOnEscape on, Escape closes the window. focoDespues is not checked, because the
        // window is no longer visible.
        QTest::newRow("Escape con CloseOnEscape: cierra") << "memo"
                                                          << "" << int(Qt::Key_Escape) << true << "memo"
                                                          << "" << false;
        // Escape on an excluded one-line field neither moves focus nor closes the window.
        QTest::newRow("Escape sin interceptar no cierra el diálogo") << "uno"
                                                                     << "uno" << int(Qt::Key_Escape) << false << "uno"
                                                                     << "" << true;
    }
    void teclado() {
        QFETCH(QString, foco);
        QFETCH(QString, sinInterceptar);
        QFETCH(int, tecla);
        QFETCH(bool, cerrarConEscape);
        QFETCH(QString, focoDespues);
        QFETCH(QString, textoMemo);
        QFETCH(bool, visible);

        // Free-on-close is turned off so that closing only hides the window. Otherwise the
        // deferred delete and the unique_ptr would both free it.
        auto* v = TfrmBase::Crear<Ventana>();
        v->SetLiberarAlCerrar(false);
        std::unique_ptr<Ventana> dueno(v);
        v->SetCloseOnEscape(cerrarConEscape);
        if (sinInterceptar == u"ventana"_s)
            v->AnadirSinInterceptar(v);
        else if (!sinInterceptar.isEmpty())
            v->AnadirSinInterceptar(v->findChild<QWidget*>(sinInterceptar));
        v->show();
        v->activateWindow();
        // Keys reach the focused control only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(v));
        QWidget* f = v->findChild<QWidget*>(foco);
        f->setFocus();
        QCOMPARE(v->focusWidget(), f);

        QTest::keyClick(f, Qt::Key(tecla));

        QCOMPARE(v->isVisible(), visible);
        if (visible)
            QCOMPARE(v->focusWidget()->objectName(), focoDespues);
        QCOMPARE(v->memo->toPlainText(), textoMemo);
    }

    void enterPulsaElBotonPorDefecto() {
        auto* v = TfrmBase::Crear<Ventana>();
        std::unique_ptr<Ventana> dueno(v);
        v->SetLiberarAlCerrar(false);
        auto* b = new QPushButton(u"Aceptar"_s, v);
        b->setDefault(true);
        QSignalSpy pulsado(b, &QPushButton::clicked);
        v->show();
        v->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v));
        v->uno->setFocus();
        // Return in a one-line field clicks the default button exactly once.
        QTest::keyClick(v->uno, Qt::Key_Return);
        QCOMPARE(pulsado.count(), 1);
    }

    void salvapantallasRechazado() {
        auto* v = TfrmBase::Crear<Ventana>();
        std::unique_ptr<Ventana> dueno(v);
        QSignalSpy aviso(v, &TfrmBase::OnActivateScreenSaver);
        // The request is refused, and the window reports it through OnActivateScreenSaver once.
        QVERIFY(!v->SolicitarSalvapantallas());
        QCOMPARE(aviso.count(), 1);
    }

    void minimizarPorLaBase() {
        prueba::CarpetaPrueba carpeta;
        // The variable must be set before crearPlataforma so that the simulated platform is built.
        qputenv("QV_PLATAFORMA", "simulada");
        auto plataforma = crearPlataforma(carpeta.ruta());
        TAplicacionBase base(*plataforma, carpeta.archivo(u"qvterminales"_s));
        auto* v = TfrmBase::Crear<Ventana>(EntornoVentanas{&base, iconos_.get()});
        std::unique_ptr<Ventana> dueno(v);
        v->show();

        // The hook receives the refusal flag already set. Leaving it alone keeps the refusal, and
        // clearing it lets the window minimize.
        base.alMinimizar = [](bool&) {};  // keeps the refusal
        QVERIFY(!v->Minimizar());
        QVERIFY(!v->isMinimized());
        base.alMinimizar = [](bool& rehusar) { rehusar = false; };
        QVERIFY(v->Minimizar());
        QVERIFY(v->isMinimized());
    }

    // Dragging by the window, by a frame line or by a connected label moves the window by exactly
    // the mouse offset. A fixed window does not move at all.
    void arrastre_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("fijo");
        QTest::addColumn<QPoint>("movimiento");
        QTest::addColumn<QPoint>("desplazamiento");
        QTest::newRow("ventana") << "ventana" << false << QPoint(30, 17) << QPoint(30, 17);
        QTest::newRow("línea del marco") << "shpTop" << false << QPoint(-12, 25) << QPoint(-12, 25);
        QTest::newRow("etiqueta conectada") << "lbl" << false << QPoint(7, -9) << QPoint(7, -9);
        QTest::newRow("fija, por la ventana") << "ventana" << true << QPoint(30, 17) << QPoint(0, 0);
        QTest::newRow("fija, por la línea") << "shpLeft" << true << QPoint(30, 17) << QPoint(0, 0);
    }
    void arrastre() {
        QFETCH(QString, control);
        QFETCH(bool, fijo);
        QFETCH(QPoint, movimiento);
        QFETCH(QPoint, desplazamiento);

        auto* v = TfrmBase::Crear<Flotante>();
        std::unique_ptr<Flotante> dueno(v);
        v->SetLiberarAlCerrar(false);
        v->ConectarArrastre(v->lbl);
        v->SetFijo(fijo);
        // The move to 200, 200 gives a known starting point for the displacement.
        v->move(200, 200);
        v->show();
        const QPoint antes = v->pos();

        QWidget* c = control == u"ventana"_s  ? static_cast<QWidget*>(v)
                     : control == u"lbl"_s    ? static_cast<QWidget*>(v->lbl)
                     : control == u"shpTop"_s ? v->shpTop
                                              : v->shpLeft;
        // On the window itself the press lands at 200, 60, a point inside it. On a child the press
        // lands at the child's origin.
        const QPoint p = c == v ? QPoint(200, 60) : QPoint(0, 0);
        raton(c, QEvent::MouseButtonPress, p);
        raton(c, QEvent::MouseMove, p + movimiento);
        raton(c, QEvent::MouseButtonRelease, p + movimiento);

        QCOMPARE(v->pos() - antes, desplazamiento);
        // Releasing the button ends the drag state in every row.
        QVERIFY(!v->Arrastrando());
    }

    void arrastreSoloConBotonIzquierdo() {
        auto* v = TfrmBase::Crear<Flotante>();
        std::unique_ptr<Flotante> dueno(v);
        v->move(200, 200);
        v->show();
        // A press with the right button starts no drag, so the following move leaves the window
        // where it was.
        raton(v->shpBottom, QEvent::MouseButtonPress, QPoint(5, 0), Qt::RightButton);
        raton(v->shpBottom, QEvent::MouseMove, QPoint(25, 10));
        QCOMPARE(v->pos(), QPoint(200, 200));
    }

    void cierreAutomatico() {
        auto* v = TfrmBase::Crear<Flotante>();
        QPointer<Flotante> p(v);
        v->show();
        // The automatic close defaults to 10000 ms and is off until it is switched on.
        QCOMPARE(v->TimerCerrarInterval(), 10000);
        QVERIFY(!v->TimerCerrarActive());
        v->SetTimerCerrarInterval(1);
        v->SetTimerCerrarActive(true);
        // Either outcome is accepted, hidden or already freed, because the free-on-close delete
        // runs only after the close.
        QTRY_VERIFY_WITH_TIMEOUT(p.isNull() || !p->isVisible(), 60000);
        liberarPendientes();
        QVERIFY(p.isNull());
    }

    void horaCadaSegundo() {
        auto* v = TfrmBase::Crear<Flotante>();
        std::unique_ptr<Flotante> dueno(v);
        QSignalSpy hora(v, &TfrmFlotante::OnShowTime);
        v->SetShowTimeActive(true);
        QVERIFY(hora.wait(60000));
        // The signal carries the time formatted as "Hora HH:MM:SS".
        QVERIFY(QRegularExpression(u"^Hora \\d\\d:\\d\\d:\\d\\d$"_s).match(hora.first().first().toString()).hasMatch());
    }

    // A text field's cursor stops blinking a while after the last input,
    // so that a lock screen left alone for hours does not wake twice a
    // second to repaint its password field; it stops shown, whatever the
    // phase of the blink, and the next key makes it blink again. The blink
    // is the field's text control's timer.
    void cursorDejaDeParpadearSinEntrada_data() {
        QTest::addColumn<int>("reposo");
        // The cursor blinks once a second from the focus: it stops shown
        // (1050) and hidden (1550).
        for (int ms : {1050, 1550})
            QTest::addRow("%d ms", ms) << ms;
    }
    // ParpadeoCursor sets the style hint's flash time to 0 once reposo ms pass without input, and
    // restores the saved period when input comes or when it is destroyed. The test watches both
    // the hint and the line control's timer.
    void cursorDejaDeParpadearSinEntrada() {
        QFETCH(int, reposo);
        QStyleHints* pistas = QGuiApplication::styleHints();
        const int periodo = pistas->cursorFlashTime();
        QVERIFY(periodo > 0);
        // Counts the timer events the line control receives. Returning false lets every event
        // still reach the control.
        struct Tics : QObject {
            int n = 0;
            bool eventFilter(QObject*, QEvent* e) override { return n += e->type() == QEvent::Timer, false; }
        } tics;
        {
            ParpadeoCursor parpadeo(reposo);
            QLineEdit campo;
            // Black text on white makes the drawn cursor dark against a light field, so it can be
            // found by pixel brightness.
            campo.setStyleSheet(u"QLineEdit { background: white; color: black; }"_s);
            QObject* control = nullptr;
            // The control is found by its Qt class name. If several children matched, the last one
            // would be kept.
            for (QObject* o : campo.children())
                if (QByteArray(o->metaObject()->className()) == "QWidgetLineControl")
                    control = o;
            QVERIFY(control);
            control->installEventFilter(&tics);
            campo.show();
            campo.activateWindow();
            campo.setFocus();
            QVERIFY(QTest::qWaitForWindowActive(&campo));
            // The rest may take a while on a loaded machine, so up to 30 s are allowed for the
            // flash time to reach 0.
            QTRY_COMPARE_WITH_TIMEOUT(pistas->cursorFlashTime(), 0, 30000);
            QVERIFY(campo.hasFocus());
            // Ticks from before the stop are discarded. Over the next 1200 ms, more than one blink
            // period, no tick may arrive.
            tics.n = 0;
            QTest::qWait(1200);
            QCOMPARE(tics.n, 0);
            // The cursor is drawn: dark pixels in its rectangle.
            const QImage imagen = campo.grab().toImage();
            // valid() guards against a cursor rectangle that reaches past the grabbed image. A
            // gray value below 100 counts as a dark pixel.
            const QRect r = campo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
            int oscuros = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    oscuros += imagen.valid(x, y) && qGray(imagen.pixel(x, y)) < 100;
            QVERIFY2(oscuros > 0, "el cursor quedó oculto");
            // A rest long enough that a loaded machine still sees it blink.
            parpadeo.FijarReposo(600000);
            QVERIFY(campo.hasFocus());
            QTest::keyClick(&campo, Qt::Key_A);
            // The key restores the saved period at once. At least two ticks then show the blink
            // has restarted.
            QCOMPARE(pistas->cursorFlashTime(), periodo);
            QTRY_VERIFY_WITH_TIMEOUT(tics.n >= 2, 30000);
        }
        // Gone, it leaves the blink as it found it.
        QCOMPARE(pistas->cursorFlashTime(), periodo);
    }

    // Panel 1 shows the mode and panel 0 shows today's date. The loading mode sets an override
    // cursor, and editing removes it.
    void maestro() {
        auto* v = TfrmBase::Crear<Maestro>();
        std::unique_ptr<Maestro> dueno(v);
        QCOMPARE(v->Panel(1)->text(), u"Normal"_s);
        QCOMPARE(v->Panel(0)->text(), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
        v->SetModo(TfrmMaestro::mCargando);
        QCOMPARE(v->Panel(1)->text(), u"Cargando"_s);
        QVERIFY(QGuiApplication::overrideCursor());
        v->SetModo(TfrmMaestro::mEditando);
        QCOMPARE(v->Panel(1)->text(), u"Editando"_s);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // --- the wait window ---

    void esperaTitulosYTexto() {
        // With 2 as the first argument the title reads "Bloqueando Equipo". With 3, as used
        // further on, it reads "Desbloqueando Equipo". The second argument becomes the bar's
        // maximum.
        espera_->Mostrar(2, 10, false, 1);
        TfrmEspera* v = espera_->Actual();
        QVERIFY(v && v->isVisible());
        QCOMPARE(v->lblTitulo->text(), u"Bloqueando Equipo"_s);
        QCOMPARE(v->Texto(), u"Espere unos instantes..."_s);
        QCOMPARE(v->Max(), 10);
        QCOMPARE(v->pos(), v->CentrarEnPantalla(v->size()));
        // While the wait window is open, an override cursor is set.
        QVERIFY(QGuiApplication::overrideCursor());

        espera_->CambiarTexto(u"Paso"_s);
        // Avanzar adds 1 to the bar. AvanzarDetalle appends the detail in brackets and advances
        // too, so the bar goes from 1 to 2.
        espera_->Avanzar();
        QCOMPARE(v->pgbBarra->value(), 1);
        QCOMPARE(v->Texto(), u"Paso"_s);

        espera_->AvanzarDetalle(u"Cerrando"_s, u"notepad.exe"_s);
        QCOMPARE(v->pgbBarra->value(), 2);
        QCOMPARE(v->Texto(), u"Cerrando [notepad.exe]"_s);
    }

    // AnadirTexto replaces the previous suffix instead of adding to it: " a" then " b" gives
    // "Copiando b", not "Copiando a b".
    void anadirTextoReemplazaElSufijo() {
        espera_->Mostrar(0, 5, false, 1);
        TfrmEspera* v = espera_->Actual();
        espera_->CambiarTexto(u"Copiando"_s);
        espera_->AnadirTexto(u" a"_s);
        espera_->AnadirTexto(u" b"_s);
        QCOMPARE(v->Texto(), u"Copiando b"_s);
        espera_->Avanzar(u"Otro"_s);  // a new text line is a new base
        espera_->AnadirTexto(u"!"_s);
        QCOMPARE(v->Texto(), u"Otro!"_s);
    }

    void esperaNoSeCierraSola() {
        espera_->Mostrar(1, 5, false, 1);
        TfrmEspera* v = espera_->Actual();
        // close returns false, and neither Escape nor reject hides the window. Only the service's
        // Cerrar ends it.
        QVERIFY(!v->close());
        QTest::keyClick(v, Qt::Key_Escape);
        v->reject();
        QVERIFY(v->isVisible());
    }

    // Mostrar adds one wait level and Cerrar removes one. Cerrar closes the splash only when the
    // latest open level asked for it. So "SNc" leaves one level and the splash, "NSc" leaves one
    // level without it, and "Ncc" stops at zero.
    void cuentas_data() {
        // S: Mostrar with a splash, N: without, c: Cerrar.
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<bool>("esperaAbierta");
        QTest::addColumn<bool>("splashAbierto");
        QTest::addColumn<int>("cuentaEspera");
        QTest::addColumn<int>("cuentaSplash");
        QTest::newRow("anidadas: una sigue") << "NNc" << true << false << 1 << 0;
        QTest::newRow("anidadas: dos Cerrar") << "NNcc" << false << false << 0 << 0;
        QTest::newRow("con splash") << "Sc" << false << false << 0 << 0;
        QTest::newRow("sin splash deja el splash") << "SNc" << true << true << 1 << 1;
        QTest::newRow("la última pidió splash") << "NSc" << true << false << 1 << 0;
        QTest::newRow("dos splash, un Cerrar") << "SSc" << true << true << 1 << 1;
        QTest::newRow("la última cierra el splash que quedó") << "SNcc" << false << false << 0 << 0;
        QTest::newRow("Cerrar de más") << "Ncc" << false << false << 0 << 0;
    }
    void cuentas() {
        QFETCH(QString, pasos);
        QFETCH(bool, esperaAbierta);
        QFETCH(bool, splashAbierto);
        QFETCH(int, cuentaEspera);
        QFETCH(int, cuentaSplash);

        QPointer<TfrmEspera> primera;
        QPointer<TfrmSplash> splash;
        // primera and splash keep the first window seen. The nested levels share one window, so
        // the pointer goes null only once that window is freed.
        for (QChar c : pasos) {
            if (c == u'c')
                espera_->Cerrar();
            else
                espera_->Mostrar(0, 3, c == u'S', 1);
            if (!primera)
                primera = espera_->Actual();
            if (!splash)
                splash = espera_->Splash();
        }
        // Windows closed with deleteLater are freed before the counts and pointers are checked.
        liberarPendientes();
        QCOMPARE(espera_->CuentaEspera(), cuentaEspera);
        QCOMPARE(espera_->CuentaSplash(), cuentaSplash);
        QCOMPARE(espera_->Actual() != nullptr, esperaAbierta);
        QCOMPARE(!primera.isNull(), esperaAbierta);  // one window, freed when closed
        QCOMPARE(espera_->Splash() != nullptr, splashAbierto);
        QCOMPARE(!splash.isNull(), splashAbierto);
        if (!esperaAbierta)
            QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The service is used through its Espera interface. After Mostrar with a splash, that splash
    // hides its key notice.
    void esperaVentanasSirveAlNucleo() {
        Espera& servicio = *espera_;
        QVERIFY(!servicio.Abierta());
        servicio.Mostrar(3, 2, true, 1);
        QVERIFY(servicio.Abierta());
        QCOMPARE(espera_->Actual()->lblTitulo->text(), u"Desbloqueando Equipo"_s);
        QImage fondo(8, 6, QImage::Format_RGB32);
        fondo.fill(Qt::green);
        servicio.AsignarFondoSplash(fondo);
        QCOMPARE(espera_->Splash()->Fondo(), fondo);
        QVERIFY(espera_->Splash()->lblTeclas->isHidden());
        servicio.Cerrar();
        QVERIFY(!servicio.Abierta());
    }

    void splash() {
        auto* s = TfrmBase::Crear<TfrmSplash>(entorno());
        std::unique_ptr<TfrmSplash> dueno(s);
        QCOMPARE(s->geometry(), s->RectPantalla());
        QCOMPARE(s->lblTeclas->text(),
                 u"No presione las teclas ni mueva el ratón, \r\nya que permanecerán bloqueados."_s);
        QCOMPARE(s->lblTeclas->font().family(), u"Times New Roman"_s);
        // The font scales with screen height, 24 px per 768 rows. For example, a 1080-row screen
        // gives qRound(33.75) = 34.
        QCOMPARE(s->lblTeclas->font().pixelSize(), qRound(24 * s->RectPantalla().height() / 768.0));
        QVERIFY(!s->lblTeclas->isHidden());
        QVERIFY(s->lblPruebas->isHidden());
    }

    void principalNoSeCierra() {
        auto* v = TfrmBase::Crear<TfrmPrincipal>(entorno());
        std::unique_ptr<TfrmPrincipal> dueno(v);
        int cierres = 0;
        v->alCerrar = [&] { ++cierres; };
        v->show();
        // A plain close is refused. CerrarForzado runs alCerrar only once, even when called twice.
        QVERIFY(!v->close());
        QVERIFY(v->isVisible());
        QCOMPARE(cierres, 0);
        v->CerrarForzado();
        v->CerrarForzado();
        QCOMPARE(cierres, 1);
    }

    // --- the password prompt ---

    void pedirPassword_data() {
        QTest::addColumn<QString>("tecleada");
        // "Aceptar", "Cancelar", a key, or "" (nothing: it closes itself)
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("resultado");
        QTest::newRow("correcta y Aceptar") << "Secreto"
                                            << "Aceptar" << true;
        QTest::newRow("correcta y Cancelar") << "Secreto"
                                             << "Cancelar" << false;
        QTest::newRow("errónea y Aceptar") << "secreto"
                                           << "Aceptar" << false;
        QTest::newRow("vacía y Aceptar") << ""
                                         << "Aceptar" << false;
        QTest::newRow("sin respuesta") << "Secreto"
                                       << "" << false;
        QTest::newRow("correcta y Enter") << "Secreto"
                                          << "Enter" << true;
        QTest::newRow("correcta y Escape") << "Secreto"
                                           << "Escape" << false;
    }
    // Only the exact, case-sensitive password confirmed by Aceptar or Enter returns true. Cancel,
    // Escape, a wrong or empty text, and the timed close all return false.
    void pedirPassword() {
        QFETCH(QString, tecleada);
        QFETCH(QString, boton);
        QFETCH(bool, resultado);
        int intervalo = 0;
        prueba::ResponderModal<TfrmPassword>([&](TfrmPassword& v) {
            intervalo = v.TimerCerrarInterval();
            v.edtPassword->setText(tecleada);
            if (boton.isEmpty())
                v.SetTimerCerrarInterval(1);
            else if (boton == u"Enter"_s)
                QTest::keyClick(v.edtPassword, Qt::Key_Return);
            else if (boton == u"Escape"_s)
                QTest::keyClick(v.edtPassword, Qt::Key_Escape);
            else
                (boton == u"Aceptar"_s ? v.bbtnAceptar : v.bbtnCancelar)->click();
        });
        QCOMPARE(TfrmPassword::PedirPassword(entorno(), u"Configurar el equipo"_s, u"Secreto"_s), resultado);
        // The prompt's automatic close defaults to 10000 ms.
        QCOMPARE(intervalo, 10000);
    }

    void passwordTeclearReiniciaElCierre() {
        bool activo = false;
        bool reiniciado = false;
        prueba::ResponderModal<TfrmPassword>([&](TfrmPassword& v) {
            // The close timer runs from the start. Typing restarts it even after it has been
            // stopped.
            activo = v.TimerCerrarActive();
            v.SetTimerCerrarActive(false);
            v.edtPassword->setText(u"S"_s);  // typing starts the count again
            reiniciado = v.TimerCerrarActive();
            v.SetTimerCerrarInterval(1);
        });
        QVERIFY(!TfrmPassword::PedirPassword(entorno(), u"x"_s, u"S"_s));
        QVERIFY(activo);
        QVERIFY(reiniciado);
    }

    // The icon is chosen by an exact, case-sensitive match of the title, so "Apagar el Equipo"
    // falls back to the default.
    void passwordIconoPorTitulo_data() {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("icono");
        QTest::newRow("apagar") << "Apagar el equipo" << 307;
        QTest::newRow("log") << "Ver el log del equipo" << 313;
        QTest::newRow("otro") << "Apagar el Equipo" << 303;
    }
    void passwordIconoPorTitulo() {
        QFETCH(QString, titulo);
        QFETCH(int, icono);
        qint64 mostrado = 0;
        QString tituloMostrado;
        prueba::ResponderModal<TfrmPassword>([&](TfrmPassword& v) {
            mostrado = v.imgPassword->pixmap().cacheKey();
            tituloMostrado = v.lblTitulo->text();
            v.bbtnCancelar->click();
        });
        TfrmPassword::PedirPassword(entorno(), titulo, u"x"_s);
        QCOMPARE(tituloMostrado, titulo);
        QPixmap esperado;
        QVERIFY(TdmIconos::ObtenerBitmap(iconos_.get(), icono, esperado));
        // Equal cache keys mean the prompt shows the catalogue's own pixmap, not just one with
        // equal pixels.
        QCOMPARE(mostrado, esperado.cacheKey());
    }

    void contrasenaVentanas() {
        prueba::ResponderModal<TfrmPassword>([](TfrmPassword& v) {
            v.edtPassword->setText(u"1234"_s);
            v.bbtnAceptar->click();
        });
        ContrasenaVentanas c(entorno());
        QVERIFY(static_cast<Contrasena&>(c).PedirPassword(u"Configurar el equipo"_s, u"1234"_s));
    }

    // --- the icon catalogue ---

    void numerosDeIcono_data() {
        // Numbers from 100 to 399 map to the 16, 32 and 48 px lists, with index numero % 100; for
        // example, 299 is index 99 of the 32 px list. Numbers from 2000 up map to buttons or the
        // 80 px list, but UbicarIcono accepts only the first range.
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("lista");  // -1: none
        QTest::addColumn<int>("indice");
        QTest::addColumn<bool>("esIcono");
        QTest::newRow("100") << 100 << int(TdmIconos::ilst16) << 0 << true;
        QTest::newRow("299") << 299 << int(TdmIconos::ilst32) << 99 << true;
        QTest::newRow("399") << 399 << int(TdmIconos::ilst48) << 99 << true;
        QTest::newRow("400") << 400 << -1 << 0 << false;
        QTest::newRow("99") << 99 << -1 << 0 << false;
        QTest::newRow("2001") << 2001 << int(TdmIconos::ilstButtons) << 1 << false;
        QTest::newRow("3999") << 3999 << int(TdmIconos::ilstBitmaps80) << 999 << false;
        QTest::newRow("4000") << 4000 << -1 << 0 << false;
    }
    void numerosDeIcono() {
        QFETCH(int, numero);
        QFETCH(int, lista);
        QFETCH(int, indice);
        QFETCH(bool, esIcono);
        const auto u = TdmIconos::Ubicar(numero);
        QCOMPARE(u.has_value(), lista >= 0);
        if (u)
            QCOMPARE(*u, (TdmIconos::Ubicacion{TdmIconos::Lista(lista), indice}));
        QCOMPARE(TdmIconos::UbicarIcono(numero).has_value(), esIcono);
    }

    void fueraDeRangoNoCambiaNada() {
        QPixmap p(5, 5);
        const qint64 clave = p.cacheKey();
        QVERIFY(!TdmIconos::ObtenerBitmap(iconos_.get(), 400, p));
        // 399 has a place in a list, but its index lies past that list's end. Both failed lookups
        // leave p untouched, which the unchanged cache key shows.
        QVERIFY(!TdmIconos::ObtenerBitmap(iconos_.get(), 399, p));  // past the end of the list
        QCOMPARE(p.cacheKey(), clave);
        QIcon i;
        QVERIFY(!TdmIconos::ObtenerIcono(iconos_.get(), 2000, i));
        QVERIFY(i.isNull());
    }

    void tamanosDeLasListas_data() {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QSize>("tamano");
        QTest::newRow("16") << 106 << QSize(16, 16);
        QTest::newRow("32") << 224 << QSize(32, 32);
        QTest::newRow("48") << 317 << QSize(48, 48);
        // Glyphs are 36×18, the only size here that is not square.
        QTest::newRow("glifo") << 2000 << QSize(36, 18);
        QTest::newRow("80") << 3000 << QSize(80, 80);
    }
    void tamanosDeLasListas() {
        QFETCH(int, numero);
        QFETCH(QSize, tamano);
        QPixmap p;
        QVERIFY(TdmIconos::ObtenerBitmap(iconos_.get(), numero, p));
        QCOMPARE(p.size(), tamano);
    }

    void sinCatalogo() {
        QPixmap p;
        try {
            // A null catalogue throws EError with this message instead of returning false.
            TdmIconos::ObtenerBitmap(nullptr, 300, p);
            QFAIL("no error");
        } catch (const EError& e) {
            QCOMPARE(e.mensaje(), u"No se han encontrado los iconos."_s);
        }
        QIcon i;
        QVERIFY_THROWS_EXCEPTION(EError, TdmIconos::ObtenerIcono(nullptr, 300, i));
        // A message still gets through without pictures.
        TMensaje m(EntornoVentanas{});
        // A notice still shows without a catalogue, since its icon is simply left out.
        QCOMPARE(m.MostrarAviso(u"T"_s, u"Sin iconos"_s), 0);
        QVERIFY(m.Ventana()->isVisible());
    }

    // --- the message window ---

    void botonesDelMensaje_data() {
        QTest::addColumn<QList<int>>("botones");
        QTest::addColumn<QList<int>>("izquierdas");
        // The buttons are 100 wide with 20 between them, centered in 385 px. The left edge is (385
        // - (100n + 20(n-1))) / 2, which for one button gives 142 and for four gives -75/2,
        // truncated to -37.
        QTest::newRow("Sí, No") << QList<int>{bmSi, bmNo} << QList<int>{82, 202};
        QTest::newRow("No, Sí en orden") << QList<int>{bmNo, bmSi} << QList<int>{82, 202};
        QTest::newRow("uno") << QList<int>{bmAceptar} << QList<int>{142};
        QTest::newRow("tres") << QList<int>{bmSi, bmNo, bmCancelar} << QList<int>{22, 142, 262};
        QTest::newRow("cuatro: división truncada")
            << QList<int>{bmSi, bmNo, bmAceptar, bmCancelar} << QList<int>{-37, 83, 203, 323};
    }
    void botonesDelMensaje() {
        QFETCH(QList<int>, botones);
        QFETCH(QList<int>, izquierdas);
        TfrmMensaje* v = TfrmBase::Crear<TfrmMensaje>(entorno());
        std::unique_ptr<TfrmMensaje> dueno(v);
        v->SetLiberarAlCerrar(false);
        TMensajeOpciones o;
        for (int b : botones)
            o.botones.append(TBotonMensaje(b));
        o.texto = u"Texto"_s;
        v->Mostrar(o);
        QCOMPARE(v->width(), 385);
        QCOMPARE(v->Botones().size(), izquierdas.size());
        // The buttons sit 20 px below the text, and the window ends 75 px below it.
        const int bajo = v->lblTexto->y() + v->lblTexto->height();
        for (int k = 0; k < izquierdas.size(); ++k) {
            QCOMPARE(v->Botones()[k]->geometry(), QRect(izquierdas[k], bajo + 20, 100, 35));
        }
        QCOMPARE(v->height(), bajo + 75);
    }

    void mensajeCreceConElTexto() {
        TfrmMensaje* v = TfrmBase::Crear<TfrmMensaje>(entorno());
        std::unique_ptr<TfrmMensaje> dueno(v);
        v->SetLiberarAlCerrar(false);
        TMensajeOpciones o{{bmAceptar}, 1, u"T"_s, u"Corto"_s, false, false, false};
        v->Mostrar(o);
        const int corto = v->height();
        o.texto = QString(u"palabra "_s).repeated(60);
        v->Mostrar(o);
        QVERIFY(v->height() > corto);
        QCOMPARE(v->height(), v->lblTexto->y() + v->lblTexto->height() + 75);
        // The text keeps a fixed width of 285, so a longer text makes the window taller.
        QCOMPARE(v->lblTexto->width(), 285);
        // Showing the window again replaces the previous buttons instead of adding to them.
        QCOMPARE(v->Botones().size(), 1);  // the earlier use's buttons are gone
    }

    void iconoPorTipo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("sinIcono");
        QTest::addColumn<int>("icono");
        QTest::newRow("0") << 0 << false << 316;
        QTest::newRow("1 error") << 1 << false << 317;
        QTest::newRow("2 aviso") << 2 << false << 314;
        QTest::newRow("3 confirmar") << 3 << false << 315;
        QTest::newRow("4 información") << 4 << false << 306;
        QTest::newRow("4 sin icono") << 4 << true << 0;
        // Type 5 has no icon, and the last flag suppresses it for any type. Either way the pixmap
        // is null.
        QTest::newRow("5") << 5 << false << 0;
    }
    void iconoPorTipo() {
        QFETCH(int, tipo);
        QFETCH(bool, sinIcono);
        QFETCH(int, icono);
        TfrmMensaje* v = TfrmBase::Crear<TfrmMensaje>(entorno());
        std::unique_ptr<TfrmMensaje> dueno(v);
        v->SetLiberarAlCerrar(false);
        v->Mostrar({{bmAceptar}, tipo, u"T"_s, u"x"_s, false, false, sinIcono});
        QPixmap esperado;
        if (icono)
            TdmIconos::ObtenerBitmap(iconos_.get(), icono, esperado);
        QCOMPARE(v->imgIcono->pixmap().cacheKey(), esperado.cacheKey());
        QCOMPARE(v->imgIcono->pixmap().isNull(), icono == 0);
    }

    void confirmar_data() {
        QTest::addColumn<QString>("respuesta");  // button text, or "Escape"
        QTest::addColumn<int>("resultado");
        QTest::newRow("Sí") << "Sí" << int(mrSi);
        QTest::newRow("No") << "No" << int(mrNo);
        // Escape answers the same as No.
        QTest::newRow("Escape") << "Escape" << int(mrNo);
    }
    void confirmar() {
        QFETCH(QString, respuesta);
        QFETCH(int, resultado);
        TMensaje m(entorno());
        MensajesVentanas servicio(m);
        int antes = 0;
        int despues = 0;
        // Each hook runs once per confirmation: the first before the window shows, the second
        // after it closes. The callback checks that only the first has run by the time the window
        // appears.
        servicio.antesDeMostrar = [&] { ++antes; };
        servicio.despuesDeCerrar = [&] { ++despues; };
        QString texto;
        bool modal = false;
        int antesAlMostrar = -1;
        int despuesAlMostrar = -1;
        prueba::ResponderModal<TfrmMensaje>([&](TfrmMensaje& v) {
            texto = v.lblTexto->text();
            modal = v.isModal();
            antesAlMostrar = antes;
            despuesAlMostrar = despues;
            if (respuesta == u"Escape"_s)
                QTest::keyClick(&v, Qt::Key_Escape);
            else
                for (QPushButton* b : v.Botones())
                    if (b->text() == respuesta)
                        b->click();
        });
        QCOMPARE(servicio.Confirmar(u"Pregunta"_s, u"¿Seguro?"_s), resultado);
        QCOMPARE(texto, u"¿Seguro?"_s);
        QVERIFY(modal);
        QCOMPARE(antesAlMostrar, 1);
        QCOMPARE(despuesAlMostrar, 0);
        QCOMPARE(antes, 1);
        QCOMPARE(despues, 1);
        QVERIFY(!m.Ventana()->isVisible());
    }

    void avisoNoEsperaYSeCierraConAceptar() {
        TMensaje m(entorno());
        int despues = 0;
        m.despuesDeCerrar = [&] { ++despues; };
        // MostrarAviso returns 0 at once without waiting. The notice stays on top until Aceptar
        // hides it and runs despuesDeCerrar.
        QCOMPARE(m.MostrarAviso(u"Aviso"_s, u"No hay comunicación con el servidor."_s), 0);
        TfrmMensaje* v = m.Ventana();
        QVERIFY(v->isVisible());
        QVERIFY(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(despues, 0);
        v->Botones().first()->click();
        QVERIFY(!v->isVisible());
        QCOMPARE(despues, 1);
        // The window is only hidden, and is kept for the next message.
        QVERIFY(m.Ventana());  // kept for the next message
    }

    void mensajeDesdeElCierreDeOtro() {
        TMensaje m(entorno());
        m.despuesDeCerrar = [&] {
            // The hook clears itself first, so the second notice does not start a third one.
            m.despuesDeCerrar = nullptr;
            m.MostrarAviso(u"Aviso"_s, u"Segundo"_s);
        };
        m.MostrarAviso(u"Aviso"_s, u"Primero"_s);
        m.Ventana()->Botones().first()->click();
        liberarPendientes();
        // After deferred deletes run, the second notice is the one shown, with a single button.
        QVERIFY(m.Ventana()->isVisible());
        QCOMPARE(m.Ventana()->lblTexto->text(), u"Segundo"_s);
        QCOMPARE(m.Ventana()->Botones().size(), 1);
    }

    void mensajeDuranteUnaPregunta() {
        // A notice arriving while a question waits does not replace it.
        TMensaje m(entorno());
        QString textoDuranteAviso;
        prueba::ResponderModal<TfrmMensaje>([&](TfrmMensaje& v) {
            m.MostrarAviso(u"Aviso"_s, u"Espere unos instantes..."_s);
            textoDuranteAviso = v.lblTexto->text();
            for (QPushButton* b : v.Botones())
                if (b->text() == u"Sí"_s)
                    b->click();
        });
        QCOMPARE(m.Confirmar(u"P"_s, u"¿Seguir?"_s), int(mrSi));
        QCOMPARE(textoDuranteAviso, u"¿Seguir?"_s);
        // The notice goes into a separate child window of the question, so the question's text
        // stays as it was.
        const auto avisos = m.Ventana()->findChildren<TfrmMensaje*>();
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first()->isVisible());
        QCOMPARE(avisos.first()->lblTexto->text(), u"Espere unos instantes..."_s);
    }

    // --- the standard box ---

    void cajaEstandar_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<int>("botones");
        QTest::addColumn<int>("resultadoPorDefecto");
        using B = QMessageBox;
        // resultadoPorDefecto is what MostrarCaja returns when the default button is clicked.
        // Types 2 and 3 share buttons but differ in which one is the default, and so do types 4
        // and 5.
        QTest::newRow("0") << 0 << "Error" << int(B::Ok) << 1;
        QTest::newRow("1") << 1 << "Información" << int(B::Ok) << 1;
        QTest::newRow("2") << 2 << "Confirmación" << int(B::Ok | B::Cancel) << 1;
        QTest::newRow("3") << 3 << "Confirmación" << int(B::Ok | B::Cancel) << 2;
        QTest::newRow("4") << 4 << "Confirmación" << int(B::Yes | B::No) << 6;
        QTest::newRow("5") << 5 << "Confirmación" << int(B::Yes | B::No) << 7;
        QTest::newRow("6") << 6 << "Advertencia" << int(B::Ok) << 1;
        QTest::newRow("7") << 7 << "Confirmación" << int(B::Yes | B::No | B::Cancel) << 6;
    }
    void cajaEstandar() {
        QFETCH(int, tipo);
        QFETCH(QString, titulo);
        QFETCH(int, botones);
        QFETCH(int, resultadoPorDefecto);
        QString tituloVisto;
        int botonesVistos = 0;
        int llamadas = 0;
        TMensaje m(entorno());
        MensajesVentanas servicio(m);
        servicio.antesDeMostrar = [&] { ++llamadas; };
        servicio.despuesDeCerrar = [&] { ++llamadas; };
        prueba::ResponderModal<QMessageBox>([&](QMessageBox& c) {
            tituloVisto = c.windowTitle();
            botonesVistos = int(c.standardButtons());
            c.defaultButton()->click();
        });
        QCOMPARE(servicio.MostrarCaja(u"Texto"_s, tipo), resultadoPorDefecto);
        QCOMPARE(tituloVisto, titulo);
        QCOMPARE(botonesVistos, botones);
        // Both hooks run once each, making 2 calls.
        QCOMPARE(llamadas, 2);
    }

    void cajaDeTipoDesconocido() {
        // Types outside 0 to 7, such as 8 and -1, return 0 without showing anything, and the
        // service's hooks are not called.
        QCOMPARE(TMsj::Mostrar(u"x"_s, 8), 0);
        QCOMPARE(TMsj::Mostrar(u"x"_s, -1), 0);
        TMensaje m(entorno());
        MensajesVentanas servicio(m);
        int llamadas = 0;
        servicio.antesDeMostrar = [&] { ++llamadas; };
        QCOMPARE(servicio.MostrarCaja(u"x"_s, 8), 0);
        QCOMPARE(llamadas, 0);
    }

private:
    // No application base, only the shared icon catalogue.
    EntornoVentanas entorno() const { return {nullptr, iconos_.get()}; }

    // Built once for the whole run and shared by every test's windows.
    std::unique_ptr<TdmIconos> iconos_;
    // Rebuilt by init before each test and emptied by cleanup after it.
    std::unique_ptr<EsperaVentanas> espera_;
};

QTEST_MAIN(PruebaVentanas)
#include "prueba_ventanas.moc"
