/*
 * Carries out the guardian's requests on Linux. It reads /proc for executables, states,
 * environments and per-user process lists, and asks loginctl about X11 sessions. arrancar forks a
 * client that sheds the guardian's signals, descriptors and identity before exec, and it reports
 * any failed step back through a close-on-exec pipe. Children started this way are kept in hijos_,
 * so vivo and recogerHijos can reap them and record how each ended in senalesFinales_ for
 * senalFinal. Ending sessions runs the configured command, and matarUsuario sends SIGKILL in
 * repeated passes over /proc.
 */
#include "guardian/AnfitrionLinux.h"

#include "guardian/Capacidades.h"
#include "guardian/Diario.h"

#include "base/ProtocoloGuardian.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace qv::guardian {

namespace {

// The step of the child that failed and its errno, for the guardian's log.
struct FalloHijo {
    int paso;
    int error;
};

// The index matches the step number FallarHijo receives in Hijo: 0 is setsid and so on through 7,
// which is also used when dup3 fails.
const char* const PasosHijo[] = {"setsid",    "chdir",     "PR_SET_KEEPCAPS",      "setgroups",
                                 "setresgid", "setresuid", "CAP_NET_BIND_SERVICE", "execve"};

// _exit leaves without running exit handlers or flushing stdio buffers copied from the guardian.
// Exit code 127 marks a child that never reached exec.
[[noreturn]] void FallarHijo(int tubo, int paso) noexcept {
    const FalloHijo f{paso, errno};
    [[maybe_unused]] const ssize_t n = write(tubo, &f, sizeof f);
    _exit(127);
}

void CerrarDescriptoresDesde(int primero) noexcept {
    // close_range closes everything from primero upward in one call. If the call fails, each
    // descriptor below 65536 is closed one by one.
    if (syscall(SYS_close_range, static_cast<unsigned>(primero), ~0U, 0U) == 0)
        return;
    for (int fd = primero; fd < 65536; ++fd)
        close(fd);
}

// Runs in the forked child: only async-signal-safe calls, every buffer made
// before the fork.
[[noreturn]] void Hijo(int tubo, const char* programa, const char* carpeta, char* const* argv, char* const* envp,
                       const gid_t* grupos, size_t nGrupos, uid_t uid, gid_t gidReal, gid_t gid) noexcept {
    // The guardian's signal mask and ignored signals would otherwise pass
    // through exec to the client.
    sigset_t vacio;
    sigemptyset(&vacio);
    sigprocmask(SIG_SETMASK, &vacio, nullptr);
    // For SIGKILL and SIGSTOP, sigaction fails; that failure is ignored and the other signals are
    // still reset.
    for (int s = 1; s < NSIG; ++s) {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        sigaction(s, &sa, nullptr);
    }
    // Its own session and process group: the guardian's end does not reach it.
    if (setsid() < 0)
        FallarHijo(tubo, 0);
    // chdir happens before privileges are dropped, so the folder is entered with the guardian's
    // rights.
    if (chdir(carpeta) != 0)
        FallarHijo(tubo, 1);
    // Permitted capabilities are kept across the change from root to uid below.
    // SoloCapacidadAmbiental needs them afterwards.
    if (prctl(PR_SET_KEEPCAPS, 1UL, 0UL, 0UL, 0UL) != 0)
        FallarHijo(tubo, 2);
    // Groups and gids are set before the uid, because once the uid is no longer root they can no
    // longer be changed.
    if (setgroups(nGrupos, grupos) != 0)
        FallarHijo(tubo, 3);
    if (setresgid(gidReal, gid, gid) != 0)
        FallarHijo(tubo, 4);
    if (setresuid(uid, uid, uid) != 0)
        FallarHijo(tubo, 5);
    // Ports 128-130 whatever capabilities the client's file has or lacks.
    if (!SoloCapacidadAmbiental(CAP_NET_BIND_SERVICE))
        FallarHijo(tubo, 6);
    // The failure pipe goes to descriptor 3, closed by the exec itself.
    if (tubo != 3) {
        // Descriptor 3 sits just below the range closed next, and O_CLOEXEC makes exec close it,
        // so the parent sees end of file once exec succeeds.
        if (dup3(tubo, 3, O_CLOEXEC) < 0)
            FallarHijo(tubo, 7);
        tubo = 3;
    }
    CerrarDescriptoresDesde(4);
    // execve returns only on failure, which is reported as step 7.
    execve(programa, argv, envp);
    FallarHijo(tubo, 7);
}

QByteArray LeerArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace

AnfitrionLinux::AnfitrionLinux(QString carpetaX11, QStringList ordenTerminar)
    : carpetaX11_(std::move(carpetaX11)), ordenTerminar_(std::move(ordenTerminar)) {
    reloj_.start();
}

qint64 AnfitrionLinux::ahoraMs() const { return reloj_.elapsed(); }

QString AnfitrionLinux::ejecutable(pid_t pid) const {
    const QByteArray enlace = "/proc/" + QByteArray::number(pid) + "/exe";
    char destino[4096];
    // readlink does not add a terminating zero, so the QByteArray is built from the first n bytes.
    const ssize_t n = readlink(enlace.constData(), destino, sizeof destino - 1);
    if (n <= 0)
        return {};
    return QFile::decodeName(QByteArray(destino, n));
}

char AnfitrionLinux::estado(pid_t pid) const {
    const QByteArray stat = LeerArchivo(u"/proc/%1/stat"_s.arg(pid));
    // The program's name between parentheses may hold anything, even ") ".
    const qsizetype cierre = stat.lastIndexOf(')');
    // For "42 (a) b) S 1 …", the last ')' is the one after "b", and two places further on is 'S'.
    // A missing or truncated stat gives 0.
    if (cierre < 0 || cierre + 2 >= stat.size())
        return 0;
    return stat.at(cierre + 2);
}

bool AnfitrionLinux::vivo(pid_t pid) {
    if (pid <= 0)
        return false;
    int st = 0;
    // A result equal to pid means an ended child was reaped now, and 0 means a child still
    // running. Anything else means the process is not a child of this guardian.
    const pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == pid) {
        hijos_.remove(pid);
        anotarFin(pid, st);
        return false;
    }
    if (r == 0)
        return true;
    // Not a child of this guardian (one started before it restarted).
    const char e = estado(pid);
    // 'Z' is a zombie and 'X' is dead. Both count as not running.
    return e != 0 && e != 'Z' && e != 'X';
}

