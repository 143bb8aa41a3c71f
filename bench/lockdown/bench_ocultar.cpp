// Hiding two levels of a disk of 10 000 entries (100 folders of 99 files at
// its root) and unhiding them again, with events pumped as the wait window
// needs them. Goal: hiding under 1 s.
#include "entorno/ServiciosVentanas.h"
#include "lockdown/URestriccionOcultar.h"
#include "lockdown/Unidades.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

constexpr int kCarpetas = 100;
constexpr int kArchivosPorCarpeta = 99;

class EsperaMuda : public Espera {
public:
    void Mostrar(int, int, bool, int) override {}
    void Avanzar(const QString&) override {}
    void CambiarTexto(const QString&) override {}
    void AnadirTexto(const QString&) override {}
    void AvanzarDetalle(const QString&, const QString&) override {}
    void AsignarFondoSplash(const QImage&) override {}
    void Cerrar() override {}
    bool Abierta() const override { return true; }
};

struct Disco {
    Disco() {
        for (int c = 0; c < kCarpetas; ++c) {
            const QString carpeta = dir.filePath(u"carpeta%1"_s.arg(c));
            QDir().mkpath(carpeta);
            for (int a = 0; a < kArchivosPorCarpeta; ++a) {
                QFile f(carpeta + u"/archivo%1.txt"_s.arg(a));
                (void)f.open(QIODevice::WriteOnly);
            }
        }
    }
    QTemporaryDir dir;
    QTemporaryDir programa;
};

// Times one direction; the other runs untimed between rounds so that every
// round starts from the same disk. ocultar = 1 times hiding, 0 unhiding.
void BM_Ocultar(benchmark::State& estado) {
    const bool ocultar = estado.range(0) != 0;
    Disco disco;
    TUnidades unidades({{u'D', disco.dir.path()}});
    TRestriccionOcultar motor(unidades, disco.programa.filePath(u"Ocultos.lst"_s),
                              [] { QCoreApplication::processEvents(); });
    EsperaMuda espera;
    const quint32 d = quint32(1) << 4;
    for (auto _ : estado) {
        if (!ocultar) {
            estado.PauseTiming();
            motor.OcultarUnidades(true, d, espera, {}, {});
            estado.ResumeTiming();
        }
        motor.OcultarUnidades(ocultar, d, espera, {}, {});
        if (ocultar) {
            estado.PauseTiming();
            motor.OcultarUnidades(false, d, espera, {}, {});
            estado.ResumeTiming();
        }
    }
    estado.counters["entradas"] = kCarpetas * (kArchivosPorCarpeta + 1);
}
BENCHMARK(BM_Ocultar)->ArgName("ocultar")->Arg(1)->Arg(0)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
