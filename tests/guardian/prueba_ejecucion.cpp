// The exec gate: its decisions on a made-up machine, then the real kernel
// mechanism as root, inside a private mount namespace with its own scratch
// mount, so that nothing outside this test is ever held or denied.
#include "guardian/ContenedorSesion.h"
#include "guardian/HechosEjecucion.h"
#include "guardian/PuertaEjecucion.h"
#include "guardian/ReglasEjecucion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace qv::guardian;

namespace {

constexpr uid_t Cuenta = 5001;
constexpr gid_t GrupoCliente = 4242;

// ------------------------------------------------------------ made-up machine

struct Mundo {
    QHash<QString, ArchivoEjecutado> archivos;

    void poner(const QString& ruta, quint64 nodo, bool protegido, qint64 cambio = 1) {
        ArchivoEjecutado a;
        a.id = {protegido ? 1u : 2u, nodo};
        a.ruta = ruta;
        a.protegido = protegido;
        a.escribible = !protegido;
        a.cambio = cambio;
        archivos.insert(ruta, a);
    }
    ArchivoEjecutado operator[](const QString& ruta) const { return archivos.value(ruta); }
};

Mundo MundoDePrueba() {
    Mundo m;
    m.poner(u"/usr/bin/xterm"_s, 10, true);
    m.poner(u"/usr/libexec/gvfsd"_s, 11, true);
    m.poner(u"/usr/bin/xdg-open"_s, 12, true);
    m.poner(u"/usr/bin/firefox"_s, 13, true);
    m.poner(u"/usr/bin/python3"_s, 14, true);
    m.poner(u"/usr/bin/xfce4-panel"_s, 15, true);
    m.poner(u"/lib64/ld-linux-x86-64.so.2"_s, 16, true);
    m.poner(u"/bin/sh"_s, 17, true);
    m.poner(u"/var/lib/qvcyber/cuentas/c/qvterminales"_s, 18, true);
    m.poner(u"/var/lib/qvcyber/cuentas/c/Bin/qvexplorador"_s, 19, true);
    m.poner(u"/usr/libexec/xdg-desktop-portal"_s, 25, true);
    m.poner(u"/usr/libexec/gnome-terminal-server"_s, 26, true);
    // The customer's own files.
    m.poner(u"/home/c/gvfsd-qv"_s, 20, false);
    m.poner(u"/home/c/xdg-open"_s, 21, false);
    m.poner(u"/home/c/juego"_s, 22, false, 100);
    m.poner(u"/home/c/qvterminales"_s, 23, false);
    m.poner(u"/tmp/xterm"_s, 24, false);
    return m;
}

ProcesoEjecutor Proceso(pid_t pid, pid_t padre = 1, gid_t gid = Cuenta, gid_t gidPadre = 0, quint64 imagen = 99) {
    ProcesoEjecutor p;
    p.pid = pid;
    p.uid = Cuenta;
    p.gidEfectivo = gid;
    p.inicio = 1000 + static_cast<quint64>(pid);
    p.imagen = {1, imagen};
    p.padre = padre;
    p.gidEfectivoPadre = gidPadre;
    p.inicioPadre = 1000 + static_cast<quint64>(padre);
    return p;
}

struct Juez {
    Mundo mundo = MundoDePrueba();
    ReglasEjecucion reglas{[this](const QString& ruta, const Alcance&) -> std::optional<ArchivoEjecutado> {
                               if (!mundo.archivos.contains(ruta))
                                   return std::nullopt;
                               return mundo[ruta];
                           },
                           [](pid_t, quint64) { return true; }};
    qint64 t = 0;