void AnfitrionLinux::anotarFin(pid_t pid, int st) {
    // Kept for one question; a pid is reused only long after.
    if (senalesFinales_.size() > 64)
        senalesFinales_.clear();
    // The recorded value is 0 when the child exited on its own, whatever its exit code.
    senalesFinales_[pid] = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
    if (WIFSIGNALED(st))
        Anotar(u"proceso %1 terminado por la señal %2"_s.arg(pid).arg(WTERMSIG(st)));
    else
        Anotar(u"proceso %1 terminado con código %2"_s.arg(pid).arg(WEXITSTATUS(st)));
}

void AnfitrionLinux::recogerHijos() {
    // Only the clients it started: a QProcess of its own reaps its child itself.
    for (auto it = hijos_.begin(); it != hijos_.end();) {
        int st = 0;
        const pid_t r = waitpid(*it, &st, WNOHANG);
        if (r == *it)
            anotarFin(r, st);
        // The entry is removed on -1 as well, since waitpid can no longer report on that pid.
        if (r != 0)
            it = hijos_.erase(it);
        else
            ++it;
    }
}

// The call refuses pid 1 and the guardian itself. Because pid must be above 1, kill never receives
// 0 or -1, which address whole groups.
bool AnfitrionLinux::senal(pid_t pid, int s) { return pid > 1 && pid != getpid() && kill(pid, s) == 0; }

