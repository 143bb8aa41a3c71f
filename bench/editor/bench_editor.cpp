// What the administrator waits for when the editor starts with a skin: the
// main window opens the default package (unpacked into Temp, skin.ini and
// its pictures read) and the preview shows each of the three screens,
// painted. Offscreen, simulated platform, a 1024x768 screen.
#include "editor/UfrmEditor.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "skins/EntornoSkinAplicacion.h"
#include "skins/URecursos.h"
#include "skins/UframeSkinPreview.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

void BM_AbrirYPrevisualizar(benchmark::State& estado) {
    QTemporaryDir dir;
    auto plataforma = crearPlataforma(dir.path());
    TAplicacionBase base(*plataforma, dir.filePath(u"qveditor"_s));
    base.fijarGeometria(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 738));
    TEntornoSkinAplicacion entornoSkin(base, nullptr);
    const QString paquete = base.CarpetaSkins() + u"/SkinDefault.res"_s;
    TRecursos::CrearSkinDefault(paquete);
    for (auto _ : estado) {
        std::unique_ptr<TfrmEditor> e(
            TfrmBase::Crear<TfrmEditor>(EntornoVentanas{&base, nullptr}, entornoSkin, paquete));
        e->SetLiberarAlCerrar(false);
        e->show();
        for (QRadioButton* rb :
             {e->frameSkinPreview->rbCarga(), e->frameSkinPreview->rbBloqueo(), e->frameSkinPreview->rbSeleccion()}) {
            rb->click();
            benchmark::DoNotOptimize(e->frameSkinPreview->grab());
        }
        QCoreApplication::processEvents();
        // Closing is not what the administrator waits for at start.
        estado.PauseTiming();
        e.reset();
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_AbrirYPrevisualizar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The file dialogs keep their state in Qt's own settings file: a
    // scratch one, not the user's.
    QTemporaryDir configuracion;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuracion.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QV_PLATAFORMA", "simulada");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
