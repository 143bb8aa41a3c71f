// The exec gate's cost, as root, inside a private mount namespace with a
// scratch mount (nothing outside this program is ever held):
//   - 10 000 execs of an allowed program by a made-up cafe account, with the
//     gate watching against none (goal ≤ 1.3 times);
//   - a refused exec, from the call to the refusal (goal < 5 ms, median);
//   - the gate idle: its threads' CPU over 10 s (goal < 0.1 % of one core).
// Usage: bench_puerta [execs]
#include "InformeRazon.h"
#include "guardian/PuertaEjecucion.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace qv::guardian;
using Reloj = std::chrono::steady_clock;

namespace {

constexpr uid_t Cuenta = 64140;

double Segundos(Reloj::time_point desde) { return std::chrono::duration<double>(Reloj::now() - desde).count(); }

// n execs of the program, one after the other, by the account; seconds.
double Ejecuciones(const char* programa, int n) {
    int tubo[2];
    if (pipe(tubo) != 0)
        return -1;
    const pid_t hijo = fork();
    if (hijo == 0) {
        close(tubo[0]);
        if (setresgid(Cuenta, Cuenta, Cuenta) != 0 || setresuid(Cuenta, Cuenta, Cuenta) != 0)
            _exit(1);
        const auto inicio = Reloj::now();
        for (int i = 0; i < n; ++i) {
            const pid_t p = fork();
            if (p == 0) {
                execl(programa, programa, nullptr);
                _exit(126);
            }
            int st = 0;
            waitpid(p, &st, 0);
        }
        const double s = Segundos(inicio);
        [[maybe_unused]] const ssize_t w = write(tubo[1], &s, sizeof s);
        _exit(0);
    }
    close(tubo[1]);
    double s = -1;
    [[maybe_unused]] const ssize_t r = read(tubo[0], &s, sizeof s);
    close(tubo[0]);
    waitpid(hijo, nullptr, 0);
    return s;
}

// Microseconds from execve's call to its refusal, each of n tries.
std::vector<double> Rechazos(const char* programa, int n) {
    std::vector<double> r;
    for (int i = 0; i < n; ++i) {
        int tubo[2];
        if (pipe(tubo) != 0)
            break;
        const pid_t p = fork();
        if (p == 0) {
            close(tubo[0]);
            if (setresgid(Cuenta, Cuenta, Cuenta) != 0 || setresuid(Cuenta, Cuenta, Cuenta) != 0)
                _exit(1);
            const auto inicio = Reloj::now();
            execl(programa, programa, nullptr);
            const double us = Segundos(inicio) * 1e6;
            [[maybe_unused]] const ssize_t w = write(tubo[1], &us, sizeof us);
            _exit(0);
        }
        close(tubo[1]);
        double us = -1;
        if (read(tubo[0], &us, sizeof us) == sizeof us)
            r.push_back(us);
        close(tubo[0]);
        waitpid(p, nullptr, 0);
    }
    return r;
}

double CpuProceso() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (geteuid() != 0) {
        std::fprintf(stderr, "bench_puerta: necesita root (eventos de permiso de fanotify)\n");
        return 77;
    }
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("qvbench", "/mnt", "tmpfs", 0, "mode=755") != 0) {
        std::perror("bench_puerta: espacio de montajes propio");
        return 1;
    }
    mkdir("/mnt/bin", 0755);
    if (!QFile::copy(QStringLiteral("/bin/true"), QStringLiteral("/mnt/bin/permitido")) ||
        !QFile::copy(QStringLiteral("/bin/true"), QStringLiteral("/mnt/bin/prohibido")))
        return 1;
    chmod("/mnt/bin/permitido", 0755);
    chmod("/mnt/bin/prohibido", 0755);

    // Rounds of n/5 execs without the gate, with it but no rules for the
    // account (the answer alone), and with its rules, interleaved so that a
    // machine whose load changes meanwhile weighs on all three alike.
    Ejecuciones("/mnt/bin/permitido", n / 10);
    ReglasCuenta r;
    r.modo = ModoCuenta::Sesion;
    r.alcance = {Cuenta, Cuenta, {}};
    r.programas = {QStringLiteral("/mnt/bin/permitido")};
    r.inicialesConocidos = true;
    PuertaEjecucion::Opciones o;
    o.montajes = true;
    std::vector<double> sinPuerta, soloRespuesta, conPuerta;
    QString error;
    for (int ronda = 0; ronda < 5; ++ronda) {
        sinPuerta.push_back(Ejecuciones("/mnt/bin/permitido", n / 5));
        PuertaEjecucion puerta(o);
        if (!puerta.Iniciar(&error)) {
            std::fprintf(stderr, "bench_puerta: %s\n", qPrintable(error));
            return 1;
        }
        soloRespuesta.push_back(Ejecuciones("/mnt/bin/permitido", n / 5));
        puerta.Fijar(r);
        conPuerta.push_back(Ejecuciones("/mnt/bin/permitido", n / 5));
    }
    const double sin = qv::bench::Mediana(sinPuerta) * 5, con = qv::bench::Mediana(conPuerta) * 5;
    const double solo = qv::bench::Mediana(soloRespuesta) * 5;

    PuertaEjecucion puerta(o);
    if (!puerta.Iniciar(&error))
        return 1;
    r.programas.clear();
    puerta.Fijar(r);
    const std::vector<double> rechazos = Rechazos("/mnt/bin/prohibido", 200);

    const double cpu0 = CpuProceso();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double ocioso = (CpuProceso() - cpu0) / 10 * 100;

    std::printf("%d ejecuciones permitidas: sin puerta %.3f s, con puerta sin reglas para la cuenta %.3f s, con "
                "puerta %.3f s (%.1f µs más cada una)\n",
                n, sin, solo, con, (con - sin) / n * 1e6);
    std::printf("ejecución rechazada: mediana %.0f µs, peor %.0f µs (%zu intentos)\n", qv::bench::Mediana(rechazos),
                rechazos.empty() ? 0.0 : *std::max_element(rechazos.begin(), rechazos.end()), rechazos.size());
    std::printf("puerta ociosa: %.3f %% de un núcleo\n", ocioso);
    qv::bench::InformarRazon("ejecuciones con puerta frente a sin ella", con, sin, 1.3, qv::bench::Meta::ComoMucho);
    qv::bench::InformarRazon("rechazo frente a 5 ms", qv::bench::Mediana(rechazos), 5000, 1.0,
                             qv::bench::Meta::ComoMucho);
    qv::bench::InformarRazon("puerta ociosa frente a 0,1 % de un núcleo", ocioso, 0.1, 1.0,
                             qv::bench::Meta::ComoMucho);
    return 0;
}
