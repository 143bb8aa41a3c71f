// Whole customer sessions over TCP, as the cafe's server drives them: the
// client runs on the simulated platform and its clock is moved forward
// through QV_SIM_RELOJ, so an hour passes in a moment.
#include "db/Consulta.h"
#include "e2e/TerminalE2E.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// Fields of Estado_Terminal after the command name.
enum { fIDCliente = 1, fNombre, fEstado, fHoraInicio, fHoraFin, fPrograma, fMaximo, fUsado };

// Installed without a downloads folder: Sesion marks the configuration done itself.
InstalacionE2E sinDescargas() {
    InstalacionE2E i;
    i.descargas.clear();
    return i;
}

class Sesion {
public:
    TerminalE2E t{sinDescargas()};
    QString reloj;

    Sesion() {
        reloj = t.archivo(u"reloj.txt"_s);
        adelantar(0);
        QFile wav(t.archivo(u"aviso.wav"_s));
        wav.open(QIODevice::WriteOnly);
        wav.write("RIFF");
        wav.close();
        // Both warnings 5 minutes before the end.
        const BaseDatosE2E bd = t.baseDatos();
        TConsulta(bd,
                  u"update Configuracion set AvisoSonoroMostrar = -1, AvisoSonoroTiempo = 5, "
                  "AvisoSonoroFichero = :f, AvisoVisualMostrar = -1, AvisoVisualTiempo = 5, "
                  "EsNecesarioConfigurar = 0"_s)
            .Parametro(u"f"_s, t.archivo(u"aviso.wav"_s))
            .Ejecutar();
    }
    // Starts the client and waits for the end of its startup (normal
    // priority again), so commands are not refused while it starts.
    void arrancar() {
        QVERIFY(t.arrancarYEsperar({u"QV_SIM_RELOJ="_s + reloj}));
        QVERIFY(t.conectar());
    }
    void adelantar(int segundos) {
        QFile f(reloj);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QByteArray::number(segundos));
    }
    // The client's error log, for failure reports.
    QString errores() const { return t.errorLog() + t.diario().join(u'\n'); }
    int sonidos() const { return static_cast<int>(t.diario().filter(u"audio\treproducir\t"_s).size()); }
    QList<int> tiposLog() {
        const BaseDatosE2E bd = t.baseDatos();
        TConsulta q(bd, u"select Tipo from Log order by ID"_s);
        QList<int> r;
        while (q.Siguiente())
            r << static_cast<int>(q.Entero(u"Tipo"_s));
        return r;
    }
};

const QString kAsignar = u"AsignarTerminal500|@Cyber Prueba|@12|@Ana|@30|@3|@4|@20|@"_s;

}  // namespace

class E2ESesion : public QObject {
    Q_OBJECT
private slots:
    void sesionCompleta();
    void reabreTrasMatar();
};

