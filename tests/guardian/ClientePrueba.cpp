// A stand-in for the client in the guardian's tests, with no Qt and no
// sanitizer runtime, so it runs as any made-up account: it says HOLA on the
// guardian's socket (QV_GUARDIAN) and then sends LATIDO until it is killed,
// connecting again whenever the guardian goes away.
// With --hola it only says HOLA, prints the answer and ends: 0 for OK.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool enviar(int s, const std::string& linea) {
    // A guardian that refuses the peer answers and closes at once.
    return send(s, linea.data(), linea.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(linea.size());
}

std::string leerLinea(int s) {
    std::string linea;
    char c;
    while (read(s, &c, 1) == 1 && c != '\n')
        linea += c;
    return linea;
}

int conectar(const char* ruta) {
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un dir{};
    dir.sun_family = AF_UNIX;
    std::strncpy(dir.sun_path, ruta, sizeof dir.sun_path - 1);
    if (s >= 0 && connect(s, reinterpret_cast<const sockaddr*>(&dir), sizeof dir) == 0)
        return s;
    if (s >= 0)
        close(s);
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool soloHola = argc > 1 && std::strcmp(argv[1], "--hola") == 0;
    const char* ruta = std::getenv("QV_GUARDIAN");
    if (!ruta)
        return 2;
    const std::string hola = "HOLA\tversion=prueba\tpid=" + std::to_string(getpid()) + "\n";
    if (soloHola) {
        const int s = conectar(ruta);
        if (s < 0)
            return 2;
        enviar(s, hola);
        const std::string respuesta = leerLinea(s);
        std::printf("%s\n", respuesta.c_str());
        return respuesta == "OK" ? 0 : 1;
    }
    // As the client does: a guardian that restarts is found again.
    while (true) {
        const int s = conectar(ruta);
        if (s >= 0 && enviar(s, hola) && leerLinea(s) == "OK")
            while (enviar(s, "LATIDO\n") && leerLinea(s) == "OK")
                usleep(200 * 1000);
        if (s >= 0)
            close(s);
        usleep(100 * 1000);
    }
}
