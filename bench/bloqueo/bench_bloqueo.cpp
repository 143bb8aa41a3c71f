// How long another program's window stays over the lock screen: from the
// moment it maps on top (override-redirect, as a notification does, so no
// window manager rule keeps it below) until the lock stands above it again.
// The lock is a real Qt window held by the client's own input service on a
// private Xvfb with openbox that this program starts; without Xvfb it says
// so and measures nothing.
#include "comun/ServidorXPrueba.h"
#include "platform/linux/ConexionX.h"
#include "platform/linux/EntradaX.h"
#include "platform/Entrada.h"
#include "platform/Pantalla.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QWidget>

#include <xcb/xcb.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace qv;
using namespace qv::prueba;

namespace {

ServidorXPrueba* servidor = nullptr;

class Bloqueo : public QWidget {
public:
    explicit Bloqueo(Entrada& e) : entrada_(e) { setWindowFlags(Qt::Window | Qt::FramelessWindowHint); }

protected:
    void showEvent(QShowEvent*) override { entrada_.sostenerBloqueo(winId()); }
    void hideEvent(QHideEvent*) override { entrada_.soltarBloqueo(); }

private:
    Entrada& entrada_;
};

// Whether the lock is above the window among the root's children.
bool encima(xcb_connection_t* c, xcb_window_t raiz, xcb_window_t bloqueo, xcb_window_t otra) {
    auto* t = xcb_query_tree_reply(c, xcb_query_tree(c, raiz), nullptr);
    if (!t)
        return false;
    const xcb_window_t* hijos = xcb_query_tree_children(t);
    int ib = -1, io = -1;
    for (int i = 0; i < xcb_query_tree_children_length(t); ++i) {
        if (hijos[i] == bloqueo)
            ib = i;
        if (hijos[i] == otra)
            io = i;
    }
    std::free(t);
    return ib >= 0 && io >= 0 && ib > io;
}

void BM_BloqueoEncimaTrasMapear(benchmark::State& estado) {
    ConexionX x;  // Qt's connection
    EntradaX entrada(x);
    Bloqueo bloqueo(entrada);
    bloqueo.show();
    ConexionX otro(servidor->pantalla());
    xcb_connection_t* c = otro.conexion();
    const xcb_window_t raiz = otro.raiz();
    QDeadlineTimer listo(kEsperaX);
    while (!entrada.agarrado() && !listo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t valores[] = {0x00ff00, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, raiz, 50, 50, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, valores);
    const uint32_t arriba = XCB_STACK_MODE_ABOVE;
    for (auto _ : estado) {
        xcb_map_window(c, w);
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &arriba);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // it is on top now
        QElapsedTimer reloj;
        reloj.start();
        QDeadlineTimer limite(kEsperaX);
        while (!encima(c, raiz, bloqueo.winId(), w) && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        estado.SetIterationTime(double(reloj.nsecsElapsed()) / 1e9);
        if (limite.hasExpired()) {
            estado.SkipWithError("the lock did not come back on top");
            break;
        }
        xcb_unmap_window(c, w);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        QCoreApplication::processEvents();
    }
    xcb_destroy_window(c, w);
    xcb_flush(c);
}
BENCHMARK(BM_BloqueoEncimaTrasMapear)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    ServidorXPrueba s;
    if (!s.arrancar()) {
        std::fprintf(stderr, "bench_bloqueo: skipped: %s\n", qPrintable(s.motivo));
        return 0;
    }
    servidor = &s;
    // This process only: its windows go to the private display.
    qputenv("DISPLAY", s.pantalla());
    qputenv("QT_QPA_PLATFORM", "xcb");
    {
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    s.parar();
    return 0;
}
