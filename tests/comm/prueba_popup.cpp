// The administrator's message window, its command line and window mode, and
// the real program started with arguments Qt would otherwise take for its own.
#include "comun/CarpetaPrueba.h"
#include "platform/ModoMostrar.h"
#include "platform/Ventanas.h"
#include "popup/Mensaje.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// Records only the calls the tests check: always-on-top as "encima 1" or "encima 0", and each
// attention request as "atencion". Every other window operation does nothing or returns an empty
// value.
class VentanasRegistradas : public Ventanas {
public:
    QStringList llamadas;
    void fijarSiempreEncima(IdVentana, bool e) override { llamadas << (e ? u"encima 1"_s : u"encima 0"_s); }
    void traerAlFrente(IdVentana) override {}
    void restaurar(IdVentana) override {}
    void fijarBotonTareas(IdVentana, bool) override {}
    void pedirAtencion(IdVentana) override { llamadas << u"atencion"_s; }
    QList<InfoVentana> listar() override { return {}; }
    bool cerrar(IdVentana) override { return false; }
    IdVentana ventanaActiva() override { return 0; }
    QString tituloVentana(IdVentana) override { return {}; }
    void mostrarBarraYEscritorio(bool) override {}
};

// Quotes, repeated and trailing blanks, and a leading dash: all the message's own.
const QString kExacto = u"-platform x  \"gracias\"   'amigos' ñ € "_s;

// Builds a C-style argv whose pointers point into the QByteArrayList, so the list must outlive the
// MensajeDeArgumentos call. Element 0 plays the program's name and is not part of the message.
QString mensajeDe(const QByteArrayList& argv) {
    std::vector<const char*> punteros;
    for (const QByteArray& a : argv)
        punteros.push_back(a.constData());
    return MensajeDeArgumentos(static_cast<int>(punteros.size()), punteros.data());
}

}  // namespace

class PruebaPopup : public QObject {
    Q_OBJECT
private slots:
    void argumentos_data() {
        QTest::addColumn<QByteArrayList>("argv");
        QTest::addColumn<QString>("mensaje");
        // A single argument is taken as it is, keeping its quotes, repeated blanks, trailing
        // blank, non-ASCII characters and leading dash.
        QTest::newRow("un argumento, tal cual") << QByteArrayList{"dozazazezu", kExacto.toUtf8()} << kExacto;
        // "-platform x" is not taken as a Qt option here; it becomes the message.
        QTest::newRow("opciones de Qt") << QByteArrayList{"dozazazezu", "-platform", "x"} << u"-platform x"_s;
        // Several arguments are joined with one blank, while blanks inside an argument stay as
        // they are.
        QTest::newRow("varios, con un blanco")
            << QByteArrayList{"dozazazezu", "Hola", "a  todos"} << u"Hola a  todos"_s;
        // With no argument, or only an empty one, the message is a null QString.
        QTest::newRow("sin argumentos") << QByteArrayList{"dozazazezu"} << QString();
        QTest::newRow("argumento vacío") << QByteArrayList{"dozazazezu", ""} << QString();
    }
    void argumentos() {
        QFETCH(QByteArrayList, argv);
        QFETCH(QString, mensaje);
        QCOMPARE(mensajeDe(argv), mensaje);
    }

    void ventana() {
        VentanasRegistradas v;
        Mensaje m(mensajeDe({"dozazazezu", kExacto.toUtf8()}), &v);
        QCOMPARE(m.windowTitle(), u"Mensaje del Administrador"_s);
        QCOMPARE(m.txt_Mensaje()->toPlainText(), kExacto);
        QVERIFY(!m.windowIcon().isNull());
        QCOMPARE(m.windowIcon().pixmap(QSize(32, 32)).size(), QSize(32, 32));
        QVERIFY(m.txt_Mensaje()->isReadOnly());
        // The window stays on top and offers no maximize button.
        QVERIFY(m.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(m.windowFlags() & Qt::WindowMaximizeButtonHint));
        // Flashing and always-on-top are already set before the window is shown.
        QVERIFY(m.Parpadeando() && m.Encima());
        // The flash timer's interval is 200 ms.
        QCOMPARE(m.tmrFlashWindow().interval(), 200);
        m.Mostrar(ModoMostrar::Normal);
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QVERIFY(!m.isMinimized());
        // Showing the window first asks the window system to keep it on top.
        QCOMPARE(v.llamadas.value(0), u"encima 1"_s);
        // At least two attention requests show that the flashing repeats; 30 s leaves room for a
        // slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(v.llamadas.count(u"atencion"_s) >= 2, 30000);
        // Other keys do nothing; Escape in the text box closes the window.
        QTest::keyClick(m.txt_Mensaje(), Qt::Key_A);
        QCOMPARE(m.txt_Mensaje()->toPlainText(), kExacto);
        QVERIFY(m.isVisible());
        QTest::keyClick(m.txt_Mensaje(), Qt::Key_Escape);
        QVERIFY(!m.isVisible());
    }

