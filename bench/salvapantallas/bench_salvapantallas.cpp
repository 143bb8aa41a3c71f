// The screen saver and the news, in-process, offscreen, on the simulated
// platform: the time from the idle time being reached to the advertising
// window's first painted frame (goal < 200 ms); the processor time a locked
// terminal spends while the saver is on show (goal < 2 % of one core); the
// reading of a 1 MB news feed (goal < 50 ms).
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UNoticias.h"
#include "aplicacion/USalvapantallas.h"
#include "comun/TerminalPrueba.h"
#include "entorno/UAplicacionBase.h"
#include "platform/simulada/PlataformaSimulada.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmBloqueo.h"
#include "screens/UfrmPublicidad.h"
#include "skins/EntornoSkinAplicacion.h"
#include "skins/USkin.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <ctime>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// The advertising windows the saver asks for, real ones.
class FabricaPublicidad : public FabricaFalsa {
public:
    // Filled in by Mundo before the saver can ask for a window; each window is built with this
    // environment and with sustituto as the picture it is given.
    EntornoVentanas entorno;
    QString sustituto;
    // A QPointer clears itself when the window is destroyed, so the benchmarks can poll it to tell
    // whether a window exists right now.
    QPointer<TfrmPublicidad> ultima;
    VentanaPublicidad* CrearPublicidad(int tipo, int minutos, const QString& ruta) override {
        ultima =
            TfrmBase::Crear<TfrmPublicidad>(entorno, tipo, minutos, ruta, TfrmPublicidad::Opciones{false, sustituto});
        return ultima.data();
    }
};

// Counts the Paint events of the objects it is installed on, and returns false so that each event
// still reaches its window.
class Pintadas : public QObject {
public:
    int cuenta = 0;
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::Paint)
            ++cuenta;
        return false;
    }
};

OpcionesTerminal soloAplicacion() {
    OpcionesTerminal o;
    o.arrancar = false;
    o.soloAplicacion = true;
    return o;
}

// Members are built in order and destroyed in reverse, so the saver goes before the factory and
// the terminal it was built over.
struct Mundo {
    TerminalPrueba t{soloAplicacion()};
    TdmIconos iconos;
    FabricaPublicidad fabrica;
    std::unique_ptr<TSalvapantallas> sp;
    Mundo() {
        t.base->fijarGeometria(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 738));
        fabrica.entorno = {t.base.get(), &iconos};
        const QString imagen = t.carpeta.archivo(u"anuncio.png"_s);
        QImage img(800, 600, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        img.save(imagen);
        fabrica.sustituto = imagen;
        sp = std::make_unique<TSalvapantallas>(*t.base, &fabrica);
        // When the idle watcher fires, the saver is shown at once with the same 3 and 1 the
        // benchmarks pass to PrepararSalvapantallas.
        sp->alInactivo = [this] {
            sp->MostrarSalvapantallas(3, 1, QString());
            return true;
        };
    }
    // The cast holds only because the terminal runs on the simulated platform.
    PantallaSimulada& pantalla() { return static_cast<PlataformaSimulada&>(*t.plataforma).pantallaSimulada(); }
};

