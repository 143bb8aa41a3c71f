// Speed of the local database, enciphered (argument 1) against the same
// work on a plain file without a key (argument 0), in one run:
//   BM_Abrir       Conectar with its compaction, log table of 50000 rows
//   BM_EntradaLog  one log entry at 50001 rows, so it prunes first
//   BM_Setter      one write-through setter of the session record
// Goals: open < 300 ms, log entry < 5 ms, setter < 2 ms; the ratios to the
// plain file show what the cipher costs. QV_BENCH_DIR chooses the folder
// (default: the current one), which should be on a real disk: the flushes
// are part of what is measured.
#include "db/BaseDatosInicial.h"
#include "db/Consulta.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"
#include "db/UBaseDatos.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

constexpr int kFilasLog = 50000;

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
    for (auto _ : state) {
        TBaseDatos bd(t.ruta, clave(cifrada));
        bd.Conectar();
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
    for (auto _ : state) {
        log.RegistrarInicio();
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
    for (auto _ : state)
        estado.SetTiempoUsado(++minutos);
}
BENCHMARK(BM_Setter)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