pid_t AnfitrionLinux::arrancar(const Arranque& a) {
    // Every string and array is built here, before fork, because the child may only make
    // async-signal-safe calls. argv holds just the program name.
    const QByteArray programa = QFile::encodeName(a.programa);
    const QByteArray carpeta = QFile::encodeName(a.carpeta);
    std::vector<char*> argv{const_cast<char*>(programa.constData()), nullptr};
    std::vector<char*> envp;
    for (const QByteArray& v : a.entorno)
        envp.push_back(const_cast<char*>(v.constData()));
    envp.push_back(nullptr);
    const std::vector<gid_t> grupos(a.grupos.begin(), a.grupos.end());

    int tubo[2];
    // Both ends are close-on-exec, so the child's write end vanishes at exec and gives the parent
    // end of file.
    if (pipe2(tubo, O_CLOEXEC) != 0) {
        Anotar(u"no se pudo arrancar %1: pipe: %2"_s.arg(a.programa, QString::fromLocal8Bit(std::strerror(errno))));
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        Hijo(tubo[1], programa.constData(), carpeta.constData(), argv.data(), envp.data(), grupos.data(), grupos.size(),
             a.uid, a.gidReal, a.gid);
    }
    // The parent closes its write end; otherwise its own copy would keep read from ever seeing end
    // of file.
    close(tubo[1]);
    if (pid < 0) {
        Anotar(u"no se pudo arrancar %1: fork: %2"_s.arg(a.programa, QString::fromLocal8Bit(std::strerror(errno))));
        close(tubo[0]);
        return -1;
    }
    // The pipe closes at the exec; a record in it is the child's failure.
    FalloHijo f{};
    ssize_t n;
    do {
        // The read blocks until the child execs or fails, and it is retried when a signal
        // interrupts it.
        n = read(tubo[0], &f, sizeof f);
    } while (n < 0 && errno == EINTR);
    close(tubo[0]);
    // A full record means the child failed and called _exit, so the blocking waitpid returns at
    // once. An out-of-range step is logged as execve.
    if (n == static_cast<ssize_t>(sizeof f)) {
        int st = 0;
        waitpid(pid, &st, 0);
        const int paso = f.paso >= 0 && f.paso < static_cast<int>(std::size(PasosHijo)) ? f.paso : 7;
        Anotar(u"no se pudo arrancar %1: %2: %3"_s.arg(a.programa, QString::fromLatin1(PasosHijo[paso]),
                                                       QString::fromLocal8Bit(std::strerror(f.error))));
        return -1;
    }
    // The pid is remembered so that recogerHijos and vivo can reap it later.
    hijos_.insert(pid);
    return pid;
}

bool AnfitrionLinux::terminarSesion(const QByteArray& idSesion) {
    // ordenTerminar_ holds the program followed by its fixed arguments, and the session id is
    // appended as the last argument.
    if (ordenTerminar_.isEmpty() || idSesion.isEmpty())
        return false;
    QProcess p;
    p.setProgram(ordenTerminar_.first());
    p.setArguments(ordenTerminar_.mid(1) << QString::fromUtf8(idSesion));
    // The command's output goes straight to the guardian's own stdout and stderr.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(5000)) {
        Anotar(u"no se pudo ejecutar %1: %2"_s.arg(ordenTerminar_.first(), p.errorString()));
        return false;
    }
    // The command gets 5 s to start and 15 s to finish, after which it is killed. Only a normal
    // exit with code 0 counts as success.
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(1000);
        Anotar(u"%1 no terminó a tiempo"_s.arg(ordenTerminar_.first()));
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

