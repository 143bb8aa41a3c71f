// Speed of the local database, enciphered (argument 1) against the same
// work on a plain file without a key (argument 0), in one run:
//   BM_Abrir       Conectar with its compaction, log table of 50000 rows
//   BM_EntradaLog  one log entry at 50001 rows, so it prunes first
//   BM_Setter      one write-through setter of the session record
// Goals, as ratios of the medians to the plain file's in the same run (the
// last lines printed): open at most 1.5 times, log entry at most 1.2 times;
// the setter under 2 ms. QV_BENCH_DIR chooses the folder
// (default: the current one), which should be on a real disk: the flushes
// are part of what is measured.
#include "db/BaseDatosInicial.h"
#include "db/Consulta.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"
#include "db/UBaseDatos.h"

#include "InformeRazon.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

constexpr int kFilasLog = 50000;

// Milliseconds of each timed iteration, per case: [cifrada].
std::vector<double> tiemposAbrir[2], tiemposEntrada[2], tiemposSetter[2];

double ms(const QElapsedTimer& reloj) { return static_cast<double>(reloj.nsecsElapsed()) / 1e6; }

QString carpetaBase() {
    const QByteArray d = qgetenv("QV_BENCH_DIR");
    return d.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(d);
}

QString clave(bool cifrada) { return cifrada ? TBaseDatos::PasswordPrincipal() : QString(); }

// Rows with IDs desde..hasta, as the log holds them after a long life.
void llenarLog(TBaseDatos& bd, int desde, int hasta) {
    TTransaccion t(bd);
    TConsulta q(bd, u"insert into Log (ID, FechaHora, Tipo, Notas) values (?, ?, 1, ?)"_s);
    const QDateTime fecha = QDateTime::currentDateTime();
    const QString notas =
        u"Iniciando sesión. IDCliente: 1234, Nombre: Cliente, Estado: 1, HoraInicio: "
        "01/03/2024 10:00:00, HoraFin: , TipoAsignacion: 3, Edad: 18."_s;
    for (int i = desde; i <= hasta; ++i) {
        q.Parametro(1, i).Parametro(2, fecha).Parametro(3, notas);
        q.Ejecutar();
        q.Reiniciar();
    }
    t.Confirmar();
}

// A terminal database whose log holds filas rows, in its own folder.
struct Terminal {
    QTemporaryDir dir{carpetaBase() + u"/bench_bd-XXXXXX"_s};
    QString ruta = dir.filePath(u"QVTerminales"_s);
    std::unique_ptr<TBaseDatos> bd;

    Terminal(bool cifrada, int filas) {
        OpcionesBaseDatosInicial o;
        o.clave = clave(cifrada);
        CrearBaseDatosInicial(ruta, o);
        bd = std::make_unique<TBaseDatos>(ruta, o.clave);
        bd->Conectar();
        llenarLog(*bd, 1, filas);
    }
};

void BM_Abrir(benchmark::State& state) {
    const bool cifrada = state.range(0) != 0;
    Terminal t(cifrada, kFilasLog);
    t.bd->Desconectar();
    QElapsedTimer reloj;
    for (auto _ : state) {
        reloj.start();
        TBaseDatos bd(t.ruta, clave(cifrada));
        bd.Conectar();
        tiemposAbrir[cifrada].push_back(ms(reloj));
        state.PauseTiming();
        bd.Desconectar();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Abrir)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EntradaLog(benchmark::State& state) {
    const bool cifrada = state.range(0) != 0;
    Terminal t(cifrada, kFilasLog + 1);
    TBDLog log(*t.bd);
    QElapsedTimer reloj;
    for (auto _ : state) {
        reloj.start();
        log.RegistrarInicio();
        tiemposEntrada[cifrada].push_back(ms(reloj));
        state.PauseTiming();
        // Back to 50001 rows: the pruned block returns below the oldest row.
        TConsulta q(*t.bd, u"select min(ID) as Menor, count(*) as Cuenta from Log"_s);
        q.Siguiente();
        const int menor = int(q.Entero(u"Menor"_s));
        const int faltan = kFilasLog + 1 - int(q.Entero(u"Cuenta"_s));
        if (faltan > 0)
            llenarLog(*t.bd, menor - faltan, menor - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EntradaLog)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Setter(benchmark::State& state) {
    const bool cifrada = state.range(0) != 0;
    Terminal t(cifrada, kFilasLog);
    TBDEstadoConexion estado(*t.bd);
    estado.LimpiarYGuardar();
    qint32 minutos = 0;
    QElapsedTimer reloj;
    for (auto _ : state) {
        reloj.start();
        estado.SetTiempoUsado(++minutos);
        tiemposSetter[cifrada].push_back(ms(reloj));
    }
}
BENCHMARK(BM_Setter)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using bench::InformarRazon;
    using bench::Mediana;
    using bench::Meta;
    InformarRazon("abrir con compactación, cifrada / sin cifrar", Mediana(tiemposAbrir[1]), Mediana(tiemposAbrir[0]),
                  1.5, Meta::ComoMucho);
    InformarRazon("entrada del log, cifrada / sin cifrar", Mediana(tiemposEntrada[1]), Mediana(tiemposEntrada[0]), 1.2,
                  Meta::ComoMucho);
    const double setter = Mediana(tiemposSetter[1]);
    if (setter > 0)
        std::printf("setter cifrado: mediana %.2f ms (meta < 2 ms) -> %s\n", setter, setter < 2 ? "cumple" : "NO CUMPLE");
    return 0;
}
