// Startup cost of the skin: Cargar of an existing SkinDefault.res (unpack
// into Temp, read skin.ini and its pictures), applying it to the two frames,
// and all of it together with the first rendering of both frames.
#include "skins/AplicarSkin.h"
#include "skins/URecursos.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBloqueo.h"
#include "skins/UframeSkinSeleccion.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

struct Programa {
    QTemporaryDir dir;
    TEntornoSkinFijo entorno{dir.path()};
    QString paquete;
    Programa() {
        paquete = entorno.CarpetaSkins() + u"/SkinDefault.res"_s;
        TRecursos::CrearSkinDefault(paquete);
    }
};

void BM_Cargar(benchmark::State& estado) {
    Programa p;
    for (auto _ : estado) {
        TSkinRecursos skin(p.entorno, p.paquete);
        skin.Cargar();
        benchmark::DoNotOptimize(skin.descripcion().objetos().size());
    }
}
BENCHMARK(BM_Cargar)->Unit(benchmark::kMillisecond);

void BM_Aplicar(benchmark::State& estado) {
    Programa p;
    TSkinRecursos skin(p.entorno, p.paquete);
    skin.Cargar();
    TframeSkinBloqueo bloqueo;
    TframeSkinSeleccion menu;
    for (auto _ : estado) {
        AplicarSkin(skin, bloqueo);
        AplicarSkin(skin, menu);
    }
}
BENCHMARK(BM_Aplicar)->Unit(benchmark::kMillisecond);

// What the startup pays once: load, apply to both frames, paint them.
void BM_ArranqueCompleto(benchmark::State& estado) {
    Programa p;
    for (auto _ : estado) {
        TSkinRecursos skin(p.entorno, p.paquete);
        skin.Cargar();
        TframeSkinBloqueo bloqueo;
        TframeSkinSeleccion menu;
        AplicarSkin(skin, bloqueo);
        AplicarSkin(skin, menu);
        benchmark::DoNotOptimize(bloqueo.grab());
        benchmark::DoNotOptimize(menu.grab());
    }
}
BENCHMARK(BM_ArranqueCompleto)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