    explicit Juez(ModoCuenta modo, bool iniciales = true) {
        ReglasCuenta r;
        r.modo = modo;
        r.alcance = {Cuenta, Cuenta, {}};
        r.carpeta = u"/var/lib/qvcyber/cuentas/c"_s;
        r.grupoCliente = GrupoCliente;
        r.programas = {u"/usr/bin/firefox"_s, u"/usr/bin/python3"_s, u"/home/c/juego"_s};
        r.interpretes = {u"python*"_s, u"sh"_s};
        r.respetados = {u"gvfsd*"_s, u"qvterminales"_s};
        if (iniciales)
            r.iniciales = {u"/usr/bin/xfce4-panel"_s};
        r.sesion = u"7"_s;
        r.inicialesConocidos = iniciales;
        reglas.Fijar(r);
    }
    Decision decidir(const ProcesoEjecutor& p, const QString& ruta) { return reglas.Decidir(p, mundo[ruta], t += 10); }
};

// ------------------------------------------------------------ real machine

// A file copied with its mode, owned as asked.
bool Copiar(const QString& de, const QString& a, uid_t dueno, gid_t grupo, mode_t modo) {
    QFile::remove(a);
    return QFile::copy(de, a) && chown(QFile::encodeName(a).constData(), dueno, grupo) == 0 &&
           chmod(QFile::encodeName(a).constData(), modo) == 0;
}

bool Escribir(const QString& ruta, const QByteArray& texto, uid_t dueno, mode_t modo) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size())
        return false;
    f.close();
    return chown(QFile::encodeName(ruta).constData(), dueno, dueno) == 0 &&
           chmod(QFile::encodeName(ruta).constData(), modo) == 0;
}