    void modoDeArranque_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("minimizado");
        QTest::newRow("minimizado") << QByteArray("minimizado") << true;
        QTest::newRow("normal") << QByteArray("normal") << false;
        QTest::newRow("sin variable") << QByteArray() << false;
        QTest::newRow("otra palabra") << QByteArray("1") << false;
    }
    void modoDeArranque() {
        QFETCH(QByteArray, variable);
        QFETCH(bool, minimizado);
        if (variable.isNull())
            qunsetenv(kVariableModoMostrar);
        else
            qputenv(kVariableModoMostrar, variable);
        // TomarModoMostrar also clears the variable, as the next check shows. Only the exact word
        // "minimizado" gives a minimized window; any other value, or none, gives a normal one.
        const ModoMostrar modo = TomarModoMostrar();
        QVERIFY(!qEnvironmentVariableIsSet(kVariableModoMostrar));  // not passed on to what it starts
        VentanasRegistradas v;
        Mensaje m(u"Hola"_s, &v);
        m.Mostrar(modo);
        QCOMPARE(m.isMinimized(), minimizado);
        // Minimised too, it keeps asking for attention until it is closed.
        QTRY_VERIFY_WITH_TIMEOUT(v.llamadas.count(u"atencion"_s) >= 2, 30000);
        QVERIFY(m.isVisible());
    }

    // The real program, given what Qt's own option parser would take: it
    // must open its window (the simulated platform journals it) and wait.
    void programaConOpcionesDeQt() {
        // QV_BIN_DIR must name the folder holding the built program.
        const QString programa = qEnvironmentVariable("QV_BIN_DIR") + u"/dozazazezu"_s;
        QVERIFY2(QFileInfo(programa).isExecutable(), "dozazazezu must be built before this test");
        prueba::CarpetaPrueba carpeta;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // Offscreen needs no display. The simulated platform writes window calls as lines in the
        // journal file of the test folder.
        entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        entorno.insert(u"QV_PLATAFORMA"_s, u"simulada"_s);
        entorno.insert(u"QV_DIARIO"_s, carpeta.diario());
        entorno.insert(u"QV_REGISTRO"_s, carpeta.carpetaRegistro());
        // The program is started minimized through the variable that TomarModoMostrar consumes.
        entorno.insert(QString::fromLatin1(kVariableModoMostrar), u"minimizado"_s);
        QProcess popup;
        popup.setProcessEnvironment(entorno);
        popup.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // These are options Qt's parser would take as its own; "-style" and "-qwindowgeometry" are
        // also missing their values.
        popup.start(programa, {u"-platform"_s, u"x"_s, u"-style"_s, u"-qwindowgeometry"_s});
        QVERIFY(popup.waitForStarted());
        auto anotado = [&](const QString& accion) {
            return !carpeta.lineasDiario().filter(u"ventanas\t"_s + accion).isEmpty();
        };
        // The wait ends either when the attention line is journaled or when the process ends, so
        // an early exit stops the wait at once; the next check tells the two cases apart.
        QTRY_VERIFY_WITH_TIMEOUT(anotado(u"atencion"_s) || popup.state() == QProcess::NotRunning, 30000);
        QCOMPARE(popup.state(), QProcess::Running);
        // The matching journal line holds "ventanas", "encima", a window number and 1, separated
        // by tabs.
        QVERIFY(!carpeta.lineasDiario().filter(QRegularExpression(u"^ventanas\tencima\t\\d+\t1$"_s)).isEmpty());
        // Only the process this test started is ended.
        popup.terminate();
        // If the process has not exited 10 s after terminate, it is killed, so the test never
        // leaves it running.
        if (!popup.waitForFinished(10000)) {
            popup.kill();
            popup.waitForFinished();
        }
    }
};

// This is a full application main, because the tests show real widgets.
QTEST_MAIN(PruebaPopup)
#include "prueba_popup.moc"
