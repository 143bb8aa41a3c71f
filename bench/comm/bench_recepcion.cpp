// Receiving a 200 MB file over loopback with the reception window shown
// (offscreen) and its progress updated, against a plain copy of the same
// bytes from a socket to a disk file by a Qt server on the same event loop,
// measured in the same run. The sender is the same in both: a thread that
// writes the file from the page cache. The two run in turns. Goal: the
// reception at 90 % or more of the plain copy's throughput, printed as the
// last line.
//
//   bench_recepcion [--benchmark_repetitions=...]
#include "comm/EmisorArchivos.h"
#include "comm/RecepcionArchivos.h"
#include "screens/UfrmRecibirArchivos.h"

#include "InformeRazon.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

constexpr qint64 kTamano = 200LL * 1024 * 1024;
constexpr int kEspera = 120000;

QTemporaryDir* carpeta = nullptr;
QString origen;
std::vector<double> tiemposPlana, tiemposRecepcion;

void prepararOrigen() {
    origen = carpeta->filePath(u"origen.bin"_s);
    QFile f(origen);
    f.open(QIODevice::WriteOnly);
    QByteArray bloque(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bloque.size(); ++i)
        bloque[i] = static_cast<char>(i * 131 + 7);
    for (qint64 n = 0; n < kTamano; n += bloque.size())
        f.write(bloque);
}

// The sender's side of both cases.
void enviarDatos(quint16 control, quint16 datos, bool conSenales) {
    QFile f(origen);
    f.open(QIODevice::ReadOnly);
    TEmisorArchivos e;
    if (conSenales) {
        e.Conectar(u"127.0.0.1"_s, control, datos, kEspera);
        e.Inicio(kTamano, u"recibido.bin"_s);
    } else {
        e.ConectarDatos(u"127.0.0.1"_s, datos, kEspera);
    }
    e.DatosDesde(f, kTamano);
    if (conSenales) {
        e.Fin();
        e.EsperarCierre(kEspera);
    } else {
        e.CerrarDatos();
    }
}

// Seconds of one plain copy; negative when it did not arrive whole.
double copiaPlana() {
    {
        QTcpServer servidor;
        servidor.listen(QHostAddress::LocalHost, 0);
        QFile destino(carpeta->filePath(u"plana.bin"_s));
        destino.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
        QEventLoop bucle;
        QTcpSocket* s = nullptr;
        QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
            s = servidor.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, [&] { destino.write(s->readAll()); });
            QObject::connect(s, &QTcpSocket::disconnected, [&] {
                destino.write(s->readAll());
                bucle.quit();
            });
        });
        QElapsedTimer reloj;
        reloj.start();
        std::thread emisor(enviarDatos, 0, servidor.serverPort(), false);
        bucle.exec();
        destino.close();
        const double segundos = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
        emisor.join();
        return QFile(destino.fileName()).size() == kTamano ? segundos : -1;
    }
}

// Seconds of one reception with its window; negative when it failed.
double recepcion() {
    {
        TRecepcionArchivos r;
        r.Titulo = u"Recibiendo archivo..."_s;
        r.Carpeta = carpeta->filePath(u"Temp"_s);
        r.PuertoControl = 0;
        r.PuertoDatos = 0;
        QElapsedTimer reloj;
        reloj.start();
        r.Iniciar();
        std::thread emisor(enviarDatos, r.PuertoControlEscucha(), r.PuertoDatosEscucha(), true);
        const bool ok = TfrmRecibirArchivos::Mostrar(EntornoVentanas{}, r);
        const double segundos = static_cast<double>(reloj.nsecsElapsed()) / 1e9;
        emisor.join();
        return ok ? segundos : -1;
    }
}

// Both in every iteration, in turns of which goes first, so that a machine
// busy with other work weighs on both alike; the iteration's time is the
// reception's.
void BM_RecepcionConVentana(benchmark::State& estado) {
    int iteracion = 0;
    for (auto _ : estado) {
        double plana = 0, conVentana = 0;
        if (iteracion++ % 2 == 0) {
            plana = copiaPlana();
            conVentana = recepcion();
        } else {
            conVentana = recepcion();
            plana = copiaPlana();
        }
        if (plana < 0 || conVentana < 0) {
            estado.SkipWithError(plana < 0 ? "la copia plana no llegó entera" : "la recepción falló");
            break;
        }
        estado.SetIterationTime(conVentana);
        tiemposPlana.push_back(plana);
        tiemposRecepcion.push_back(conVentana);
    }
    estado.SetBytesProcessed(estado.iterations() * kTamano);
}

BENCHMARK(BM_RecepcionConVentana)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    carpeta = &dir;
    prepararOrigen();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Throughput ratio of the medians: the plain copy's time over the reception's.
    const double plana = bench::Mediana(tiemposPlana), recepcion = bench::Mediana(tiemposRecepcion);
    if (plana > 0 && recepcion > 0)
        std::printf("medianas: recepción %.0f ms, copia plana %.0f ms\n", recepcion * 1000, plana * 1000);
    bench::InformarRazon("recepción / copia plana, caudal", plana, recepcion, 0.9, bench::Meta::ComoMinimo);
    return 0;
}