// Runs the program as uid with that effective group; 126 when the exec was
// refused with EPERM, the program's status otherwise.
int EjecutarComo(uid_t uid, gid_t gidEfectivo, const QByteArray& programa, const QList<QByteArray>& argumentos = {}) {
    QList<QByteArray> todos{programa};
    todos += argumentos;
    std::vector<char*> argv;
    for (QByteArray& a : todos)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (uid != 0 && (setgroups(0, nullptr) != 0 || setresgid(uid, gidEfectivo, gidEfectivo) != 0 ||
                         setresuid(uid, uid, uid) != 0))
            _exit(125);
        execv(programa.constData(), argv.data());
        _exit(errno == EPERM ? 126 : 127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// A made-up account, locked, past its first session.
ReglasCuenta CuentaBloqueada(uid_t uid) {
    ReglasCuenta r;
    r.modo = ModoCuenta::Bloqueado;
    r.alcance = {uid, uid, {}};
    r.inicialesConocidos = true;
    return r;
}

// Standard error into a file while it lives: the gate's log lines.
struct DiarioCapturado {
    QTemporaryFile archivo;
    int copia = -1;
    DiarioCapturado() {
        archivo.open();
        copia = dup(2);
        dup2(archivo.handle(), 2);
    }
    ~DiarioCapturado() { restaurar(); }
    void restaurar() {
        if (copia >= 0) {
            dup2(copia, 2);
            close(copia);
            copia = -1;
        }
    }
    QByteArray texto() {
        QFile f(archivo.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

class PruebaEjecucion : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modoDelEstado_data();
    void modoDelEstado();
    void decisiones_data();
    void decisiones();
    void loQueArrancaUnPermitido();
    void cargadorYGuion();
    void abridorDeDocumentos();
    void cambioDeModoOlvidaConfianza();
    void puertaReal();
    void guardianMuertoNoBloquea();
    void decisionTardiaSeDeniega();
    void marcaDeSistemaDeArchivos();

private:
    bool aislado_ = false;
    QString motivo_;
};

void PruebaEjecucion::initTestCase() {
    if (geteuid() != 0) {
        motivo_ = u"needs root: fanotify's permission events"_s;
        return;
    }
    // Everything this test marks is a mount of its own namespace: the
    // machine's other programs never meet the gate.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("qvprueba", "/mnt", "tmpfs", 0, "mode=755") != 0) {
        motivo_ = u"no private mount namespace: %1"_s.arg(QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    aislado_ = true;
}

void PruebaEjecucion::modoDelEstado_data() {
    QTest::addColumn<QByteArray>("estado");
    QTest::addColumn<bool>("lista");
    QTest::addColumn<int>("actual");
    QTest::addColumn<int>("modo");
    const int D = int(ModoCuenta::Desconocido), B = int(ModoCuenta::Bloqueado), S = int(ModoCuenta::Sesion),
              L = int(ModoCuenta::SesionLibre);
    QTest::newRow("sesión con lista") << QByteArray("sesion") << true << B << S;
    QTest::newRow("sesión sin lista") << QByteArray("sesion") << false << B << L;
    QTest::newRow("bloqueado tras la sesión") << QByteArray("bloqueado") << true << S << B;
    QTest::newRow("arranca por primera vez") << QByteArray("arrancando") << false << D << B;
    QTest::newRow("arranca de nuevo en la sesión") << QByteArray("arrancando") << false << S << S;
    QTest::newRow("configurado en la sesión") << QByteArray("configurando") << false << L << L;
    QTest::newRow("se cierra en la sesión") << QByteArray("cerrando") << false << S << S;
    QTest::newRow("estado desconocido") << QByteArray("raro") << true << S << B;
}

void PruebaEjecucion::modoDelEstado() {
    QFETCH(QByteArray, estado);
    QFETCH(bool, lista);
    QFETCH(int, actual);
    QFETCH(int, modo);
    QCOMPARE(int(ModoDeEstadoCliente(estado, lista, ModoCuenta(actual))), modo);
}

void PruebaEjecucion::decisiones_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("iniciales");
    // 0 customer, 1 client (its group), 2 the client's child, 3 a service of
    // the account's service manager, 4 an application in a scope of its own,
    // 5 another login session of the account, 6 a group the account made
    // under its manager with a login session's name
    QTest::addColumn<int>("quien");
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<bool>("permitir");
    QTest::addColumn<bool>("contener");
    const int B = int(ModoCuenta::Bloqueado), S = int(ModoCuenta::Sesion), L = int(ModoCuenta::SesionLibre),
              D = int(ModoCuenta::Desconocido);
    // clang-format off
    QTest::newRow("sin cliente aún: todo")            << D << false << 0 << u"/tmp/xterm"_s << true << false;
    QTest::newRow("bloqueado: un terminal")           << B << true << 0 << u"/usr/bin/xterm"_s << false << false;
    QTest::newRow("bloqueado: respetado del sistema") << B << true << 0 << u"/usr/libexec/gvfsd"_s << true << false;
    QTest::newRow("bloqueado: copia con nombre respetado") << B << true << 0 << u"/home/c/gvfsd-qv"_s << false << false;
    QTest::newRow("bloqueado: copia con el nombre del cliente") << B << true << 0 << u"/home/c/qvterminales"_s << false << false;
    QTest::newRow("bloqueado: programa del primer inicio") << B << true << 0 << u"/usr/bin/xfce4-panel"_s << true << false;
    QTest::newRow("bloqueado: carpeta del cliente")   << B << true << 0 << u"/var/lib/qvcyber/cuentas/c/Bin/qvexplorador"_s << true << false;
    QTest::newRow("bloqueado: lo que arranca el cliente") << B << true << 1 << u"/usr/bin/xterm"_s << true << false;
    QTest::newRow("bloqueado: programa del catálogo") << B << true << 0 << u"/usr/bin/firefox"_s << false << false;
    QTest::newRow("antes de la primera sesión: del sistema") << B << false << 0 << u"/usr/bin/xterm"_s << true << false;
    QTest::newRow("antes de la primera sesión: del cliente") << B << false << 0 << u"/tmp/xterm"_s << false << false;
    QTest::newRow("sesión: programa del catálogo")    << S << true << 0 << u"/usr/bin/firefox"_s << true << true;
    QTest::newRow("sesión: su copia en /tmp")         << S << true << 0 << u"/tmp/xterm"_s << false << false;
    QTest::newRow("sesión: un terminal")              << S << true << 0 << u"/usr/bin/xterm"_s << false << false;
    QTest::newRow("sesión: abridor falso")            << S << true << 0 << u"/home/c/xdg-open"_s << false << false;
    QTest::newRow("sesión: intérprete por su cuenta") << S << true << 0 << u"/usr/bin/python3"_s << false << false;
    QTest::newRow("sesión: intérprete desde el menú") << S << true << 2 << u"/usr/bin/python3"_s << true << true;
    QTest::newRow("sesión: programa propio sin cambios") << S << true << 0 << u"/home/c/juego"_s << true << true;
    QTest::newRow("sesión: respetado, sin contener")  << S << true << 0 << u"/usr/libexec/gvfsd"_s << true << false;
    QTest::newRow("sesión sin lista: todo, contenido") << L << true << 0 << u"/usr/bin/xterm"_s << true << true;
    QTest::newRow("bloqueado: servicio del escritorio") << B << true << 3 << u"/usr/libexec/xdg-desktop-portal"_s << true << false;
    QTest::newRow("sesión: servicio del escritorio")  << S << true << 3 << u"/usr/libexec/xdg-desktop-portal"_s << true << false;
    QTest::newRow("sesión: terminal como servicio")   << S << true << 3 << u"/usr/libexec/gnome-terminal-server"_s << false << false;
    QTest::newRow("sesión: intérprete como servicio") << S << true << 3 << u"/bin/sh"_s << false << false;
    QTest::newRow("sesión: programa suyo como servicio") << S << true << 3 << u"/tmp/xterm"_s << false << false;
    QTest::newRow("sesión: aplicación en su scope")   << S << true << 4 << u"/usr/libexec/xdg-desktop-portal"_s << false << false;
    QTest::newRow("sesión: otra entrada de la cuenta") << S << true << 5 << u"/usr/bin/xterm"_s << true << false;
    QTest::newRow("sesión: falsa entrada bajo el gestor") << S << true << 6 << u"/usr/bin/xterm"_s << false << false;
    QTest::newRow("sesión sin lista: el cliente fuera") << L << true << 0 << u"/var/lib/qvcyber/cuentas/c/qvterminales"_s << true << false;
    // clang-format on
}

void PruebaEjecucion::decisiones() {
    QFETCH(int, modo);
    QFETCH(bool, iniciales);
    QFETCH(int, quien);
    QFETCH(QString, archivo);
    QFETCH(bool, permitir);
    QFETCH(bool, contener);
    Juez j(ModoCuenta(modo), iniciales);
    ProcesoEjecutor p = quien == 1   ? Proceso(100, 1, GrupoCliente)
                        : quien == 2 ? Proceso(101, 100, Cuenta, GrupoCliente)
                                     : Proceso(300);
    const QString gestor = u"/user.slice/user-5001.slice/user@5001.service/app.slice/"_s;
    if (quien == 3)
        p.grupoControl = gestor + u"xdg-desktop-portal.service"_s;
    else if (quien == 4)
        p.grupoControl = gestor + u"app-firefox-77.scope"_s;
    else if (quien == 5)
        p.grupoControl = u"/user.slice/user-5001.slice/session-8.scope"_s;
    else if (quien == 6)
        p.grupoControl = gestor + u"session-8.scope"_s;
    const Decision d = j.decidir(p, archivo);
    QCOMPARE(d.permitir, permitir);
    QCOMPARE(d.contener, contener);
    if (!d.permitir)
        QVERIFY(!d.motivo.isEmpty());
}

void PruebaEjecucion::loQueArrancaUnPermitido() {
    Juez j(ModoCuenta::Sesion);
    // firefox (pid 400) runs; what it starts, and what that starts, too.
    QVERIFY(j.decidir(Proceso(400), u"/usr/bin/firefox"_s).permitir);
    QVERIFY(j.decidir(Proceso(401, 400), u"/tmp/xterm"_s).permitir);
    QVERIFY(j.decidir(Proceso(402, 401), u"/usr/bin/xterm"_s).permitir);
    // The same pid started again later is another process.
    ProcesoEjecutor otro = Proceso(403, 400);
    otro.inicioPadre += 5;
    QVERIFY(!j.decidir(otro, u"/usr/bin/xterm"_s).permitir);
    // A file of the customer's that changed since the rules came is another program.
    j.mundo.poner(u"/home/c/juego"_s, 22, false, 101);
    QVERIFY(!j.decidir(Proceso(500), u"/home/c/juego"_s).permitir);
    // A program out of the account's reach replaced at its path (an upgrade) still is.
    j.mundo.poner(u"/usr/bin/firefox"_s, 77, true);
    QVERIFY(j.decidir(Proceso(501), u"/usr/bin/firefox"_s).permitir);
}

void PruebaEjecucion::cargadorYGuion() {
    Juez j(ModoCuenta::Bloqueado);
    // The panel starting again: its loader follows within the same exec.
    const ProcesoEjecutor panel = Proceso(600, 1, Cuenta, 0, 50);
    QVERIFY(j.decidir(panel, u"/usr/bin/xfce4-panel"_s).permitir);
    QVERIFY(j.decidir(panel, u"/lib64/ld-linux-x86-64.so.2"_s).permitir);
    // The loader run by itself later (it would run any file): judged alone.
    const ProcesoEjecutor despues = Proceso(600, 1, Cuenta, 0, 16);
    QVERIFY(!j.decidir(despues, u"/lib64/ld-linux-x86-64.so.2"_s).permitir);
    // A loader asked for by a process nothing was allowed to.
    QVERIFY(!j.decidir(Proceso(601), u"/lib64/ld-linux-x86-64.so.2"_s).permitir);
    // A script is its own file: a denied one does not open the way for its interpreter.
    QVERIFY(!j.decidir(Proceso(602), u"/home/c/xdg-open"_s).permitir);
    QVERIFY(!j.decidir(Proceso(602), u"/bin/sh"_s).permitir);
    // Nor does an allowed exec admit an interpreter the account could have put there.
    QVERIFY(j.decidir(Proceso(603), u"/usr/libexec/gvfsd"_s).permitir);
    QVERIFY(!j.decidir(Proceso(603), u"/tmp/xterm"_s).permitir);
}

void PruebaEjecucion::abridorDeDocumentos() {
    Juez j(ModoCuenta::Sesion);
    QVERIFY(j.decidir(Proceso(700), u"/usr/bin/firefox"_s).permitir);
    // The browser opens a download: the opener runs, and the program it
    // picks if it is out of the account's reach, never a file of the account's.
    QVERIFY(j.decidir(Proceso(701, 700), u"/usr/bin/xdg-open"_s).permitir);
    QVERIFY(j.decidir(Proceso(702, 701), u"/usr/bin/xterm"_s).permitir);
    QVERIFY(!j.decidir(Proceso(703, 701), u"/tmp/xterm"_s).permitir);
}

void PruebaEjecucion::cambioDeModoOlvidaConfianza() {
    Juez j(ModoCuenta::Sesion);
    QVERIFY(j.decidir(Proceso(800), u"/usr/bin/firefox"_s).permitir);
    QVERIFY(j.decidir(Proceso(801, 800), u"/usr/bin/xterm"_s).permitir);
    j.reglas.FijarModo(Cuenta, ModoCuenta::Bloqueado);
    j.reglas.FijarModo(Cuenta, ModoCuenta::Sesion);
    QVERIFY(!j.decidir(Proceso(802, 800), u"/usr/bin/xterm"_s).permitir);
}

void PruebaEjecucion::puertaReal() {
    if (!aislado_)
        QSKIP(qPrintable(motivo_));
    const uid_t uid = 64123;  // the made-up cafe account: a user id and nothing more
    const uid_t otro = 64124;
    QVERIFY(QDir().mkpath(u"/mnt/sistema/bin"_s) && QDir().mkpath(u"/mnt/casa"_s) && QDir().mkpath(u"/mnt/cliente"_s));
    QCOMPARE(chown("/mnt/casa", uid, uid), 0);
    QVERIFY(Copiar(u"/bin/true"_s, u"/mnt/sistema/bin/permitido"_s, 0, 0, 0755));
    QVERIFY(Copiar(u"/bin/true"_s, u"/mnt/sistema/bin/terminal"_s, 0, 0, 0755));
    QVERIFY(Copiar(u"/bin/true"_s, u"/mnt/sistema/bin/gvfsd-metadata"_s, 0, 0, 0755));
    QVERIFY(Copiar(u"/bin/sleep"_s, u"/mnt/sistema/bin/dormir"_s, 0, 0, 0755));
    QVERIFY(Copiar(u"/bin/true"_s, u"/mnt/cliente/qvterminales"_s, 0, 0, 0755));
    QVERIFY(Copiar(u"/bin/true"_s, u"/mnt/casa/gvfsd-qv"_s, uid, uid, 0755));
    QVERIFY(Copiar(u"/bin/true"_s, u"/mnt/casa/qvterminales"_s, uid, uid, 0755));
    QVERIFY(Escribir(u"/mnt/casa/marca.sh"_s, "#!/bin/sh\n: > /mnt/casa/marca\n", uid, 0755));
    // An allowed program that leaves a child behind, double-forked.
    QVERIFY(Escribir(u"/mnt/sistema/bin/lanzar"_s, "#!/bin/sh\n(/mnt/sistema/bin/dormir 300 &)\nexit 0\n", 0, 0755));

    DiarioCapturado diario;
    PuertaEjecucion::Opciones o;
    o.montajes = true;
    PuertaEjecucion puerta(o);
    QString error;
    QVERIFY2(puerta.Iniciar(&error), qPrintable(error));

    ReglasCuenta r = CuentaBloqueada(uid);
    r.carpeta = u"/mnt/cliente"_s;
    r.grupoCliente = GrupoCliente;
    r.programas = {u"/mnt/sistema/bin/permitido"_s, u"/mnt/sistema/bin/lanzar"_s};
    r.interpretes = {u"sh"_s};
    r.respetados = {u"gvfsd*"_s, u"qvterminales"_s};
    r.iniciales = {u"/mnt/sistema/bin/gvfsd-metadata"_s};
    puerta.Fijar(r);

    // Locked: only the desktop's and the client's.
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/sistema/bin/terminal"), 126);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/casa/gvfsd-qv"), 126);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/casa/qvterminales"), 126);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/casa/marca.sh"), 126);
    QVERIFY(!QFile::exists(u"/mnt/casa/marca"_s));
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/sistema/bin/gvfsd-metadata"), 0);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/cliente/qvterminales"), 0);
    QCOMPARE(EjecutarComo(uid, GrupoCliente, "/mnt/sistema/bin/terminal"), 0);
    // Root and other users are never held.
    QCOMPARE(EjecutarComo(0, 0, "/mnt/casa/gvfsd-qv"), 0);
    QCOMPARE(EjecutarComo(otro, otro, "/mnt/sistema/bin/terminal"), 0);

    // A session with the list, its programs in a container of their own.
    const QString base = ContenedorSesion::BasePropia();
    std::unique_ptr<ContenedorSesion> contenedor;
    if (!base.isEmpty()) {
        contenedor = std::make_unique<ContenedorSesion>(base + u"/qvprueba-%1"_s.arg(getpid()), uid);
        if (contenedor->Preparar(&error))
            puerta.FijarContenedor(uid, contenedor->Carpeta(), contenedor->GrupoControl());
        else
            contenedor.reset();
    }
    auto limpiar = qScopeGuard([&] {
        if (contenedor) {
            contenedor->Vaciar();
            QThread::msleep(100);
            contenedor->Quitar();
            QDir().rmdir(QFileInfo(contenedor->Carpeta()).path());
        }
    });
    puerta.FijarModo(uid, ModoCuenta::Sesion);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/sistema/bin/permitido"), 0);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/sistema/bin/terminal"), 126);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/sistema/bin/lanzar"), 0);
    if (contenedor) {
        // The double-forked child is in the session's container: the end of
        // the session ends it, although nothing named it.
        QTRY_COMPARE_WITH_TIMEOUT(contenedor->Procesos().size(), 1, 20000);
        const pid_t superviviente = contenedor->Procesos().constFirst();
        puerta.FijarModo(uid, ModoCuenta::Bloqueado);
        QCOMPARE(contenedor->Vaciar(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(kill(superviviente, 0) != 0 || ProcesoDe(superviviente)->uid != uid, 20000);
    } else {
        qWarning("sin cgroup v2 escribible: el contenedor de sesión no se prueba aquí");
        puerta.FijarModo(uid, ModoCuenta::Bloqueado);
    }
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/sistema/bin/permitido"), 126);
    QVERIFY(puerta.Denegadas() >= 6);
    puerta.Detener();
    diario.restaurar();
    const QByteArray lineas = diario.texto();
    QVERIFY2(lineas.contains("ejecución denegada: /mnt/casa/marca.sh"), lineas.constData());
    QVERIFY2(lineas.contains("ejecución denegada: /mnt/casa/gvfsd-qv"), lineas.constData());
}

void PruebaEjecucion::guardianMuertoNoBloquea() {
    if (!aislado_)
        QSKIP(qPrintable(motivo_));
    const uid_t uid = 64125;
    QVERIFY(QDir().mkpath(u"/mnt/sistema/bin"_s));
    QVERIFY(Copiar(u"/bin/true"_s, u"/mnt/sistema/bin/cualquiera"_s, 0, 0, 0755));
    // The gate in a process of its own, which is stopped and then killed
    // while an exec waits for it.
    int tubo[2];
    QCOMPARE(pipe(tubo), 0);
    const pid_t guardian = fork();
    if (guardian == 0) {
        close(tubo[0]);
        PuertaEjecucion::Opciones o;
        o.montajes = true;
        o.limiteMs = 600000;
        PuertaEjecucion puerta(o);
        QString error;
        if (!puerta.Iniciar(&error))
            _exit(1);
        const ReglasCuenta r = CuentaBloqueada(uid);
        puerta.Fijar(r);
        [[maybe_unused]] const ssize_t n = write(tubo[1], "x", 1);
        while (true)
            pause();
    }
    close(tubo[1]);
    char c = 0;
    QCOMPARE(read(tubo[0], &c, 1), 1);
    close(tubo[0]);
    QCOMPARE(kill(guardian, SIGSTOP), 0);
    const pid_t ejecutor = fork();
    if (ejecutor == 0)
        _exit(EjecutarComo(uid, uid, "/mnt/sistema/bin/cualquiera"));
    // The exec waits for an answer that does not come.
    QThread::msleep(300);
    int st = 0;
    QCOMPARE(waitpid(ejecutor, &st, WNOHANG), 0);
    // The guardian dies: the kernel lets the exec go on.
    QCOMPARE(kill(guardian, SIGKILL), 0);
    waitpid(guardian, nullptr, 0);
    QCOMPARE(waitpid(ejecutor, &st, 0), ejecutor);
    QVERIFY(WIFEXITED(st));
    QCOMPARE(WEXITSTATUS(st), 0);
}

// A decision that does not come within the bound: the account's exec is
// refused, and root's, answered at once, never waits for it.
void PruebaEjecucion::decisionTardiaSeDeniega() {
    if (!aislado_)
        QSKIP(qPrintable(motivo_));
    const uid_t uid = 64126;
    QVERIFY(QDir().mkpath(u"/mnt/sistema/bin"_s));
    QVERIFY(Copiar(u"/bin/true"_s, u"/mnt/sistema/bin/lento"_s, 0, 0, 0755));
    DiarioCapturado diario;
    PuertaEjecucion::Opciones o;
    o.montajes = true;
    o.limiteMs = 100;
    o.antesDeDecidir = [] { QThread::msleep(600); };
    PuertaEjecucion puerta(o);
    QString error;
    QVERIFY2(puerta.Iniciar(&error), qPrintable(error));
    ReglasCuenta r;
    r.modo = ModoCuenta::SesionLibre;  // it would be allowed, were it decided in time
    r.alcance = {uid, uid, {}};
    puerta.Fijar(r);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/sistema/bin/lento"), 126);
    QCOMPARE(EjecutarComo(0, 0, "/mnt/sistema/bin/lento"), 0);
    puerta.Detener();
    diario.restaurar();
    QVERIFY(diario.texto().contains("sin decisión en 100 ms"));
}

// The service's own way of marking (the whole filesystem, through any of
// its mounts), on the test's scratch tmpfs alone.
void PruebaEjecucion::marcaDeSistemaDeArchivos() {
    if (!aislado_)
        QSKIP(qPrintable(motivo_));
    const uid_t uid = 64127;
    QVERIFY(QDir().mkpath(u"/mnt/sistema/bin"_s) && QDir().mkpath(u"/mnt/otra"_s));
    QVERIFY(Copiar(u"/bin/true"_s, u"/mnt/sistema/bin/fs"_s, 0, 0, 0755));
    // The same filesystem through a second mount, which is not named.
    QCOMPARE(mount("/mnt/sistema", "/mnt/otra", nullptr, MS_BIND, nullptr), 0);
    auto desmontar = qScopeGuard([] { umount("/mnt/otra"); });
    PuertaEjecucion::Opciones o;
    o.soloEn = {u"/mnt"_s};
    PuertaEjecucion puerta(o);
    QString error;
    QVERIFY2(puerta.Iniciar(&error), qPrintable(error));
    const ReglasCuenta r = CuentaBloqueada(uid);
    DiarioCapturado diario;
    puerta.Fijar(r);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/sistema/bin/fs"), 126);
    QCOMPARE(EjecutarComo(uid, uid, "/mnt/otra/bin/fs"), 126);
    QCOMPARE(EjecutarComo(0, 0, "/mnt/otra/bin/fs"), 0);
}

QTEST_GUILESS_MAIN(PruebaEjecucion)
#include "prueba_ejecucion.moc"
