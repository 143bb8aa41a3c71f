// Round trip of Comunicar_Estado -> Estado_Terminal on loopback (the database
// write of the terminal number included), against a minimal Qt echo server
// that answers each line with itself, both served by the same event loop as
// the client and asked in turns. Median and 99th percentile of each over the
// same number of requests; the goal is a median within 1.2 times the echo
// server's, printed as the last line. A second case,
// Iniciar_Sesion_Usuario to a free terminal, is answered with the same
// Estado_Terminal and writes nothing: it shows what the link itself costs.
//
//   bench_comm [--benchmark_repetitions=...]
#include "aplicacion/Contexto.h"
#include "aplicacion/UAbrirApp.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "base/Utilidades.h"
#include "comm/ClienteTerminal.h"
#include "comun/TerminalPrueba.h"
#include "db/BaseDatosInicial.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"

#include "InformeRazon.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

constexpr int kPeticiones = 10000;

// A terminal started on the simulated platform, in this process.
struct Terminal : TerminalPrueba {
    const int puerto = opciones.puerto;
};

// The smallest line server Qt makes: every byte received goes straight back.
class Eco : public QTcpServer {
public:
    Eco() {
        listen(QHostAddress::AnyIPv4, 0);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                connect(s, &QTcpSocket::readyRead, s, [s] { s->write(s->readAll()); });
            }
        });
    }
};

struct Cifras {
    double mediana = 0;
    double p99 = 0;
};

Cifras cifras(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    Cifras c;
    if (!us.empty()) {
        c.mediana = us[us.size() / 2];
        c.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
    return c;
}

// Microseconds from sending the line to its answer; negative without one.
double idaYVuelta(TClienteTerminal& cliente, const QString& orden, const QString& respuesta) {
    QElapsedTimer reloj;
    reloj.start();
    cliente.EnviarLinea(orden);
    const auto l = cliente.EsperarComando(respuesta, 30000);
    return l ? static_cast<double>(reloj.nsecsElapsed()) / 1000.0 : -1;
}

Cifras eco;
Cifras comunicar;
constexpr double kMeta = 1.2;

// The echo server and the terminal answer in turns, one request each per
// iteration, so that a machine busy with other work weighs on both alike;
// the iteration's time is the terminal's.
Cifras aTurnos(benchmark::State& estado, const QString& orden, const char* caso) {
    Eco servidor;
    Terminal t;
    TClienteTerminal clienteEco, clienteTerminal;
    if (!clienteEco.Conectar(u"127.0.0.1"_s, servidor.serverPort(), 30000) ||
        !clienteTerminal.Conectar(u"127.0.0.1"_s, static_cast<quint16>(t.puerto), 30000)) {
        estado.SkipWithError("no echo server or terminal");
        return {};
    }
    std::vector<double> usEco, usTerminal;
    usEco.reserve(kPeticiones);
    usTerminal.reserve(kPeticiones);
    int iteracion = 0;
    for (auto _ : estado) {
        double e = 0, r = 0;
        if (iteracion++ % 2 == 0) {
            e = idaYVuelta(clienteEco, orden, orden.section(u'|', 0, 0));
            r = idaYVuelta(clienteTerminal, orden, u"Estado_Terminal"_s);
        } else {
            r = idaYVuelta(clienteTerminal, orden, u"Estado_Terminal"_s);
            e = idaYVuelta(clienteEco, orden, orden.section(u'|', 0, 0));
        }
        if (e < 0 || r < 0) {
            estado.SkipWithError("no answer");
            break;
        }
        estado.SetIterationTime(r / 1e6);
        // The test double of the lock screen records every call; kept, the
        // record would grow by a line per request and weigh on the terminal.
        t.fabrica.registro.clear();
        usEco.push_back(e);
        usTerminal.push_back(r);
    }
    const Cifras ce = cifras(std::move(usEco)), c = cifras(std::move(usTerminal));
    estado.counters["mediana_us"] = c.mediana;
    estado.counters["p99_us"] = c.p99;
    estado.counters["eco_mediana_us"] = ce.mediana;
    if (ce.mediana > 0) {
        estado.counters["veces_eco_mediana"] = c.mediana / ce.mediana;
        std::fprintf(stderr,
                     "%s: mediana %.1f us, p99 %.1f us; eco: mediana %.1f us, p99 %.1f us; "
                     "%.2f veces el eco\n",
                     caso, c.mediana, c.p99, ce.mediana, ce.p99, c.mediana / ce.mediana);
    }
    eco = ce;
    return c;
}

void BM_ComunicarEstado(benchmark::State& estado) {
    comunicar = aTurnos(estado, u"Comunicar_Estado|@7|@"_s, "Comunicar_Estado -> Estado_Terminal");
}

void BM_EstadoSinEscritura(benchmark::State& estado) {
    const Cifras ecoComunicar = eco;
    aTurnos(estado, u"Iniciar_Sesion_Usuario|@"_s, "Iniciar_Sesion_Usuario (libre) -> Estado_Terminal");
    eco = ecoComunicar;
}

BENCHMARK(BM_ComunicarEstado)->Iterations(kPeticiones)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EstadoSinEscritura)->Iterations(kPeticiones)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::InformarRazon("Comunicar_Estado / eco, medianas", comunicar.mediana, eco.mediana, kMeta,
                         bench::Meta::ComoMucho);
    return 0;
}