void E2ESesion::sesionCompleta() {
    Sesion s;
    s.arrancar();
    s.t.enviar(kAsignar);
    s.t.enviar(u"Iniciar_Sesion_Usuario|@"_s);
    QStringList e = s.t.esperarEstado(
        [](const QStringList& c) { return c.value(fEstado) == u"1"_s && !c.value(fHoraInicio).isEmpty(); });
    QVERIFY2(!e.isEmpty(), qPrintable(s.t.diario().join(u'\n')));
    QCOMPARE(e.value(fNombre), u"Ana"_s);
    const QString inicio = e.value(fHoraInicio);
    // Taskbar and desktop come back for the customer.
    QVERIFY(s.t.esperarDiario(u"ventanas\tbarra-escritorio\t1"_s));

    // 24 minutes: no warning yet; 25 of 30: the sound once.
    s.adelantar(24 * 60 + 5);
    QVERIFY(!s.t.esperarEstado([](const QStringList& c) { return c.value(fUsado) == u"24"_s; }).isEmpty());
    QCOMPARE(s.sonidos(), 0);
    s.adelantar(25 * 60 + 5);
    QVERIFY(!s.t.esperarEstado([](const QStringList& c) { return c.value(fUsado) == u"25"_s; }).isEmpty());
    QVERIFY(s.t.esperarDiario(u"audio\treproducir\t"_s + s.t.archivo(u"aviso.wav"_s)));
    s.adelantar(26 * 60 + 5);
    QVERIFY(!s.t.esperarEstado([](const QStringList& c) { return c.value(fUsado) == u"26"_s; }).isEmpty());
    QCOMPARE(s.sonidos(), 1);

    // More time re-arms the warnings: again 5 minutes before the new end.
    s.t.enviar(u"Modificar_Tiempo_Maximo|@40|@"_s);
    QVERIFY(!s.t.esperarEstado([](const QStringList& c) { return c.value(fMaximo) == u"40"_s; }).isEmpty());
    s.adelantar(35 * 60 + 5);
    QVERIFY(!s.t.esperarEstado([](const QStringList& c) { return c.value(fUsado) == u"35"_s; }).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(s.sonidos(), 2, 10000);

    // At the maximum the session ends by itself.
    const auto ocultas = [&s] { return s.t.diario().count(u"ventanas\tbarra-escritorio\t0"_s); };
    const qsizetype antes = ocultas();
    s.adelantar(40 * 60 + 5);
    e = s.t.esperarEstado([](const QStringList& c) { return c.value(fEstado) == u"2"_s; });
    QVERIFY(!e.isEmpty());
    QCOMPARE(e.value(fUsado), u"40"_s);
    QCOMPARE(e.value(fHoraInicio), inicio);
    QVERIFY(!e.value(fHoraFin).isEmpty());
    // The end sequence goes on after reporting: taskbar and desktop hidden last.
    QTRY_VERIFY_WITH_TIMEOUT(ocultas() > antes, 15000);

    // Resumed with more time, then ended by command.
    s.t.enviar(u"Modificar_Tiempo_Maximo|@90|@"_s);
    s.t.enviar(u"Reanudar_Sesion_Usuario|@"_s);
    e = s.t.esperarEstado(
        [](const QStringList& c) { return c.value(fEstado) == u"1"_s && c.value(fMaximo) == u"90"_s; });
    QVERIFY(!e.isEmpty());
    QVERIFY(e.value(fHoraFin).isEmpty());
    QCOMPARE(e.value(fHoraInicio), inicio);
    s.adelantar(50 * 60 + 5);
    QVERIFY(!s.t.esperarEstado([](const QStringList& c) { return c.value(fUsado) == u"50"_s; }).isEmpty());
    s.t.enviar(u"Finalizar_Sesion_Usuario|@"_s);
    e = s.t.esperarEstado([](const QStringList& c) { return c.value(fEstado) == u"2"_s; });
    QVERIFY2(!e.isEmpty(), qPrintable(s.errores()));
    QCOMPARE(e.value(fUsado), u"50"_s);

    // Freed: the record is empty again.
    s.t.enviar(u"Inicializar_Terminal|@"_s);
    e = s.t.esperarEstado([](const QStringList& c) { return c.value(fEstado) == u"0"_s; });
    QVERIFY(!e.isEmpty());
    QCOMPARE(e.value(fIDCliente), u"-1"_s);
    QVERIFY(e.value(fNombre).isEmpty());

    // Start, end, start again, end: two pairs of session entries.
    const QList<int> tipos = s.tiposLog();
    QCOMPARE(tipos.count(1), 2);
    QCOMPARE(tipos.count(2), 2);
    s.t.enviar(u"Apagar_Terminal|@"_s);
    QVERIFY(s.t.esperarFin(30000));
}

void E2ESesion::reabreTrasMatar() {
    Sesion s;
    s.arrancar();
    s.t.enviar(kAsignar);
    s.t.enviar(u"Iniciar_Sesion_Usuario|@"_s);
    QStringList e = s.t.esperarEstado(
        [](const QStringList& c) { return c.value(fEstado) == u"1"_s && !c.value(fHoraInicio).isEmpty(); });
    QVERIFY(!e.isEmpty());
    const QString inicio = e.value(fHoraInicio);
    s.adelantar(10 * 60 + 5);
    QVERIFY(!s.t.esperarEstado([](const QStringList& c) { return c.value(fUsado) == u"10"_s; }).isEmpty());

    // Killed without any chance to clean up; the record still says Estado 1.
    s.t.proceso().kill();
    QVERIFY(s.t.esperarFin());
    s.arrancar();
    // The start reopens the session with the stored start time.
    e = s.t.esperarEstado(
        [](const QStringList& c) { return c.value(fEstado) == u"1"_s && c.value(fUsado) == u"10"_s; });
    QVERIFY2(!e.isEmpty(), qPrintable(s.t.diario().join(u'\n')));
    QCOMPARE(e.value(fHoraInicio), inicio);
    QCOMPARE(e.value(fNombre), u"Ana"_s);
    // It counts again: only a running session screen ticks.
    s.adelantar(11 * 60 + 5);
    QVERIFY(!s.t.esperarEstado([](const QStringList& c) { return c.value(fUsado) == u"11"_s; }).isEmpty());
    QCOMPARE(s.tiposLog().count(1), 2);
    s.t.enviar(u"Apagar_Terminal|@"_s);
    QVERIFY(s.t.esperarFin(30000));
}

QTEST_GUILESS_MAIN(E2ESesion)
#include "e2e_sesion_tcp.moc"
