// Speed of the local database, enciphered, against the same work on a plain
// file without a key, in one run:
//   BM_Abrir       Conectar after a clean close, log table of 50000 rows
//                  and no free pages (nothing to compact)
//   BM_AbrirCompactando  the same after 2001 rows were pruned, so the
//                  open compacts the file
//   BM_EntradaLog  one log entry at 50001 rows, so it prunes first
//   BM_Setter      one write-through setter of the session record
// Each iteration runs both cases, in turns; the times shown are the
// enciphered ones. Both opens are timed as at a start: the keys a process
// keeps once derived are forgotten before each. Goals, as ratios of the medians to the plain file's in
// the same run (the last lines printed): either open at most 1.5 times,
// log entry at most 1.2 times; the setter under 2 ms. QV_BENCH_DIR chooses the folder
// (default: the current one), which should be on a real disk: the flushes
// are part of what is measured.
#include "db/BaseDatosInicial.h"
#include "db/ClavesDerivadas.h"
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
std::vector<double> tiemposAbrir[2], tiemposCompactar[2], tiemposEntrada[2], tiemposSetter[2];

double ms(const QElapsedTimer& reloj) { return static_cast<double>(reloj.nsecsElapsed()) / 1e6; }

// Milliseconds of bd's Conectar as at a start, without the keys this
// process derived before; kept in tiempos.
double conectarAlArrancar(TBaseDatos& bd, std::vector<double>& tiempos) {
    TClavesDerivadas::Olvidar();
    QElapsedTimer reloj;
    reloj.start();
    bd.Conectar();
    tiempos.push_back(ms(reloj));
    return tiempos.back();
}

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

// Both cases in every iteration, in turns of which goes first, so that a
// machine busy with other work weighs on both alike; the iteration's time
// is the enciphered one.
template <typename Caso>
void aTurnos(benchmark::State& state, int iteracion, Caso caso) {
    double t[2] = {};
    const bool primeroCifrada = iteracion % 2 == 0;
    for (const bool cifrada : {primeroCifrada, !primeroCifrada})
        t[cifrada] = caso(cifrada);
    state.SetIterationTime(t[1] / 1e3);
}

void BM_Abrir(benchmark::State& state) {
    Terminal terminales[2] = {Terminal(false, kFilasLog), Terminal(true, kFilasLog)};
    for (Terminal& t : terminales)
        t.bd->Desconectar();
    int iteracion = 0;
    for (auto _ : state) {
        aTurnos(state, iteracion++, [&](bool cifrada) {
            TBaseDatos bd(terminales[cifrada].ruta, clave(cifrada));
            const double t = conectarAlArrancar(bd, tiemposAbrir[cifrada]);
            bd.Desconectar();
            return t;
        });
    }
}
BENCHMARK(BM_Abrir)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The open after a run that pruned the log: its freed pages make the open
// rebuild the file.
void BM_AbrirCompactando(benchmark::State& state) {
    Terminal terminales[2] = {Terminal(false, kFilasLog), Terminal(true, kFilasLog)};
    int desde[2] = {1, 1};
    auto podar = [&](bool cifrada) {
        Terminal& t = terminales[cifrada];
        if (!t.bd->Conectado())
            t.bd->Conectar();
        llenarLog(*t.bd, desde[cifrada] + kFilasLog, desde[cifrada] + kFilasLog + 2000);
        EjecutarSQL(t.bd->conexion(), u"delete from Log where ID between %1 and %2"_s.arg(desde[cifrada]).arg(
                                           desde[cifrada] + 2000));
        desde[cifrada] += 2001;
        t.bd->Desconectar();
    };
    podar(false);
    podar(true);
    int iteracion = 0;
    for (auto _ : state) {
        aTurnos(state, iteracion++, [&](bool cifrada) {
            const double t = conectarAlArrancar(*terminales[cifrada].bd, tiemposCompactar[cifrada]);
            podar(cifrada);
            return t;
        });
    }
}
BENCHMARK(BM_AbrirCompactando)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EntradaLog(benchmark::State& state) {
    Terminal terminales[2] = {Terminal(false, kFilasLog + 1), Terminal(true, kFilasLog + 1)};
    TBDLog logs[2] = {TBDLog(*terminales[0].bd), TBDLog(*terminales[1].bd)};
    int iteracion = 0;
    for (auto _ : state) {
        aTurnos(state, iteracion++, [&](bool cifrada) {
            Terminal& t = terminales[cifrada];
            QElapsedTimer reloj;
            reloj.start();
            logs[cifrada].RegistrarInicio();
            const double ms_ = ms(reloj);
            tiemposEntrada[cifrada].push_back(ms_);
            // Back to 50001 rows: the pruned block returns below the oldest row.
            TConsulta q(*t.bd, u"select min(ID) as Menor, count(*) as Cuenta from Log"_s);
            q.Siguiente();
            const int menor = int(q.Entero(u"Menor"_s));
            const int faltan = kFilasLog + 1 - int(q.Entero(u"Cuenta"_s));
            if (faltan > 0)
                llenarLog(*t.bd, menor - faltan, menor - 1);
            return ms_;
        });
    }
}
BENCHMARK(BM_EntradaLog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_Setter(benchmark::State& state) {
    Terminal terminales[2] = {Terminal(false, kFilasLog), Terminal(true, kFilasLog)};
    std::unique_ptr<TBDEstadoConexion> estados[2];
    for (int i = 0; i < 2; ++i) {
        estados[i] = std::make_unique<TBDEstadoConexion>(*terminales[i].bd);
        estados[i]->LimpiarYGuardar();
    }
    qint32 minutos = 0;
    int iteracion = 0;
    for (auto _ : state) {
        ++minutos;
        aTurnos(state, iteracion++, [&](bool cifrada) {
            QElapsedTimer reloj;
            reloj.start();
            estados[cifrada]->SetTiempoUsado(minutos);
            const double t = ms(reloj);
            tiemposSetter[cifrada].push_back(t);
            return t;
        });
    }
}
BENCHMARK(BM_Setter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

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
    InformarRazon("abrir tras un cierre limpio, cifrada / sin cifrar", Mediana(tiemposAbrir[1]),
                  Mediana(tiemposAbrir[0]), 1.5, Meta::ComoMucho);
    InformarRazon("abrir con compactación, cifrada / sin cifrar", Mediana(tiemposCompactar[1]),
                  Mediana(tiemposCompactar[0]), 1.5, Meta::ComoMucho);
    InformarRazon("entrada del log, cifrada / sin cifrar", Mediana(tiemposEntrada[1]), Mediana(tiemposEntrada[0]), 1.2,
                  Meta::ComoMucho);
    const double setter = Mediana(tiemposSetter[1]);
    if (setter > 0)
        std::printf("setter cifrado: mediana %.2f ms (meta < 2 ms) -> %s\n", setter, setter < 2 ? "cumple" : "NO CUMPLE");
    return 0;
}