namespace {

// A short, bounded question to logind; nothing when it does not answer.
QByteArray Loginctl(const QStringList& argumentos) {
    // The program is looked up once per process. Without loginctl, or without the
    // /run/systemd/seats folder, no query is made.
    static const QString programa = QStandardPaths::findExecutable(u"loginctl"_s);
    if (programa.isEmpty() || !QFileInfo::exists(u"/run/systemd/seats"_s))
        return {};
    QProcess p;
    p.start(programa, argumentos + QStringList{u"--no-pager"_s});
    // A query slower than 2 s is killed and counts as no answer.
    if (!p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? p.readAllStandardOutput() : QByteArray();
}

}  // namespace

QList<QByteArray> AnfitrionLinux::SesionesDeUid(const QByteArray& listado, uid_t uid) {
    QList<QByteArray> ids;
    for (const QByteArray& linea : listado.split('\n')) {
        // For a line such as "  3 1000 user seat0 tty2", simplified() trims it to "3 1000 user
        // seat0 tty2", so field 0 is the session "3" and field 1 is the uid 1000. Lines with a uid
        // that does not parse are skipped.
        const QList<QByteArray> campos = linea.simplified().split(' ');
        bool ok = false;
        if (campos.size() >= 2 && campos[1].toUInt(&ok) == uid && ok)
            ids << campos[0];
    }
    return ids;
}

std::optional<SesionGrafica> AnfitrionLinux::LeerSesion(const QByteArray& id, const QByteArray& propiedades) {
    QHash<QByteArray, QByteArray> p;
    // Each line is split at its first '=', and lines without a key are skipped.
    for (const QByteArray& linea : propiedades.split('\n'))
        if (const qsizetype igual = linea.indexOf('='); igual > 0)
            p.insert(linea.left(igual), linea.mid(igual + 1).trimmed());
    // Only an active, local, user-class X11 session that names a display is taken.
    if (p.value("Type") != "x11" || p.value("Remote") == "yes" || p.value("Active") != "yes" ||
        p.value("Class") != "user" || p.value("Display").isEmpty())
        return std::nullopt;
    return SesionGrafica{id, p.value("Display")};
}

QList<SesionGrafica> AnfitrionLinux::sesionesGraficas(uid_t uid) {
    QList<SesionGrafica> r;
    for (const QByteArray& id : SesionesDeUid(Loginctl({u"list-sessions"_s, u"--no-legend"_s}), uid)) {
        const QByteArray propiedades = Loginctl({u"show-session"_s, QString::fromLatin1(id), u"-p"_s, u"Type"_s, u"-p"_s,
                                                 u"Remote"_s, u"-p"_s, u"Active"_s, u"-p"_s, u"Class"_s, u"-p"_s,
                                                 u"Display"_s});
        if (const std::optional<SesionGrafica> g = LeerSesion(id, propiedades))
            r << *g;
    }
    return r;
}

namespace {

// The processes whose real uid is this one, as /proc lists them now.
QList<pid_t> ProcesosDeUid(uid_t uid) {
    // MultilineOption lets ^ match the start of the "Uid:" line. The first number on that line is
    // the real uid.
    static const QRegularExpression lineaUid(u"^Uid:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
    QList<pid_t> r;
    for (const QString& nombre : QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        const pid_t pid = nombre.toInt(&numero);
        // Entries such as "self" that are not numbers are skipped.
        if (!numero)
            continue;
        const QRegularExpressionMatch m =
            lineaUid.match(QString::fromLatin1(LeerArchivo(u"/proc/%1/status"_s.arg(pid))));
        if (m.hasMatch() && m.captured(1).toUInt() == uid)
            r << pid;
    }
    return r;
}

}  // namespace

VariablesEntorno AnfitrionLinux::entornoDeSesion(uid_t uid, const SesionGrafica& sesion) {
    // The first process of the account whose session id and display both match supplies the
    // environment.
    for (const pid_t pid : ProcesosDeUid(uid)) {
        VariablesEntorno variables;
        for (const QByteArray& par : LeerArchivo(u"/proc/%1/environ"_s.arg(pid)).split('\0')) {
            const qsizetype igual = par.indexOf('=');
            if (igual > 0)
                variables.append({par.left(igual), par.mid(igual + 1)});
        }
        auto valor = [&variables](const QByteArray& k) {
            for (const auto& [c, v] : variables)
                if (c == k)
                    return v;
            return QByteArray();
        };
        if (valor("XDG_SESSION_ID") == sesion.id && valor("DISPLAY") == sesion.display) {
            VariablesEntorno r;
            // Only the names VariablesSesion lists are copied, and empty values are dropped.
            for (const QByteArray& k : VariablesSesion())
                if (const QByteArray v = valor(k); !v.isEmpty())
                    r.append({k, v});
            return r;
        }
    }
    return {};
}

int AnfitrionLinux::matarUsuario(uid_t uid) {
    // Root's processes are the machine's, never a customer's.
    if (uid == 0)
        return 0;
    int total = 0;
    // Processes may fork while the list is read; a few passes catch them.
    for (int pasada = 0; pasada < 5; ++pasada) {
        int estaPasada = 0;
        for (const pid_t pid : ProcesosDeUid(uid))
            if (pid > 1 && pid != getpid() && kill(pid, SIGKILL) == 0)
                ++estaPasada;
        total += estaPasada;
        // Passes stop as soon as one signals nothing, with five passes at most. total counts every
        // signal sent across all passes.
        if (estaPasada == 0)
            break;
    }
    return total;
}

// The check is delegated to PantallaAcepta together with the X11 folder given at construction.
bool AnfitrionLinux::pantallaViva(const QByteArray& display) const { return PantallaAcepta(display, carpetaX11_); }

}  // namespace qv::guardian
