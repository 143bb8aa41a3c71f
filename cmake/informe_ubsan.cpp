// Linked into every program of a build with UndefinedBehaviorSanitizer.
//
// The tests collect the sanitizers' reports in a folder (QV_INFORMES_SANITIZADORES,
// set by cmake/informes_sanitizadores.sh), because the programs that they start
// often write their standard error into a pipe nobody reads. AddressSanitizer
// honours log_path there; GCC's UndefinedBehaviorSanitizer does not when it runs
// beside AddressSanitizer (each runtime keeps its own report file, and the call
// that would set UBSan's goes to AddressSanitizer's copy), so its reports would
// only ever reach standard error.
//
// The runtime calls this hook before it prints a report. Every finding ends the
// program (-fno-sanitize-recover), so pointing standard error at the folder
// from here on loses nothing and puts the whole report, message and stack, there.
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

extern "C" void __ubsan_on_report() {
    const char* carpeta = std::getenv("QV_INFORMES_SANITIZADORES");
    if (!carpeta || !*carpeta)
        return;
    char ruta[4096];
    const int n = std::snprintf(ruta, sizeof ruta, "%s/ubsan.%ld", carpeta, static_cast<long>(getpid()));
    if (n <= 0 || static_cast<size_t>(n) >= sizeof ruta)
        return;
    const int fd = open(ruta, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    dup2(fd, STDERR_FILENO);
    close(fd);
}
