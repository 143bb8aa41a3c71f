// qvguardian: the root service that keeps each prepared account's client
// running and locked; with --sesion, the launcher that announces a login
// session to it.
#include "base/ProtocoloGuardian.h"
#include "guardian/AnfitrionLinux.h"
#include "guardian/AvisoSesion.h"
#include "guardian/Capacidades.h"
#include "guardian/Diario.h"
#include "guardian/ServidorGuardian.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTextStream>

#include <linux/capability.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// This is a self-pipe: the signal handler writes to end 1 and a notifier in the event loop reads
// end 0. Both stay -1 until socketpair runs in main.
int tuboSenales[2] = {-1, -1};

// Only write is called, which is async-signal-safe. The byte sent is the signal number, and the
// event loop logs it and quits. A failed write is ignored.
void alRecibirSenal(int s) {
    const char c = static_cast<char>(s);
    [[maybe_unused]] const ssize_t n = write(tuboSenales[1], &c, 1);
}

// Returns true and leaves destino at its default when the option is absent. Text that is not an
// integer, or a negative value, prints a message and returns false: "--silencio=abc" and
// "--silencio=-5" are rejected, "--silencio=0" is accepted.
bool milisegundos(const QCommandLineParser& p, const QString& nombre, qint64& destino) {
    if (!p.isSet(nombre))
        return true;
    bool bien = false;
    const qint64 v = p.value(nombre).toLongLong(&bien);
    if (!bien || v < 0) {
        QTextStream(stderr) << u"El valor de --%1 no es un número válido: %2\n"_s.arg(nombre, p.value(nombre));
        return false;
    }
    destino = v;
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"qvguardian"_s);
    QCoreApplication::setApplicationVersion(u"5.0.0.0"_s);
    QCommandLineParser p;
    p.setApplicationDescription(u"Mantiene el cliente de cada cuenta preparada en marcha y bloqueado."_s);
    p.addHelpOption();
    p.addVersionOption();
    p.addOption({u"sesion"_s, u"Anuncia al guardián la sesión gráfica de este proceso y termina."_s});
    p.addOption({u"socket"_s, u"Socket del guardián."_s, u"ruta"_s,
                 QString::fromLatin1(qv::guardian::RutaSocketPredeterminada)});
    p.addOption({u"cuentas"_s, u"Archivo de cuentas preparadas, una por línea."_s, u"archivo"_s,
                 QString::fromLatin1(qv::guardian::Cuentas::ArchivoPredeterminado)});
    p.addOption({u"carpetas"_s, u"Carpeta con la carpeta del programa de cada cuenta."_s, u"carpeta"_s,
                 QString::fromLatin1(qv::guardian::Cuentas::CarpetasPredeterminadas)});
    p.addOption({u"estado"_s, u"Carpeta donde se guardan las sesiones."_s, u"carpeta"_s, u"/run/qvcyber"_s});
    p.addOption({u"grupo"_s, u"Grupo con el que corren los clientes."_s, u"grupo"_s, u"qvcyber-cliente"_s});
    p.addOption({u"x11"_s, u"Carpeta de los sockets de X."_s, u"carpeta"_s, u"/tmp/.X11-unix"_s});
    p.addOption({u"entorno"_s, u"Variable añadida al entorno de los clientes (repetible)."_s, u"K=V"_s});
    p.addOption({u"silencio"_s, u"Milisegundos sin latido tras los que se mata al cliente."_s, u"ms"_s});
    p.addOption({u"gracia"_s, u"Milisegundos sin cliente antes de arrancar otro."_s, u"ms"_s});
    p.addOption({u"arranque"_s, u"Milisegundos que tiene un cliente nuevo para saludar."_s, u"ms"_s});
    p.addOption({u"fallos"_s, u"Arranques fallidos seguidos que cierran la sesión."_s, u"n"_s});
    p.addOption(
        {u"espera-inicial"_s, u"Milisegundos para que los clientes vuelvan tras arrancar el guardián."_s, u"ms"_s});
    p.addOption({u"sin-puerta"_s, u"No vigila las ejecuciones de las cuentas."_s});
    p.addOption({u"montajes"_s,
                 u"Vigila cada montaje de este espacio de nombres en lugar de cada sistema de archivos."_s});
    p.addOption({u"limite-puerta"_s, u"Milisegundos para decidir una ejecución de una cuenta."_s, u"ms"_s});
    p.addOption({u"cgrupos"_s, u"Grupo de control (cgroup v2) donde van los contenedores de sesión."_s, u"carpeta"_s});
    p.addOption({u"terminar-sesion"_s, u"Orden que termina una sesión; se le añade su id."_s, u"orden"_s,
                 u"loginctl terminate-session"_s});
    p.process(app);

    // This branch runs before the root check, so the launcher works as the session's own user; it
    // announces the session and exits without starting the service.
    if (p.isSet(u"sesion"_s)) {
        QString error;
        if (!qv::guardian::AvisarSesion(p.value(u"socket"_s), &error)) {
            QTextStream(stderr) << u"qvguardian --sesion: %1\n"_s.arg(error);
            return 1;
        }
        return 0;
    }

    if (geteuid() != 0) {
        QTextStream(stderr) << u"qvguardian es un servicio del sistema y debe ejecutarse como root "
                               u"(para anunciar una sesión: qvguardian --sesion).\n"_s;
        return 1;
    }

    qv::guardian::OpcionesGuardian o;
    o.socket = p.value(u"socket"_s);
    o.cuentas = p.value(u"cuentas"_s);
    o.carpetas = p.value(u"carpetas"_s);
    o.grupo = p.value(u"grupo"_s);
    o.supervisor.estado = p.value(u"estado"_s);
    // fallos goes through a qint64 so it can use the same non-negative check as the millisecond
    // options. It is then clamped to at least 1, so "--fallos=0" becomes 1.
    qint64 fallos = o.supervisor.fallos;
    // Bad option values end with exit code 2; failures at run time and permission failures use 1.
    if (!milisegundos(p, u"silencio"_s, o.supervisor.silencioMs) ||
        !milisegundos(p, u"gracia"_s, o.supervisor.graciaMs) ||
        !milisegundos(p, u"arranque"_s, o.supervisor.arranqueMs) || !milisegundos(p, u"fallos"_s, fallos) ||
        !milisegundos(p, u"espera-inicial"_s, o.supervisor.esperaInicialMs) ||
        !milisegundos(p, u"limite-puerta"_s, o.opcionesPuerta.limiteMs))
        return 2;
    o.supervisor.fallos = static_cast<int>(qMax<qint64>(1, fallos));
    o.puerta = !p.isSet(u"sin-puerta"_s);
    o.opcionesPuerta.montajes = p.isSet(u"montajes"_s);
    o.cgrupos = p.value(u"cgrupos"_s);
    // Each --entorno value needs '=' after at least one character: "A=1" passes, while "=1" and
    // "A" stop the program with code 2.
    for (const QString& e : p.values(u"entorno"_s)) {
        if (e.indexOf(u'=') <= 0) {
            QTextStream(stderr) << u"--entorno espera K=V: %1\n"_s.arg(e);
            return 2;
        }
        o.supervisor.entorno << e.toUtf8();
    }
    // splitCommand honours quoting; the default gives the two words "loginctl" and
    // "terminate-session".
    const QStringList terminar = QProcess::splitCommand(p.value(u"terminar-sesion"_s));

    // Only what it uses: starting clients as the account (SETUID, SETGID, and
    // NET_BIND_SERVICE to hand on), signalling them (KILL), reading another
    // user's /proc/<pid>/exe (SYS_PTRACE) and the accounts' folders (DAC_*),
    // and the exec gate (SYS_ADMIN: fanotify's permission events).
    QString error;
    if (!qv::guardian::ConservarCapacidades({CAP_SETUID, CAP_SETGID, CAP_KILL, CAP_NET_BIND_SERVICE, CAP_SYS_PTRACE,
                                             CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_SYS_ADMIN},
                                            &error)) {
        QTextStream(stderr) << u"qvguardian: no se pudieron reducir las capacidades: %1\n"_s.arg(error);
        return 1;
    }

    // SOCK_CLOEXEC keeps the pipe out of programs started later through exec.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, tuboSenales) != 0)
        return 1;
    QSocketNotifier avisoSenal(tuboSenales[0], QSocketNotifier::Read);
    // The slot runs in the event loop, not in the signal handler, so logging and quitting are
    // allowed there. Quitting ends only the guardian.
    QObject::connect(&avisoSenal, &QSocketNotifier::activated, &app, [] {
        char c = 0;
        [[maybe_unused]] const ssize_t n = read(tuboSenales[0], &c, 1);
        qv::guardian::Anotar(u"guardián terminado por la señal %1; los clientes siguen"_s.arg(static_cast<int>(c)));
        QCoreApplication::quit();
    });
    struct sigaction sa {};
    sa.sa_handler = alRecibirSenal;
    // SA_RESTART makes calls interrupted by the signal resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A client that goes away while it is answered must not end the guardian.
    std::signal(SIGPIPE, SIG_IGN);

    // anfitrion is built before guardian, so C++ destroys it after guardian.
    qv::guardian::AnfitrionLinux anfitrion(p.value(u"x11"_s), terminar);
    qv::guardian::ServidorGuardian guardian(o, anfitrion);
    if (!guardian.Iniciar(&error)) {
        QTextStream(stderr) << u"qvguardian: %1\n"_s.arg(error);
        return 1;
    }
    return app.exec();
}
