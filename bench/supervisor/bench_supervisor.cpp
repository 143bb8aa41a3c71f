// Fail-closed time: a locked terminal under the restart policy of its user
// unit is killed with SIGKILL; measured from the signal to the new client's
// port accepting a connection (goal: median < 0.5 s, printed as the last
// line; RestartSec is part of it).
// Simulated platform, offscreen, in a scratch folder.
#include "e2e/SupervisorUnidad.h"
#include "e2e/TerminalE2E.h"

#include "InformeRazon.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace qv::prueba;

namespace {

std::vector<double> tiempos;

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
        tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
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
    if (!tiempos.empty()) {
        const double m = qv::bench::Mediana(tiempos);
        std::printf("SIGKILL hasta escuchar: mediana %.0f ms (meta < 500 ms) -> %s\n", m,
                    m < 500 ? "cumple" : "NO CUMPLE");
    }
    return 0;
}
