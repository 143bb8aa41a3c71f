// Fail-closed time: a locked terminal under the restart policy of its user
// unit is killed with SIGKILL; measured from the signal to the new client's
// port accepting a connection (goal < 1 s; RestartSec is part of it).
// Simulated platform, offscreen, in a scratch folder.
#include "e2e/SupervisorUnidad.h"
#include "e2e/TerminalE2E.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace qv::prueba;

namespace {

void BM_SigkillHastaEscuchar(benchmark::State& estado) {
    TerminalE2E t;
    SupervisorUnidad s(
        PoliticaReinicio::LeerUnidad(qEnvironmentVariable("QV_FUENTES") + u"/paquete/qvterminales.service"_s),
        t.archivo(u"qvterminales"_s), t.entorno(), t.carpeta());
    s.Arrancar();
    if (!t.esperarDiario(u"procesos\tprioridad\t1"_s) || !t.esperarEscucha()) {
        estado.SkipWithError("the client did not start");
        return;
    }
    for (auto _ : estado) {
        const qint64 pid = s.Pid();
        const qsizetype arranques = t.diario().count(u"procesos\tprioridad\t1"_s);
        QElapsedTimer reloj;
        reloj.start();
        ::kill(pid_t(pid), SIGKILL);
        if (!s.EsperarOtro(pid, kEsperaE2E) || !t.esperarEscucha()) {
            estado.SkipWithError("no new client listened");
            return;
        }
        estado.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
        // The next kill finds a whole start behind it, as a crash would.
        while (t.diario().count(u"procesos\tprioridad\t1"_s) == arranques)
            QTest::qWait(10);
    }
}

}  // namespace

BENCHMARK(BM_SigkillHastaEscuchar)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("QV_BIN_DIR"))
        qputenv("QV_BIN_DIR", QCoreApplication::applicationDirPath().toUtf8());
    if (qEnvironmentVariableIsEmpty("QV_FUENTES"))
        qputenv("QV_FUENTES", QV_FUENTES_DEFECTO);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
