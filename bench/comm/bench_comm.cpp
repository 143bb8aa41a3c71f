// Round trip of Comunicar_Estado -> Estado_Terminal on loopback (the database
// write of the terminal number included), against a minimal Qt echo server
// that answers each line with itself, both served by the same event loop as
// the client. Median and 99th percentile of each over the same number of
// requests; the goal is a median within 1.2 times the echo server's, printed
// as the last line. A third
// case, Iniciar_Sesion_Usuario to a free terminal, is answered with the same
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

Cifras medir(benchmark::State& estado, TClienteTerminal& cliente, const QString& orden, const QString& respuesta) {
    std::vector<double> us;
    us.reserve(kPeticiones);
    QElapsedTimer reloj;
    for (auto _ : estado) {
        reloj.start();
        cliente.EnviarLinea(orden);
        const auto l = cliente.EsperarComando(respuesta, 30000);
        const double t = static_cast<double>(reloj.nsecsElapsed()) / 1000.0;
        if (!l) {
            estado.SkipWithError("no answer");
            break;
        }
        estado.SetIterationTime(t / 1e6);
        us.push_back(t);
    }
    std::sort(us.begin(), us.end());
    Cifras c;
    if (!us.empty()) {
        c.mediana = us[us.size() / 2];
        c.p99 = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    }
    estado.counters["mediana_us"] = c.mediana;
    estado.counters["p99_us"] = c.p99;
    return c;
}

Cifras eco;
Cifras comunicar;
constexpr double kMeta = 1.2;

void BM_EcoQt(benchmark::State& estado) {
    Eco servidor;
    TClienteTerminal cliente;
    if (!cliente.Conectar(u"127.0.0.1"_s, servidor.serverPort(), 30000)) {
        estado.SkipWithError("no echo server");
        return;
    }
    eco = medir(estado, cliente, u"Comunicar_Estado|@7|@"_s, u"Comunicar_Estado"_s);
}

void informar(benchmark::State& estado, const char* caso, const Cifras& c) {
    if (eco.mediana <= 0)
        return;
    estado.counters["veces_eco_mediana"] = c.mediana / eco.mediana;
    estado.counters["veces_eco_p99"] = c.p99 / eco.p99;
    std::fprintf(stderr,
                 "%s: mediana %.1f us, p99 %.1f us; eco: mediana %.1f us, p99 %.1f us; "
                 "%.2f veces el eco\n",
                 caso, c.mediana, c.p99, eco.mediana, eco.p99, c.mediana / eco.mediana);
}

Cifras terminal(benchmark::State& estado, const QString& orden, const char* caso) {
    Terminal t;
    TClienteTerminal cliente;
    if (!cliente.Conectar(u"127.0.0.1"_s, static_cast<quint16>(t.puerto), 30000)) {
        estado.SkipWithError("no terminal");
        return {};
    }
    const Cifras c = medir(estado, cliente, orden, u"Estado_Terminal"_s);
    informar(estado, caso, c);
    return c;
}

void BM_ComunicarEstado(benchmark::State& estado) {
    comunicar = terminal(estado, u"Comunicar_Estado|@7|@"_s, "Comunicar_Estado -> Estado_Terminal");
}

void BM_EstadoSinEscritura(benchmark::State& estado) {
    terminal(estado, u"Iniciar_Sesion_Usuario|@"_s, "Iniciar_Sesion_Usuario (libre) -> Estado_Terminal");
}

BENCHMARK(BM_EcoQt)->Iterations(kPeticiones)->UseManualTime()->Unit(benchmark::kMicrosecond);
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
