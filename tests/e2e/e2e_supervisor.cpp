// The client under the restart policy of its user unit: an abnormal end is
// followed by a new client, locked or back in the running session; a
// deliberate end is not. The unit's policy is followed by SupervisorUnidad,
// since CI machines have no user service manager.
#include "e2e/SupervisorUnidad.h"
#include "e2e/TerminalE2E.h"

#include <QElapsedTimer>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace qv::prueba;

namespace {

enum { fEstado = 3, fHoraInicio = 4 };

const QString kFinArranque = u"procesos\tprioridad\t1"_s;

PoliticaReinicio politica() {
    return PoliticaReinicio::LeerUnidad(qEnvironmentVariable("QV_FUENTES") + u"/paquete/qvterminales.service"_s);
}

// A terminal and its supervisor, started, past its startup.
struct Supervisado {
    TerminalE2E t;
    SupervisorUnidad s{politica(), t.archivo(u"qvterminales"_s), t.entorno(), t.carpeta()};

    Supervisado() {
        s.Arrancar();
        arrancado = t.esperarDiario(kFinArranque) && t.conectar();
    }
    // Ends the client with a signal; true once another one listens. The
    // time from the signal to the port accepting goes to the test's output.
    bool matar(int senal) {
        const qint64 pid = s.Pid();
        const qsizetype arranques = t.diario().count(kFinArranque);
        QElapsedTimer reloj;
        reloj.start();
        ::kill(pid_t(pid), senal);  // the client this test started
        if (!s.EsperarOtro(pid, kEsperaE2E) || !t.esperarEscucha())
            return false;
        qInfo("señal %d: escuchando de nuevo a los %lld ms", senal, reloj.elapsed());
        QDeadlineTimer plazo(kEsperaE2E);
        while (t.diario().count(kFinArranque) == arranques && !plazo.hasExpired())
            QTest::qWait(10);
        return t.conectar();
    }
    bool arrancado = false;
};

}  // namespace

class E2ESupervisor : public QObject {
    Q_OBJECT
private slots:
    void politicaDeLaUnidad();
    void vuelveBloqueado_data();
    void vuelveBloqueado();
    void vuelveEnLaSesion();
    void finDeliberado_data();
    void finDeliberado();
};

void E2ESupervisor::politicaDeLaUnidad() {
    const PoliticaReinicio p = politica();
    QCOMPARE(p.reinicio, u"on-failure"_s);
    QVERIFY(p.esperaMs <= 1000);
    QVERIFY(p.execStart.endsWith(u"/QVTerminales/qvterminales"_s));
    // Deliberate ends and failed starts stay ended; crashes and kills do not.
    QVERIFY(!p.Reinicia(0, 0));
    QVERIFY(!p.Reinicia(1, 0));
    for (int senal : {SIGKILL, SIGSEGV, SIGABRT, SIGTERM, SIGHUP, SIGINT})
        QVERIFY2(p.Reinicia(-1, senal), qPrintable(QString::number(senal)));
}

void E2ESupervisor::vuelveBloqueado_data() {
    QTest::addColumn<int>("senal");
    QTest::newRow("SIGKILL") << int(SIGKILL);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void E2ESupervisor::vuelveBloqueado() {
    QFETCH(int, senal);
    Supervisado c;
    QVERIFY(c.arrancado);
    const qsizetype sostenidas = c.t.diario().filter(u"entrada\tsostener\t"_s).size();
    QVERIFY(c.matar(senal));
    QCOMPARE(c.s.Reinicios(), 1);
    // Free and behind the lock screen again.
    QVERIFY(!c.t.esperarEstado([](const QStringList& f) { return f.value(fEstado) == u"0"_s; }).isEmpty());
    QVERIFY2(c.t.diario().filter(u"entrada\tsostener\t"_s).size() > sostenidas, qPrintable(c.t.diario().join(u'\n')));
    // A start from the desktop meanwhile finds the supervised client and ends.
    QCOMPARE(c.t.arrancarOtraVez(), 0);
    QCOMPARE(c.s.Reinicios(), 1);
}

void E2ESupervisor::vuelveEnLaSesion() {
    Supervisado c;
    QVERIFY(c.arrancado);
    c.t.enviar(u"AsignarTerminal500|@Cyber Prueba|@12|@Ana|@30|@3|@4|@20|@"_s);
    c.t.enviar(u"Iniciar_Sesion_Usuario|@"_s);
    const QStringList e = c.t.esperarEstado(
        [](const QStringList& f) { return f.value(fEstado) == u"1"_s && !f.value(fHoraInicio).isEmpty(); });
    QVERIFY(!e.isEmpty());
    const QString inicio = e.value(fHoraInicio);
    const qsizetype sueltas = c.t.diario().filter(u"entrada\tsoltar"_s).size();
    QVERIFY(c.matar(SIGKILL));
    // The session is open again, with the time it began, and the lock screen let go.
    QVERIFY(!c.t.esperarEstado(
                    [&](const QStringList& f) { return f.value(fEstado) == u"1"_s && f.value(fHoraInicio) == inicio; })
                 .isEmpty());
    QVERIFY(c.t.esperarDiario(u"entrada\tsoltar"_s));
    QVERIFY(c.t.diario().filter(u"entrada\tsoltar"_s).size() > sueltas);
}

void E2ESupervisor::finDeliberado_data() {
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QString>("diario");
    QTest::newRow("desbloquear") << u"Desbloquear_Terminal"_s << QString();
    QTest::newRow("apagar") << u"Apagar_Terminal"_s << u"energia\tapagar"_s;
    QTest::newRow("reiniciar") << u"Reiniciar_Terminal"_s << u"energia\treiniciar"_s;
    QTest::newRow("cerrar sesión") << u"Cerrar_Sesion_Windows_Terminal"_s << u"energia\tcerrar-sesion"_s;
}

void E2ESupervisor::finDeliberado() {
    QFETCH(QString, orden);
    QFETCH(QString, diario);
    Supervisado c;
    QVERIFY(c.arrancado);
    c.t.enviar(orden + u"|@"_s);
    QVERIFY(c.s.EsperarFin(kEsperaE2E));
    QCOMPARE(c.s.UltimaSenal(), 0);
    QCOMPARE(c.s.UltimoCodigo(), 0);
    QVERIFY(diario.isEmpty() || c.t.esperarDiario(diario));
    // Many times the restart delay: nothing comes back.
    QTest::qWait(std::max(1000, 10 * politica().esperaMs));
    QCOMPARE(c.s.Reinicios(), 0);
    QCOMPARE(c.s.Pid(), 0);
}

QTEST_GUILESS_MAIN(E2ESupervisor)
#include "e2e_supervisor.moc"