// Processor time of the whole process, all threads: 2 s and 250000000 ns give 2.25.
double segundosProceso() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Idle 50 ms short of the limit when the watcher starts: the time counted
// is from the limit to the first painted frame of the advertising window.
void BM_PrimerFotograma(benchmark::State& estado) {
    // Idle is set to 59950 ms, so the 60000 ms limit falls 50 ms after the clock starts; an
    // elapsed 180 ms is counted as 130 ms past the limit.
    constexpr qint64 kAntes = 50;
    Mundo m;
    double total = 0;
    for (auto _ : estado) {
        Pintadas pintadas;
        QElapsedTimer reloj;
        m.pantalla().fijarInactivo(60000 - kAntes);
        reloj.start();
        m.sp->PrepararSalvapantallas(3, 1);
        // Events are pumped at most 1 ms at a time until a window exists, giving up after 2 s.
        while (!m.fabrica.ultima && reloj.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (m.fabrica.ultima) {
            m.fabrica.ultima->installEventFilter(&pintadas);
            QCoreApplication::processEvents();
            // Offscreen, the first paint may wait for an expose that never comes.
            if (pintadas.cuenta == 0)
                m.fabrica.ultima->repaint();
        }
        // Read before timing pauses, so the closing and restoring below never count.
        const qint64 ms = reloj.elapsed() - kAntes;
        estado.PauseTiming();
        total += double(ms);
        if (!m.fabrica.ultima || pintadas.cuenta == 0)
            estado.SkipWithError("the saver did not show");
        else
            m.fabrica.ultima->CerrarPublicidad();
        // Runs the deletions that are still waiting, so the next round starts without the old
        // window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m.sp->RestaurarTiempoEspera();
        estado.ResumeTiming();
    }
    // kAvgIterations divides the sum by the rounds: ten rounds summing 1300 ms report 130 ms.
    estado.counters["tras_el_limite_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PrimerFotograma)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Five seconds of a locked terminal whose saver is on show: the lock
// screen (default skin, its watchdog), the advertising window's timers and
// the idle watcher.
void BM_SalvapantallasEnReposo(benchmark::State& estado) {
    Mundo m;
    TContexto& c = *m.t.c;
    // The skin is set in the context before the lock screen is created.
    c.entornoSkin = std::make_unique<TEntornoSkinAplicacion>(*m.t.base, &m.t.mensajes);
    c.skin = CrearSkin(*c.entornoSkin, QString());
    c.skin->Cargar();
    std::unique_ptr<TfrmBloqueo> bloqueo(TfrmBase::Crear<TfrmBloqueo>(m.fabrica.entorno, *c.aplicacion));
    bloqueo->show();
    QCoreApplication::processEvents();
    // Idle already at the limit, so one pass of events after preparing should bring up the window.
    m.pantalla().fijarInactivo(60000);
    m.sp->PrepararSalvapantallas(3, 1);
    QCoreApplication::processEvents();
    if (!m.fabrica.ultima) {
        estado.SkipWithError("the saver did not show");
        return;
    }
    for (auto _ : estado) {
        const double cpu0 = segundosProceso();
        QElapsedTimer reloj;
        reloj.start();
        QEventLoop bucle;
        QTimer::singleShot(5000, &bucle, &QEventLoop::quit);
        bucle.exec();
        const double cpu = segundosProceso() - cpu0;
        // Processor seconds over wall seconds: 0.05 s over 5.0 s gives 1 %.
        estado.counters["cpu_porcentaje"] = 100.0 * cpu / (double(reloj.elapsed()) / 1000.0);
    }
    // A null pointer here means the window was destroyed during the five seconds.
    if (!m.fabrica.ultima)
        estado.SkipWithError("the saver closed by itself");
    // The lock screen's watchdog stops and the screen goes before the skin and its environment are
    // freed, the reverse of their creation.
    bloqueo->PararVigilancia();
    bloqueo.reset();
    c.skin.reset();
    c.entornoSkin.reset();
}
BENCHMARK(BM_SalvapantallasEnReposo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

QByteArray feedDeUnMega() {
    QByteArray r = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Blog</title>";
    // Items are added until the text reaches 1 << 20 = 1048576 bytes, so the feed ends a little
    // past one megabyte; items whose number is a multiple of 3 get the category torneos and the
    // others juegos.
    for (int i = 0; r.size() < (1 << 20); ++i)
        r += "<item><title>Noticia " + QByteArray::number(i) + " del torneo de la semana</title><link>http://blog/n" +
             QByteArray::number(i) +
             "</link><pubDate>Tue, 03 Jun 2025 10:00:00 +0000</pubDate><category>varios</category><category>" +
             (i % 3 ? "juegos" : "torneos") +
             "</category><description>Un texto de relleno que ocupa lo que "
             "ocupa un resumen corto de una noticia del blog.</description></item>";
    return r + "</channel></rss>";
}

void BM_LeerFeed1MB(benchmark::State& estado) {
    const QByteArray feed = feedDeUnMega();
    qsizetype items = 0;
    for (auto _ : estado) {
        bool ok = false;
        // Only the last round's count is kept, for the counter below.
        items = TNoticias::leerFeed(feed, &ok).size();
        benchmark::DoNotOptimize(items);
        if (!ok)
            estado.SkipWithError("the feed did not read");
    }
    estado.counters["items"] = double(items);
    // Iterations times the feed's size, so the report shows bytes read per second.
    estado.SetBytesProcessed(qint64(estado.iterations()) * feed.size());
}
BENCHMARK(BM_LeerFeed1MB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, which is when the platform plugin is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
