// Lockdown speed on the machine's real processes:
//   - BM_CerrarProcesosSesion: the end of a session with 200 programs the
//     customer started (goal: under 500 ms). The programs are copies of
//     sleep that the benchmark starts itself; every signal passes a gate
//     that lets through only those meant for them.
//   - BM_VigilanciaMirada: one look of the whitelist's watch while nothing
//     of its user starts, and what a look every 400 ms costs in the share
//     of one core (counter nucleo_pct; goal: under 0.1).
//   - BM_VigilanciaReloj/1: the watch left to its own timer for ten seconds
//     of the event loop, measured as the process's CPU time (nucleo_pct);
//     BM_VigilanciaReloj/0 is the same event loop without the watch.
// The two watch benchmarks pretend a user that runs nothing, so a busy
// machine's other processes are not theirs to judge: the look reads the
// ids of /proc and finds nothing new of its own, as on an idle cafe PC.
#include "MundoRestricciones.h"

#include "base/Utilidades.h"
#include "lockdown/URestriccionEjecutables.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <ctime>

using namespace Qt::StringLiterals;
using namespace qv;
using prueba::MundoRestricciones;

namespace {

constexpr int kProgramas = 200;
constexpr qint64 kUsuarioSinProcesos = 4000000;

struct Puerta {
    QSet<qint64> propios;
    EnviarSenal funcion() {
        return [this](pid_t pid, int senal) {
            if (propios.contains(pid))
                return ::kill(pid, senal);
            errno = EPERM;
            return -1;
        };
    }
};

// Children of the benchmark, each dying with it whatever happens.
struct Hijos {
    QList<pid_t> pids;
    void lanzar(const QByteArray& programa, int n) {
        for (int i = 0; i < n; ++i) {
            const pid_t p = ::fork();
            if (p == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                ::execl(programa.constData(), programa.constData(), "120", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (p > 0)
                pids << p;
        }
        // Each must be the program already, not the copy of this one that fork made.
        QElapsedTimer espera;
        espera.start();
        for (pid_t p : pids)
            while (QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(p)) != QString::fromLocal8Bit(programa) &&
                   espera.elapsed() < 60000)
                ::usleep(1000);
    }
    void recoger() {
        for (pid_t p : pids) {
            ::kill(p, SIGKILL);  // ours and not yet collected: never another's
            ::waitpid(p, nullptr, 0);
        }
        pids.clear();
    }
};

double cpuSegundos() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_CerrarProcesosSesion(benchmark::State& state) {
    Puerta puerta;
    MundoRestricciones m(puerta.funcion());
    fijarArchivoErrores(m.carpeta.archivo(u"errores.log"_s));
    const QString programa = m.carpeta.archivo(u"qvb-sesion-%1"_s.arg(getpid()));
    QFile::copy(u"/usr/bin/sleep"_s, programa);
    QFile::setPermissions(programa, QFile::ReadOwner | QFile::ExeOwner);
    m.r.GuardarProcesosIniciales();
    Hijos hijos;
    int sobrevivientes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hijos.lanzar(programa.toLocal8Bit(), kProgramas);
        puerta.propios = QSet<qint64>(hijos.pids.cbegin(), hijos.pids.cend());
        state.ResumeTiming();
        m.r.CerrarProcesosSesion();
        state.PauseTiming();
        for (pid_t p : hijos.pids) {
            siginfo_t info{};
            if (::waitid(P_PID, id_t(p), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
                ++sobrevivientes;
        }
        hijos.recoger();
        state.ResumeTiming();
    }
    state.counters["programas"] = kProgramas;
    state.counters["sobrevivientes"] = sobrevivientes;
    fijarArchivoErrores(QString());
}
BENCHMARK(BM_CerrarProcesosSesion)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_VigilanciaMirada(benchmark::State& state) {
    Puerta puerta;
    MundoRestricciones m(puerta.funcion(), 1000, kUsuarioSinProcesos);
    m.r.BloquearEjecutables(18);
    m.r.GuardarProcesosIniciales();
    const double antes = cpuSegundos();
    for (auto _ : state)
        m.r.Ejecutables().Revisar();
    const double porMirada = (cpuSegundos() - antes) / double(state.iterations());
    state.counters["nucleo_pct"] = porMirada / (TRestriccionEjecutables::kPeriodoMs / 1000.0) * 100.0;
}
BENCHMARK(BM_VigilanciaMirada)->Unit(benchmark::kMicrosecond);

// state.range(0): 1 with the watch, 0 without (the event loop's own share,
// to set the watch's against).
void BM_VigilanciaReloj(benchmark::State& state) {
    Puerta puerta;
    MundoRestricciones m(puerta.funcion(), 1000, kUsuarioSinProcesos);
    if (state.range(0)) {
        m.r.BloquearEjecutables(18);
        m.r.GuardarProcesosIniciales();
    }
    double cpu = 0, pared = 0;
    for (auto _ : state) {
        const double antes = cpuSegundos();
        QElapsedTimer reloj;
        reloj.start();
        QEventLoop bucle;
        QTimer::singleShot(10000, &bucle, &QEventLoop::quit);
        bucle.exec();
        cpu += cpuSegundos() - antes;
        pared += double(reloj.elapsed()) / 1000.0;
    }
    state.counters["nucleo_pct"] = cpu / pared * 100.0;
    // What the machine started meanwhile, other users' processes all: a
    // busy machine's share is not the idle one.
    state.counters["nuevos_por_s"] = double(m.r.Ejecutables().NuevosVistos()) / pared;
}
BENCHMARK(BM_VigilanciaReloj)->Arg(0)->Arg(1)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
