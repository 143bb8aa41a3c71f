// The administrator's message window and its command line.
#include "platform/Ventanas.h"
#include "popup/Mensaje.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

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

}  // namespace

class PruebaPopup : public QObject {
    Q_OBJECT
private slots:
    void argumentos_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("conLinea");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("mensaje");
        const QString exacto = u"Cierre a las 22:00, \"gracias\"  'amigos'"_s;
        QTest::newRow("cadena del shell") << QStringList{u"Cierre"_s, u"a"_s} << true << exacto << exacto;
        QTest::newRow("a mano") << QStringList{u"Hola"_s, u"a todos"_s} << false << QString() << u"Hola a todos"_s;
        QTest::newRow("opciones de Qt también") << QStringList{u"-style"_s, u"x"_s} << false << QString()
                                                << u"-style x"_s;
        QTest::newRow("sin argumentos") << QStringList{} << false << QString() << QString();
    }
    void argumentos() {
        QFETCH(QStringList, argumentos);
        QFETCH(bool, conLinea);
        QFETCH(QString, linea);
        QFETCH(QString, mensaje);
        QCOMPARE(MensajeDeArgumentos(argumentos, conLinea ? std::optional<QString>(linea) : std::nullopt), mensaje);
    }

    void ventana() {
        VentanasRegistradas v;
        Mensaje m(u"Línea 1\r\nLínea 2"_s, &v);
        QCOMPARE(m.windowTitle(), u"Mensaje del Administrador"_s);
        QCOMPARE(m.txt_Mensaje()->toPlainText(), u"Línea 1\nLínea 2"_s);
        QVERIFY(m.txt_Mensaje()->isReadOnly());
        QVERIFY(m.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(m.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m.Parpadeando() && m.Encima());
        QCOMPARE(m.tmrFlashWindow().interval(), 200);
        m.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m));
        QCOMPARE(v.llamadas.value(0), u"encima 1"_s);
        QTRY_VERIFY_WITH_TIMEOUT(v.llamadas.count(u"atencion"_s) >= 2, 30000);
        // Other keys do nothing; Escape in the text box closes the window.
        QTest::keyClick(m.txt_Mensaje(), Qt::Key_A);
        QCOMPARE(m.txt_Mensaje()->toPlainText(), u"Línea 1\nLínea 2"_s);
        QVERIFY(m.isVisible());
        QTest::keyClick(m.txt_Mensaje(), Qt::Key_Escape);
        QVERIFY(!m.isVisible());
    }
};

QTEST_MAIN(PruebaPopup)
#include "prueba_popup.moc"
