// Speed of the two screens a customer meets most: one usage tick of the
// session screen (its database writes included, and the deferred write of
// the current program that the tick hands to the event loop), and the time
// the lock screen takes to appear, new or shown again, painted once.
// Everything runs in-process, offscreen, on the simulated platform over a
// real database in a temporary folder, with the default skin loaded.
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "aplicacion/USesion.h"
#include "base/Utilidades.h"
#include "comun/TerminalPrueba.h"
#include "db/BaseDatosInicial.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmBloqueo.h"
#include "screens/UfrmSeleccion.h"
#include "skins/EntornoSkinAplicacion.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBloqueo.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// A terminal's objects as the program builds them, with fake dialogs, the
// default skin and the icons.
class Terminal : public TerminalPrueba {
public:
    TContexto& c;
    std::unique_ptr<TdmIconos> iconos;

    Terminal() : TerminalPrueba(opciones()), c(*TerminalPrueba::c) {
        base->fijarGeometria(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 738));
        iconos = std::make_unique<TdmIconos>();
        c.entornoSkin = std::make_unique<TEntornoSkinAplicacion>(*base, &mensajes);
        auto skin = CrearSkin(*c.entornoSkin, QString());
        skin->Cargar();
        c.skin = std::move(skin);
    }
    ~Terminal() {
        c.skin.reset();
        c.entornoSkin.reset();
        c.seleccion.reset();
        c.comunicacion.reset();
        QCoreApplication::sendPostedEvents();
        c.aplicacion.reset();
        iconos.reset();
    }
    EntornoVentanas entorno() const { return {base.get(), iconos.get()}; }
    static OpcionesTerminal opciones() {
        OpcionesTerminal o;
        o.arrancar = false;
        o.soloAplicacion = true;
        return o;
    }
    TAplicacion& app() { return *c.aplicacion; }

    // A customer working for 75 minutes, without a time limit.
    void sesion() {
        TBDEstadoConexion& e = app().EstadoConexion();
        e.Lote([&] {
            e.SetIDCliente(12);
            e.SetNombreCliente(u"Ana"_s);
            e.SetEstado(1);
            e.SetEdad(18);
            e.SetHoraInicio(TextoFechaHora(QDateTime::currentDateTime().addSecs(-75 * 60)));
            e.SetTiempoMaximo(0);
            e.SetTipoAsignacion(0);
        });
        app().ForzarEstado(TEstadoAplicacion::eaClienteTrabajando);
    }
};

// Counts the paints of the window it watches: a show that was not painted
// would be measured too cheap.
class Pintadas : public QObject {
public:
    int cuenta = 0;
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint)
            ++cuenta;
        return false;
    }
};

void BM_TickUso(benchmark::State& estado) {
    Terminal t;
    t.sesion();
    TfrmSeleccion* m = TfrmSeleccionBase::Crear<TfrmSeleccion>(t.entorno(), t.app());
    m->SetLiberarAlCerrar(false);
    // The session's screen, freed with the context.
    t.c.seleccion = std::make_unique<TPantallaSeleccionVentana>(m);
    m->show();
    QCoreApplication::processEvents();
    for (auto _ : estado) {
        t.app().Sesion().Tick();
        QCoreApplication::processEvents();  // the deferred write of the current program
    }
    if (m->Tiempo() != u"01h15m"_s)
        estado.SkipWithError("the tick did not count the session's time");
}
BENCHMARK(BM_TickUso)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A new lock screen: created, shown and painted.
void BM_BloqueoNuevo(benchmark::State& estado) {
    Terminal t;
    Pintadas pintadas;
    for (auto _ : estado) {
        std::unique_ptr<TfrmBloqueo> b(TfrmBase::Crear<TfrmBloqueo>(t.entorno(), t.app()));
        b->installEventFilter(&pintadas);
        b->frameSkinBloqueo->installEventFilter(&pintadas);
        const int antes = pintadas.cuenta;
        b->show();
        QCoreApplication::processEvents();
        // Offscreen, the first paint may wait for an expose that never comes.
        if (pintadas.cuenta == antes)
            b->repaint();
        estado.PauseTiming();
        b->PararVigilancia();
        b.reset();
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
    if (pintadas.cuenta < estado.iterations())
        estado.SkipWithError("the lock screen was not painted on every show");
}
BENCHMARK(BM_BloqueoNuevo)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The lock screen shown again at the end of a session: shown and painted.
void BM_BloqueoMostrar(benchmark::State& estado) {
    Terminal t;
    std::unique_ptr<TfrmBloqueo> b(TfrmBase::Crear<TfrmBloqueo>(t.entorno(), t.app()));
    Pintadas pintadas;
    b->installEventFilter(&pintadas);
    b->frameSkinBloqueo->installEventFilter(&pintadas);
    for (auto _ : estado) {
        const int antes = pintadas.cuenta;
        b->show();
        QCoreApplication::processEvents();
        // Offscreen, the first paint may wait for an expose that never comes.
        if (pintadas.cuenta == antes)
            b->repaint();
        estado.PauseTiming();
        b->Ocultar();
        QCoreApplication::processEvents();
        estado.ResumeTiming();
    }
    b->PararVigilancia();
    if (pintadas.cuenta < estado.iterations())
        estado.SkipWithError("the lock screen was not painted on every show");
}
BENCHMARK(BM_BloqueoMostrar)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
