// The guardian: its line protocol, the peer check, the supervisor's
// decisions on a fake machine with a fake clock, and the real service with a
// made-up account, as root.
#include "base/ProtocoloGuardian.h"
#include "guardian/AnfitrionLinux.h"
#include "guardian/Cuentas.h"
#include "guardian/Par.h"
#include "guardian/Supervisor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace qv::guardian;

namespace {

class AnfitrionFalso : public Anfitrion {
public:
    // Clock in milliseconds returned by ahoraMs; only the test moves it, mostly through
    // Escena::avanzar.
    qint64 t = 0;
    // Live processes by pid with the one-letter state estado reports ('S', 'T', 't'); a pid
    // missing here is gone for vivo, and estado gives 0 for it.
    QHash<pid_t, char> procesos;
    QHash<pid_t, QString> ejecutables;
    // Every signal requested, in order, as (pid, signal) pairs, including those that change
    // nothing.
    QList<QPair<pid_t, int>> senales;
    // Every start request, failed ones included, so its size counts attempts rather than running
    // processes.
    QList<Arranque> arranques;
    // Pid handed to the next successful start; it only grows, so the newest started pid is
    // siguiente - 1.
    pid_t siguiente = 1000;
    // When set, arrancar records the request and returns -1 without using up a pid.
    bool arranqueFalla = false;
    bool arrancadosMueren = false;  // the new process ends at once
    // Session ids passed to terminarSesion, in call order.
    QList<QByteArray> terminadas;
    // Answer terminarSesion gives; false makes the supervisor fall back to matarUsuario, as
    // sinLogindMataLosProcesosDeLaCuenta shows.
    bool terminarBien = true;
    // Uids passed to matarUsuario.
    QList<uid_t> matados;
    // Answer pantallaViva gives for any display; false plays an X server that has gone away.
    bool pantalla = true;

    qint64 ahoraMs() const override { return t; }
    QString ejecutable(pid_t pid) const override { return ejecutables.value(pid); }
    char estado(pid_t pid) const override { return procesos.value(pid, 0); }
    bool vivo(pid_t pid) override { return procesos.contains(pid); }
    QHash<pid_t, int> finales;  // how a process that is gone ended
    QList<SesionGrafica> logind;  // what logind shows of the account
    VariablesEntorno entornoLogind;
    // The uid is ignored: every account sees the same logind sessions and environment, which is
    // enough since each Escena holds one account.
    QList<SesionGrafica> sesionesGraficas(uid_t) override { return logind; }
    VariablesEntorno entornoDeSesion(uid_t, const SesionGrafica&) override { return entornoLogind; }
    // 0 for a pid with no entry in finales, as in the tests that remove a process without setting
    // one.
    int senalFinal(pid_t pid) const override { return finales.value(pid); }
    // Mirrors the kernel just enough for the next Tick: SIGKILL makes the pid vanish at once,
    // SIGCONT turns a stopped 'T' or 't' back to 'S', any other signal is only recorded, and the
    // call never reports failure.
    bool senal(pid_t pid, int s) override {
        senales.append({pid, s});
        if (s == SIGKILL)
            procesos.remove(pid);
        else if (s == SIGCONT && procesos.contains(pid))
            procesos[pid] = 'S';
        return true;
    }
    // The request is logged before the failure check so failed starts still count in arranques;
    // with arrancadosMueren the pid is returned but never enters procesos, so vivo is false at the
    // very next check.
    pid_t arrancar(const Arranque& a) override {
        arranques << a;
        if (arranqueFalla)
            return -1;
        const pid_t pid = siguiente++;
        if (!arrancadosMueren)
            procesos[pid] = 'S';
        return pid;
    }
    bool terminarSesion(const QByteArray& id) override {
        terminadas << id;
        return terminarBien;
    }
    // Always claims one process killed; the tests only look at which uids were asked for.
    int matarUsuario(uid_t uid) override {
        matados << uid;
        return 1;
    }
    bool pantallaViva(const QByteArray&) const override { return pantalla; }

    // Counts requests of signal s over all pids, e.g. two SIGCONT entries for the same pid give 2.
    int cuantas(int s) const {
        int n = 0;
        for (const auto& [p, x] : senales)
            n += x == s;
        return n;
    }
};

// One account's folders and a supervisor over the fake machine.
struct Escena {
    // Declared first so that its path is valid when the constructor builds cuenta.carpeta under
    // it.
    QTemporaryDir dir;
    AnfitrionFalso maquina;
    Cuenta cuenta;
    OpcionesSupervisor opciones;
    // Declared after maquina, cuenta and opciones, which it is built over; members are destroyed
    // in reverse order, so the supervisor goes before them.
    std::unique_ptr<Supervisor> sup;
    // Id of the connection the last client said HOLA on; saludar bumps it and avanzar sends
    // heartbeats on it.
    quint64 conexion = 0;

    // The account's groups include its own gid 5001, the session state goes into the temporary
    // folder, and grupoCliente 4242 is the group the tests later expect as a started client's
    // effective gid.
    Escena() {
        cuenta.usuario = u"cliente1"_s;
        cuenta.uid = 5001;
        cuenta.gid = 5001;
        cuenta.home = u"/home/cliente1"_s;
        cuenta.shell = u"/bin/sh"_s;
        cuenta.grupos = {5001, 29};
        cuenta.carpeta = dir.filePath(u"cuentas/cliente1"_s);
        QDir().mkpath(cuenta.carpeta);
        // Gives the account a program file, so the supervisor has something to start and the
        // update tests have a current program to replace.
        escribir(cuenta.programa(), "nuevo");
        opciones.estado = dir.filePath(u"estado"_s);
        opciones.socket = u"/run/prueba/guardian.sock"_s;
        opciones.grupoCliente = 4242;
        // Extra variable the supervisor must pass on to each client it starts, checked in
        // faltaArrancaTrasGracia.
        opciones.entorno = {"QV_EXTRA=1"};
        sup = std::make_unique<Supervisor>(cuenta, opciones, maquina);
    }
    // WriteOnly truncates, so this replaces any earlier content; a failed open makes QVERIFY fail
    // the test and return from this helper only, while the caller carries on.
    static void escribir(const QString& ruta, const QByteArray& texto) {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // Moves the fake clock in steps of 100 ms with one Tick per step, so ms rounds up to a
    // multiple of 100 (150 gives two steps, 200 ms); with latir a heartbeat on the current
    // connection precedes each Tick, keeping a client that said hello from counting as silent.
    void avanzar(qint64 ms, bool latir = false) {
        for (qint64 hecho = 0; hecho < ms; hecho += 100) {
            maquina.t += 100;
            if (latir)
                sup->Latido(conexion);
            sup->Tick();
        }
    }
    // Announces a graphical session on display :3 with the given id; EVIL is no session variable,
    // and the tests check it never reaches a started client or the saved session.
    bool sesion(QByteArray id = "7") {
        return sup->Sesion({{"DISPLAY", ":3"}, {"XDG_SESSION_ID", id}, {"LANG", "es_ES.UTF-8"}, {"EVIL", "1"}});
    }
    // The newest process says HOLA on a new connection.
    pid_t saludar() {
        // The pid the supervisor last started speaks from a fresh connection id, so heartbeats
        // sent afterwards through avanzar go to that connection.
        const pid_t pid = sup->PidArrancado();
        sup->Hola(++conexion, pid);
        return pid;
    }
};

// A missing or unreadable file reads as empty, so comparing a removed file fails plainly instead
// of erroring.
QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// One slot per case; each _data slot feeds rows to the slot of the same name, and servicioReal is
// skipped unless run as root with useradd and setpriv present.
class PruebaGuardian : public QObject {
    Q_OBJECT
private slots:
    void protocoloIdaYVuelta();
    void protocoloRechaza_data();
    void protocoloRechaza();
    void par_data();
    void par();
    void cuentas();
    void sinSesionNadaSeArranca();
    void faltaArrancaTrasGracia();
    void detenidoRecibeSigcont();
    void silencioMataYArranca();
    void sesentaMuertesSesentaArranques();
    void arranquesFallidosCierranSesion();
    void sesionDescubiertaPorLogind();
    void sesionQueLogindDesmiente();
    void lecturaDeLoginctl();
    void muertesAntesDeSaludar_data();
    void muertesAntesDeSaludar();
    void sinLogindMataLosProcesosDeLaCuenta();
    void sinHolaEsFallo();
    void actualizacionFallidaRestauraAnterior();
    void finNoSeReinicia();
    void pantallaDesaparecidaTerminaSesion();
    void sesionGuardadaSeRecupera();
    void socketPantalla();
    void terminarSesionConOrden();
    void servicioReal();
};

void PruebaGuardian::protocoloIdaYVuelta() {
    // A line is the command and tab-separated key=value fields, ended by LF; the value splits at
    // the first '=', so an empty value and a value holding '=' both survive the round trip.
    const Mensaje m{"SESION",
                    {{"DISPLAY", ":0"}, {"XAUTHORITY", "/home/a b/.Xauthority"}, {"VACIA", ""}, {"EQ", "a=b"}}};
    const std::optional<QByteArray> linea = Codificar(m);
    QVERIFY(linea);
    QCOMPARE(*linea, QByteArray("SESION\tDISPLAY=:0\tXAUTHORITY=/home/a b/.Xauthority\tVACIA=\tEQ=a=b\n"));
    // Decodificar takes a line without its terminating LF, hence chopped(1).
    const std::optional<Mensaje> vuelta = Decodificar(linea->chopped(1));
    QVERIFY(vuelta);
    QCOMPARE(*vuelta, m);
    QCOMPARE(vuelta->valor("EQ"), QByteArray("a=b"));
    // A bare command with no fields is a valid line.
    QVERIFY(Decodificar("LATIDO"));
    // Encoding refuses what could not be decoded back: a tab inside a value, and a command in
    // lower case.
    QVERIFY(!Codificar({"OK", {{"k", "tab\there"}}}));
    QVERIFY(!Codificar({"ok", {}}));
    // DISPLAY is among the variables a session may hand over, LD_PRELOAD is not.
    QVERIFY(VariablesSesion().contains("DISPLAY"));
    QVERIFY(!VariablesSesion().contains("LD_PRELOAD"));
}

void PruebaGuardian::protocoloRechaza_data() {
    // Every row must be refused by Decodificar.
    QTest::addColumn<QByteArray>("linea");
    QTest::newRow("vacía") << QByteArray();
    QTest::newRow("minúsculas") << QByteArray("hola");
    QTest::newRow("orden con cifra") << QByteArray("HOLA2");
    // 33 capital letters, refused for length alone.
    QTest::newRow("orden larga") << QByteArray(33, 'A');
    QTest::newRow("sin igual") << QByteArray("HOLA\tversion");
    QTest::newRow("clave vacía") << QByteArray("HOLA\t=1");
    QTest::newRow("clave con guion") << QByteArray("HOLA\tmi-clave=1");
    QTest::newRow("campo vacío") << QByteArray("HOLA\t");
    QTest::newRow("LF") << QByteArray("HOLA\nLATIDO");
    QTest::newRow("CR") << QByteArray("HOLA\r");
    // The explicit length keeps the NUL and the 'b' after it; built from the literal alone the
    // array would stop at the NUL.
    QTest::newRow("NUL") << QByteArray("HOLA\tk=a\0b", 10);
    // The prefix plus MaxLinea bytes always ends longer than MaxLinea.
    QTest::newRow("demasiado larga") << QByteArray("SESION\tk=") + QByteArray(MaxLinea, 'x');
}

void PruebaGuardian::protocoloRechaza() {
    QFETCH(QByteArray, linea);
    QVERIFY(!Decodificar(linea));
}

void PruebaGuardian::par_data() {
    // Peer credentials, the executable /proc would show for the peer, and the role Par must give.
    QTest::addColumn<uid_t>("uid");
    QTest::addColumn<gid_t>("gid");
    QTest::addColumn<QString>("exe");  // relative to the test folder, or absolute
    QTest::addColumn<int>("papel");
    // Client only when the uid is the account's, the gid is the client group 4242 and the
    // executable is the account's program; the same file reached through a symbolic link to the
    // accounts folder still counts.
    QTest::newRow("cliente") << uid_t(5001) << gid_t(4242) << u"cuentas/cliente1/qvterminales"_s << int(Papel::Cliente);
    QTest::newRow("cliente por un enlace")
        << uid_t(5001) << gid_t(4242) << u"enlace/cliente1/qvterminales"_s << int(Papel::Cliente);
    // The account's uid with anything short of that is the launcher: the right group but another
    // program, a program shown as deleted, no readable executable, or the right program with the
    // account's own group.
    QTest::newRow("lanzador") << uid_t(5001) << gid_t(5001) << u"/usr/bin/bash"_s << int(Papel::Lanzador);
    QTest::newRow("grupo del cliente, otro programa")
        << uid_t(5001) << gid_t(4242) << u"cuentas/cliente1/otro"_s << int(Papel::Lanzador);
    QTest::newRow("programa borrado") << uid_t(5001) << gid_t(4242) << u"cuentas/cliente1/qvterminales (deleted)"_s
                                      << int(Papel::Lanzador);
    QTest::newRow("sin ejecutable legible") << uid_t(5001) << gid_t(4242) << QString() << int(Papel::Lanzador);
    QTest::newRow("programa del cliente, otro grupo")
        << uid_t(5001) << gid_t(5001) << u"cuentas/cliente1/qvterminales"_s << int(Papel::Lanzador);
    // A uid of no listed account, root included, gets no role and no user name.
    QTest::newRow("otro usuario") << uid_t(5002) << gid_t(4242) << u"cuentas/cliente1/qvterminales"_s
                                  << int(Papel::Ninguno);
    QTest::newRow("root") << uid_t(0) << gid_t(0) << u"cuentas/cliente1/qvterminales"_s << int(Papel::Ninguno);
}

void PruebaGuardian::par() {
    QFETCH(uid_t, uid);
    QFETCH(gid_t, gid);
    QFETCH(QString, exe);
    QFETCH(int, papel);
    Escena e;
    // "otro" is a real file beside the account's program for its row; enlace links to the accounts
    // folder for the symbolic-link row.
    Escena::escribir(e.dir.filePath(u"cuentas/cliente1/otro"_s), "otro");
    QVERIFY(QFile::link(e.dir.filePath(u"cuentas"_s), e.dir.filePath(u"enlace"_s)));
    // Relative paths are resolved inside the test folder; absolute ones and the empty string are
    // used as they stand.
    e.maquina.ejecutables[321] = exe.isEmpty() || exe.startsWith(u'/') ? exe : e.dir.filePath(exe);
    // 4242 is the client group, matching Escena's grupoCliente.
    const Par p(e.maquina, 4242);
    // Pid 321 is only a key into the fake executables table; uid and gid are handed in directly.
    const Identidad id = p.Identificar({321, uid, gid}, {e.cuenta});
    QCOMPARE(int(id.papel), papel);
    QCOMPARE(id.usuario, papel == int(Papel::Ninguno) ? QString() : u"cliente1"_s);
    QCOMPARE(id.credenciales.pid, 321);
}

void PruebaGuardian::cuentas() {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(u"terminales"_s);
    // Of these lines only the first nobody survives: the comment and the blank line are skipped,
    // and root, a name with no passwd entry, a name with a path component and the repeated nobody
    // leave no entry, as the list size of 1 checks.
    Escena::escribir(archivo, "# comentario\nnobody\n\nroot\nno-existe-qvg\n../nobody\nnobody\n");
    // The second argument is the base folder under which each account's program path is built, as
    // the programa() checks show.
    Cuentas c(archivo, u"/var/lib/qvcyber/cuentas"_s);
    QSignalSpy cambios(&c, &Cuentas::cambiadas);
    c.Leer();
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(c.Lista().size(), 1);
    const Cuenta* nobody = c.Buscar(u"nobody"_s);
    QVERIFY(nobody);
    const passwd* pw = getpwnam("nobody");
    QVERIFY(pw);
    QCOMPARE(nobody->uid, pw->pw_uid);
    QCOMPARE(nobody->gid, pw->pw_gid);
    QVERIFY(nobody->grupos.contains(pw->pw_gid));
    QCOMPARE(nobody->programa(), u"/var/lib/qvcyber/cuentas/nobody/qvterminales"_s);
    QCOMPARE(nobody->programaAnterior(), u"/var/lib/qvcyber/cuentas/nobody/qvterminales.anterior"_s);
    // Rewritten as the packaging scripts do it: a new file renamed over.
    Escena::escribir(archivo + u".nuevo"_s, "");
    QVERIFY(::rename(QFile::encodeName(archivo + u".nuevo"_s).constData(), QFile::encodeName(archivo).constData()) ==
            0);
    // The list was replaced by rename rather than written into; Cuentas must still notice, emit
    // cambiadas and read an empty list, with 20 s allowed for a slow watcher.
    QTRY_COMPARE_WITH_TIMEOUT(cambios.count(), 2, 20000);
    QVERIFY(c.Lista().isEmpty());
    // Written in place this time: a change to the new file must be seen as well.
    Escena::escribir(archivo, "nobody\n");
    QTRY_COMPARE_WITH_TIMEOUT(cambios.count(), 3, 20000);
    QCOMPARE(c.Lista().size(), 1);
}

void PruebaGuardian::sinSesionNadaSeArranca() {
    Escena e;
    // With no session announced, five seconds of ticks start nothing.
    e.avanzar(5000);
    QVERIFY(e.maquina.arranques.isEmpty());
    QVERIFY(!e.sup->Sesion({{"LANG", "C"}}));  // no DISPLAY: not a graphical session
    e.avanzar(1000);
    QVERIFY(e.maquina.arranques.isEmpty());
}

void PruebaGuardian::faltaArrancaTrasGracia() {
    // The grace after an announcement lies between 100 and 300 ms: nothing after one step, one
    // start after three.
    Escena e;
    QVERIFY(e.sesion());
    e.avanzar(100);
    QVERIFY(e.maquina.arranques.isEmpty());
    e.avanzar(200);
    QCOMPARE(e.maquina.arranques.size(), 1);
    const Arranque& a = e.maquina.arranques.first();
    QCOMPARE(a.programa, e.cuenta.programa());
    QCOMPARE(a.carpeta, e.cuenta.carpeta);
    // The client runs with the account's uid and the client group as gid, while the account's own
    // group stays its real gid and its supplementary groups are the account's.
    QCOMPARE(a.uid, uid_t(5001));
    QCOMPARE(a.gid, gid_t(4242));
    QCOMPARE(a.gidReal, gid_t(5001));
    QCOMPARE(a.grupos, e.cuenta.grupos);
    // Variables come from the session, from the account's passwd data, from the guardian's socket
    // option and from the extra entries in the options.
    for (const char* v : {"DISPLAY=:3", "XDG_SESSION_ID=7", "LANG=es_ES.UTF-8", "HOME=/home/cliente1", "USER=cliente1",
                          "LOGNAME=cliente1", "SHELL=/bin/sh", "QV_GUARDIAN=/run/prueba/guardian.sock", "QV_EXTRA=1"})
        QVERIFY2(a.entorno.contains(v), v);
    // The client's log path points into the account's folder.
    QVERIFY(a.entorno.contains("QV_REGISTRO_USUARIO=" + QFile::encodeName(e.cuenta.carpeta) + "/registro"));
    for (const QByteArray& v : a.entorno)
        QVERIFY2(!v.startsWith("EVIL="), v.constData());
    QVERIFY(!e.sup->ClientePresente());
    const pid_t pid = e.saludar();
    QVERIFY(e.sup->ClientePresente());
    QCOMPARE(e.sup->PidCliente(), pid);
    // With heartbeats, ten seconds of a present client bring neither another start nor any signal.
    e.avanzar(10000, true);
    QCOMPARE(e.maquina.arranques.size(), 1);
    QVERIFY(e.maquina.senales.isEmpty());
}

void PruebaGuardian::detenidoRecibeSigcont() {
    Escena e;
    e.sesion();
    // A client seen in state 'T' gets one SIGCONT on the next tick, and the fake turns it back to
    // 'S'.
    e.avanzar(300);
    const pid_t pid = e.saludar();
    e.maquina.procesos[pid] = 'T';
    e.avanzar(100, true);
    QCOMPARE(e.maquina.senales, (QList<QPair<pid_t, int>>{{pid, SIGCONT}}));
    QCOMPARE(e.maquina.estado(pid), 'S');
    e.maquina.procesos[pid] = 't';  // stopped by a tracer
    e.avanzar(100, true);
    // The traced 't' state gets the same treatment: two SIGCONTs in all and still a single start.
    QCOMPARE(e.maquina.cuantas(SIGCONT), 2);
    QCOMPARE(e.maquina.arranques.size(), 1);
}

void PruebaGuardian::silencioMataYArranca() {
    Escena e;
    e.sesion();
    // Hello at 300 ms and no heartbeat after it: nothing by 2900 ms of silence, a SIGKILL by 3100
    // ms, so the silence limit lies between the two.
    e.avanzar(300);
    const pid_t pid = e.saludar();
    e.avanzar(2900);
    QVERIFY(e.maquina.senales.isEmpty());
    e.avanzar(200);
    QCOMPARE(e.maquina.senales, (QList<QPair<pid_t, int>>{{pid, SIGKILL}}));
    QVERIFY(!e.sup->ClientePresente());
    // The killed client is replaced within 300 ms, making two starts.
    e.avanzar(300);
    QCOMPARE(e.maquina.arranques.size(), 2);
    // A client that closed its connection but lives on is as silent.
    const pid_t otro = e.saludar();
    // Heartbeats for a second, then its connection closes while the fake process lives on; 3200 ms
    // later it is killed as well.
    e.avanzar(1000, true);
    e.sup->Desconectada(e.conexion);
    e.avanzar(3200);
    QCOMPARE(e.maquina.senales.last(), (QPair<pid_t, int>{otro, SIGKILL}));
}

void PruebaGuardian::sesentaMuertesSesentaArranques() {
    Escena e;
    e.sesion();
    e.avanzar(300);
    // Each of sixty rounds: the client says hello, beats for 500 ms, vanishes without the
    // supervisor's doing, and a new one must start within 400 ms.
    for (int i = 0; i < 60; ++i) {
        const pid_t pid = e.saludar();
        e.avanzar(500, true);
        e.maquina.procesos.remove(pid);  // the customer's kill -9
        e.avanzar(400);
        QCOMPARE(e.maquina.arranques.size(), i + 2);
    }
    // One first start plus sixty replacements; clients that had said hello and then died never
    // ended the session nor made the supervisor kill the account's processes.
    QCOMPARE(e.sup->Arranques(), 61);
    QVERIFY(e.sup->HaySesion());
    QVERIFY(e.maquina.terminadas.isEmpty());
    QVERIFY(e.maquina.matados.isEmpty());
}

void PruebaGuardian::arranquesFallidosCierranSesion() {
    Escena e;
    // Every started process dies before speaking, so each start is a failure.
    e.maquina.arrancadosMueren = true;
    e.sesion("c42");
    QVERIFY(QFile::exists(e.sup->ArchivoSesion()));
    e.avanzar(2000);
    // Three failed starts within two seconds end the session through terminarSesion with its id;
    // as that succeeds, matarUsuario is not called, and the saved session file goes.
    QCOMPARE(e.maquina.arranques.size(), 3);
    QCOMPARE(e.maquina.terminadas, QList<QByteArray>{"c42"});
    QVERIFY(e.maquina.matados.isEmpty());
    QVERIFY(!e.sup->HaySesion());
    QVERIFY(!QFile::exists(e.sup->ArchivoSesion()));
    // Once the session has ended, five more seconds start nothing.
    e.avanzar(5000);
    QCOMPARE(e.maquina.arranques.size(), 3);
    // A new login starts over with a clean count.
    e.maquina.arrancadosMueren = false;
    e.sesion("c43");
    e.avanzar(300);
    QCOMPARE(e.maquina.arranques.size(), 4);
    QCOMPARE(e.sup->FallosSeguidos(), 0);
}

// The launcher never announced the session (its autostart entry removed or
// hidden): once logind has shown it for the grace time, a client starts in
// it with logind's display and id and the rest of a session process's
// variables. A session the guardian had to end is not taken up again.
void PruebaGuardian::sesionDescubiertaPorLogind() {
    Escena e;
    // Every started process dies at once, so the discovered session ends by failed starts too.
    e.maquina.arrancadosMueren = true;
    // logind lists session c5 on display :7, while the session's environment holds other values
    // for DISPLAY and XDG_SESSION_ID.
    e.maquina.logind = {{"c5", ":7"}};
    e.maquina.entornoLogind = {{"DISPLAY", ":99"}, {"XDG_SESSION_ID", "c9"}, {"XAUTHORITY", "/run/user/5001/xauth"}};
    // Nothing starts in the first four seconds logind shows the session, something has by seven,
    // so the wait for a discovered session lies between them.
    e.avanzar(4000);
    QVERIFY(e.maquina.arranques.isEmpty());
    e.avanzar(3000);
    QVERIFY(!e.maquina.arranques.isEmpty());
    const Arranque& a = e.maquina.arranques.first();
    // Display and id come from logind's list, XAUTHORITY from the session's environment, and
    // XDG_RUNTIME_DIR, absent from that environment, matches the account's uid 5001.
    for (const char* v : {"DISPLAY=:7", "XDG_SESSION_ID=c5", "XAUTHORITY=/run/user/5001/xauth", "XDG_RUNTIME_DIR=/run/user/5001"})
        QVERIFY2(a.entorno.contains(v), v);
    QVERIFY(!a.entorno.contains("DISPLAY=:99"));
    // It never starts: the session is ended, and stays ended for the guardian.
    e.avanzar(2000);
    QCOMPARE(e.maquina.terminadas, QList<QByteArray>{"c5"});
    const qsizetype arranques = e.maquina.arranques.size();
    e.avanzar(20000);
    QCOMPARE(e.maquina.arranques.size(), arranques);
    // A new login is a new session.
    e.maquina.arrancadosMueren = false;
    e.maquina.logind = {{"c6", ":7"}};
    // A session with a new id is taken up after the same wait.
    e.avanzar(8000);
    QCOMPARE(e.maquina.arranques.size(), arranques + 1);
}

// The account names a display of its own for a session logind knows
// elsewhere: refused, nothing starts there.
void PruebaGuardian::sesionQueLogindDesmiente() {
    Escena e;
    // logind has session 7 on :0 while the account announces :3 for it: refused, and no session is
    // kept.
    e.maquina.logind = {{"7", ":0"}};
    QVERIFY(!e.sesion("7"));
    QVERIFY(!e.sup->HaySesion());
    // Once logind agrees on :3 the same announcement is accepted.
    e.maquina.logind = {{"7", ":3"}};
    QVERIFY(e.sesion("7"));
}

void PruebaGuardian::lecturaDeLoginctl() {
    // Session id first, uid second; only rows whose second column equals the uid are kept, leading
    // spaces are tolerated and a row without seat or tty still counts.
    const QByteArray listado = "     2 1000 ana   seat0 tty2\n     c5 5001 cliente1 seat0 tty7\n   c6 5001 cliente1\n";
    QCOMPARE(AnfitrionLinux::SesionesDeUid(listado, 5001), (QList<QByteArray>{"c5", "c6"}));
    // No row has uid 0, so the list is empty.
    QCOMPARE(AnfitrionLinux::SesionesDeUid(listado, 0), QList<QByteArray>{});
    // Accepted as a local, active X11 session of class user with a display, giving its id and
    // display.
    const QByteArray buena = "Type=x11\nRemote=no\nActive=yes\nClass=user\nDisplay=:0\n";
    QCOMPARE(AnfitrionLinux::LeerSesion("c5", buena), std::optional<SesionGrafica>(SesionGrafica{"c5", ":0"}));
    // Each rejected text breaks one of those conditions (the Wayland one also lacks a display),
    // and empty text is rejected too.
    for (const QByteArray& mala :
         {QByteArray("Type=wayland\nRemote=no\nActive=yes\nClass=user\nDisplay=\n"),
          QByteArray("Type=x11\nRemote=yes\nActive=yes\nClass=user\nDisplay=:0\n"),
          QByteArray("Type=x11\nRemote=no\nActive=no\nClass=user\nDisplay=:0\n"),
          QByteArray("Type=x11\nRemote=no\nActive=yes\nClass=greeter\nDisplay=:0\n"), QByteArray()})
        QVERIFY(!AnfitrionLinux::LeerSesion("c5", mala));
}

void PruebaGuardian::muertesAntesDeSaludar_data() {
    // cierra tells whether clients ending by this signal must end the session.
    QTest::addColumn<int>("senal");
    QTest::addColumn<bool>("cierra");
    // The customer's kill loop, faster than a client can say hello: started
    // again without end, the session stays.
    QTest::newRow("SIGKILL") << SIGKILL << false;
    QTest::newRow("SIGTERM") << SIGTERM << false;
    // A program that crashes by itself is a failed start.
    QTest::newRow("SIGSEGV") << SIGSEGV << true;
    QTest::newRow("SIGABRT") << SIGABRT << true;
}

void PruebaGuardian::muertesAntesDeSaludar() {
    QFETCH(int, senal);
    QFETCH(bool, cierra);
    Escena e;
    e.sesion("c7");
    // Up to twenty rounds while the session lasts: wait for a start, make the newest pid vanish
    // with the row's signal as its end, tick once more; the bound stops the rows whose session
    // never ends.
    for (int i = 0; i < 20 && e.sup->HaySesion(); ++i) {
        e.avanzar(300);
        // The newest pid is the one just started, and the check confirms a start happened this
        // round.
        const pid_t pid = e.maquina.siguiente - 1;
        QVERIFY(e.maquina.procesos.contains(pid));
        e.maquina.procesos.remove(pid);
        e.maquina.finales[pid] = senal;
        e.avanzar(100);
    }
    // Kills from outside leave the session with one start per round, 20 in all; crashes end it
    // after the third start.
    QCOMPARE(e.maquina.terminadas.isEmpty(), !cierra);
    QCOMPARE(e.sup->HaySesion(), !cierra);
    QCOMPARE(e.maquina.arranques.size(), cierra ? 3 : 20);
}

void PruebaGuardian::sinLogindMataLosProcesosDeLaCuenta() {
    Escena e;
    // No start ever succeeds and ending the session through logind fails, so the supervisor falls
    // back to killing the account's processes.
    e.maquina.arranqueFalla = true;
    e.maquina.terminarBien = false;
    e.sesion();
    e.avanzar(2000);
    QCOMPARE(e.maquina.terminadas, QList<QByteArray>{"7"});
    QCOMPARE(e.maquina.matados, QList<uid_t>{5001});
    QVERIFY(!e.sup->HaySesion());

    // Without XDG_SESSION_ID there is no session to end, so terminarSesion is not called and the
    // account's processes are killed directly.
    Escena sinId;
    sinId.maquina.arranqueFalla = true;
    sinId.sup->Sesion({{"DISPLAY", ":3"}});
    sinId.avanzar(2000);
    QVERIFY(sinId.maquina.terminadas.isEmpty());
    QCOMPARE(sinId.maquina.matados, QList<uid_t>{5001});
}

void PruebaGuardian::sinHolaEsFallo() {
    Escena e;
    e.sesion();
    e.avanzar(300);
    // The first client never says hello: found stopped it is continued, then killed within the
    // next ten seconds, counting as one failure.
    const pid_t primero = e.sup->PidArrancado();
    e.maquina.procesos[primero] = 'T';  // stopped before it could speak: continued
    e.avanzar(100);
    QVERIFY(e.maquina.senales.contains({primero, SIGCONT}));
    e.avanzar(10000);
    QVERIFY(e.maquina.senales.contains({primero, SIGKILL}));
    QCOMPARE(e.sup->FallosSeguidos(), 1);
    e.avanzar(300);
    // The next client's hello resets the count of consecutive failures to zero.
    const pid_t pid = e.saludar();
    QVERIFY(pid != primero);
    QCOMPARE(e.sup->FallosSeguidos(), 0);
}

void PruebaGuardian::actualizacionFallidaRestauraAnterior() {
    Escena e;
    // A previous program lies beside the current one, as after an update.
    Escena::escribir(e.cuenta.programaAnterior(), "anterior");
    e.maquina.arrancadosMueren = true;
    e.sesion();
    // The first start of the updated program dies at once.
    e.avanzar(300);
    QCOMPARE(e.maquina.arranques.size(), 1);
    e.maquina.arrancadosMueren = false;
    e.avanzar(100);
    // Put back and started again at once; that failure is not counted.
    QCOMPARE(e.maquina.arranques.size(), 2);
    // The previous program's contents replace the current one and its own file is gone, so it
    // cannot be put back twice.
    QCOMPARE(Leer(e.cuenta.programa()), QByteArray("anterior"));
    QVERIFY(!QFile::exists(e.cuenta.programaAnterior()));
    QCOMPARE(e.sup->FallosSeguidos(), 0);
    e.saludar();
    QVERIFY(e.sup->ClientePresente());
}

void PruebaGuardian::finNoSeReinicia() {
    Escena e;
    e.sesion();
    e.avanzar(300);
    const pid_t pid = e.saludar();
    const quint64 conexionCliente = e.conexion;
    e.sup->Fin(conexionCliente + 99, "ajeno");  // not the client's connection: ignored
    // On the client's own connection Fin announces its coming exit, so its disappearance and
    // disconnection bring neither a signal nor a restart.
    e.sup->Fin(conexionCliente, "desbloqueo");
    e.maquina.procesos.remove(pid);
    e.sup->Desconectada(conexionCliente);
    // Five seconds on: one start only, no signals, and the session still stands.
    e.avanzar(5000);
    QCOMPARE(e.maquina.arranques.size(), 1);
    QVERIFY(e.maquina.senales.isEmpty());
    QVERIFY(e.sup->HaySesion());
    // A fresh announcement of the session starts a client again.
    e.sesion();
    e.avanzar(300);
    QCOMPARE(e.maquina.arranques.size(), 2);
}

void PruebaGuardian::pantallaDesaparecidaTerminaSesion() {
    Escena e;
    e.sesion();
    e.avanzar(300);
    const pid_t pid = e.saludar();
    e.avanzar(500, true);
    // The X server ends and its client with it, between two display checks.
    e.maquina.pantalla = false;
    e.maquina.procesos.remove(pid);
    // The supervisor drops the session and its file by itself, starts nothing, and neither ends
    // the logind session nor kills the account's processes.
    e.avanzar(3000);
    QVERIFY(!e.sup->HaySesion());
    QVERIFY(!QFile::exists(e.sup->ArchivoSesion()));
    QCOMPARE(e.maquina.arranques.size(), 1);
    QVERIFY(e.maquina.terminadas.isEmpty());
    QVERIFY(e.maquina.matados.isEmpty());
}

void PruebaGuardian::sesionGuardadaSeRecupera() {
    Escena e;
    // Set after e.sup is built; only the supervisors created below are checked against it.
    e.opciones.esperaInicialMs = 1500;
    e.sesion("s9");
    struct stat st {};
    // The saved session file is readable and writable by its owner only.
    QCOMPARE(stat(QFile::encodeName(e.sup->ArchivoSesion()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, 0600u);
    QVERIFY(!Leer(e.sup->ArchivoSesion()).contains("EVIL"));

    // The guardian starts again: the session is back; its client has the
    // initial wait to reconnect, then one is started.
    Supervisor otro(e.cuenta, e.opciones, e.maquina);
    otro.Cargar();
    QVERIFY(otro.HaySesion());
    QCOMPARE(otro.EntornoSesion(), e.sup->EntornoSesion());
    // At 1400 ms of the 1500 ms initial wait nothing has started; by 1800 ms one client has.
    for (int i = 0; i < 14; ++i) {
        e.maquina.t += 100;
        otro.Tick();
    }
    QVERIFY(e.maquina.arranques.isEmpty());
    for (int i = 0; i < 4; ++i) {
        e.maquina.t += 100;
        otro.Tick();
    }
    QCOMPARE(e.maquina.arranques.size(), 1);

    // A client that reconnects within the wait is adopted, none started.
    Supervisor tercero(e.cuenta, e.opciones, e.maquina);
    tercero.Cargar();
    // Pid 777 is alive on the fake machine and says hello on connection 55 within the initial
    // wait; three seconds of heartbeats keep it the client and the start count unchanged.
    e.maquina.procesos[777] = 'S';
    tercero.Hola(55, 777);
    for (int i = 0; i < 30; ++i) {
        e.maquina.t += 100;
        tercero.Latido(55);
        tercero.Tick();
    }
    QVERIFY(tercero.ClientePresente());
    QCOMPARE(e.maquina.arranques.size(), 1);

    // A session file that does not parse leaves a fresh supervisor without a session.
    Escena::escribir(e.sup->ArchivoSesion(), "basura\tsin igual\n");
    Supervisor cuarto(e.cuenta, e.opciones, e.maquina);
    cuarto.Cargar();
    QVERIFY(!cuarto.HaySesion());
}

void PruebaGuardian::socketPantalla() {
    // The display number before any screen suffix names the socket X<number> in the folder, e.g.
    // ":12.1" gives "/x/X12"; a host name, a non-numeric screen or path characters give an empty
    // string.
    QCOMPARE(SocketPantalla(u"/x"_s, ":0"), u"/x/X0"_s);
    QCOMPARE(SocketPantalla(u"/x"_s, ":12.1"), u"/x/X12"_s);
    QCOMPARE(SocketPantalla(u"/x"_s, "otro:0"), QString());
    QCOMPARE(SocketPantalla(u"/x"_s, ":0.a"), QString());
    QCOMPARE(SocketPantalla(u"/x"_s, ":../0"), QString());

    QTemporaryDir dir;
    // The folder plays the X socket directory; the empty list is the session-ending command,
    // unused here.
    AnfitrionLinux m(dir.path(), {});
    // No socket file means no display.
    QVERIFY(!m.pantallaViva(":5"));
    QVERIFY(m.pantallaViva("servidor:5"));  // not a local display: taken as alive
    const QByteArray ruta = QFile::encodeName(dir.filePath(u"X5"_s));
    // A Unix socket at X5 in that folder, listening and never accepting.
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un d{};
    d.sun_family = AF_UNIX;
    std::memcpy(d.sun_path, ruta.constData(), static_cast<size_t>(ruta.size()));
    QCOMPARE(bind(s, reinterpret_cast<const sockaddr*>(&d), sizeof d), 0);
    // With a backlog of one, five checks in a row are more than the queue holds.
    QCOMPARE(listen(s, 1), 0);
    // Never accepted: a full backlog still means a server.
    for (int i = 0; i < 5; ++i)
        QVERIFY(m.pantallaViva(":5.0"));
    close(s);
    QVERIFY(!m.pantallaViva(":5"));  // the file stays, nobody listens
    unlink(ruta.constData());
    QVERIFY(!m.pantallaViva(":5"));
}

void PruebaGuardian::terminarSesionConOrden() {
    QTemporaryDir dir;
    const QString registro = dir.filePath(u"registro"_s);
    const QString guion = dir.filePath(u"terminar.sh"_s);
    // The script appends all its arguments to the file named by the first and exits with the code
    // given by the second, so the log shows how each call was made.
    Escena::escribir(guion, "echo \"$@\" >> \"$1\"\nexit \"$2\"\n");
    // The session id is appended after the configured command, as the log line with "0 c5" shows.
    AnfitrionLinux bien(dir.path(), {u"/bin/sh"_s, guion, registro, u"0"_s});
    QVERIFY(bien.terminarSesion("c5"));
    AnfitrionLinux mal(dir.path(), {u"/bin/sh"_s, guion, registro, u"1"_s});
    // A non-zero exit means failure.
    QVERIFY(!mal.terminarSesion("c6"));
    // An empty id fails without running the command; the log holds no line for it.
    QVERIFY(!bien.terminarSesion(""));
    // A command that cannot be run fails as well.
    AnfitrionLinux falta(dir.path(), {dir.filePath(u"no-existe"_s)});
    QVERIFY(!falta.terminarSesion("c7"));
    // Exactly two calls reached the script, in order.
    QCOMPARE(Leer(registro), QByteArray(registro.toUtf8() + " 0 c5\n" + registro.toUtf8() + " 1 c6\n"));
}

namespace {

// Runs a program with stdout and stderr merged and waits up to 60 s, killing it past that; true
// only for a normal exit with code 0. salida is filled only when it finished in time, and codigo
// gets the exit code, or -1 after a crash.
bool Ejecutar(const QString& programa, const QStringList& argumentos, QByteArray* salida = nullptr,
              const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment(), int* codigo = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(entorno);
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    if (salida)
        *salida = p.readAll();
    if (codigo)
        *codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The value of a line of /proc/<pid>/status ("Uid:", "CapEff:"...).
QByteArray CampoEstado(pid_t pid, const QByteArray& campo) {
    const QList<QByteArray> lineas = Leer(u"/proc/%1/status"_s.arg(pid)).split('\n');
    // The rest of the first line starting with campo, whitespace collapsed:
    // "Uid:\t5001\t5001\t5001\t5001" gives "5001 5001 5001 5001"; empty when the process or the
    // field is gone.
    for (const QByteArray& l : lineas)
        if (l.startsWith(campo))
            return l.mid(campo.size()).simplified();
    return {};
}

// Pids whose first Uid field, the real uid, equals uid; a process ending mid-scan reads as empty
// and is skipped.
QList<pid_t> ProcesosDeUid(uid_t uid) {
    QList<pid_t> r;
    const QStringList nombres = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& n : nombres) {
        bool numero = false;
        const pid_t pid = n.toInt(&numero);
        if (numero && CampoEstado(pid, "Uid:").split(' ').value(0) == QByteArray::number(uid))
            r << pid;
    }
    return r;
}

// A made-up account and its client group, both removed at the end with every
// process the test had started as that account.
struct CuentaInventada {
    QString usuario;
    QString grupo;
    uid_t uid = 0;
    gid_t gid = 0;
    gid_t gidCliente = 0;
    bool creada = false;
    bool grupoCreado = false;

    // Six random digits, zero-padded, name the account and its client group, e.g. 42 gives
    // qvg000042 and qvgc000042. Each creation is remembered on its own so the destructor removes
    // only what exists; uid 0 counts as failure.
    bool crear() {
        const QString n = u"%1"_s.arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QChar(u'0'));
        usuario = u"qvg"_s + n;
        grupo = u"qvgc"_s + n;
        grupoCreado = Ejecutar(u"groupadd"_s, {u"--system"_s, grupo});
        creada = Ejecutar(u"useradd"_s, {u"--system"_s, u"--no-create-home"_s, u"--user-group"_s, u"--home-dir"_s,
                                         u"/nonexistent"_s, u"--shell"_s, u"/usr/sbin/nologin"_s, usuario});
        const passwd* pw = getpwnam(usuario.toUtf8().constData());
        const group* gr = getgrnam(grupo.toUtf8().constData());
        if (!creada || !grupoCreado || !pw || !gr)
            return false;
        uid = pw->pw_uid;
        gid = pw->pw_gid;
        gidCliente = gr->gr_gid;
        return uid != 0;
    }
    // Kills the account's processes until none is left, for at most 50 rounds 20 ms apart; uid 0
    // means no account was made, and returning then keeps root's processes untouched.
    void matarProcesos() const {
        if (uid == 0)
            return;
        for (int i = 0; i < 50; ++i) {
            const QList<pid_t> pids = ProcesosDeUid(uid);
            if (pids.isEmpty())
                return;
            for (pid_t p : pids)
                kill(p, SIGKILL);
            QThread::msleep(20);
        }
    }
    // Processes go first so none of the account's is still running when the account is deleted.
    ~CuentaInventada() {
        matarProcesos();
        if (creada)
            Ejecutar(u"userdel"_s, {usuario});
        if (grupoCreado)
            Ejecutar(u"groupdel"_s, {grupo});
    }
};

// The guardian program, its journal read as it comes.
struct GuardianEnMarcha {
    // The guardian as a child process; its journal is read from stderr into diario.
    QProcess proceso;
    QByteArray diario;

    // Stops the guardian with SIGTERM, kills it after 20 s, and prints the whole journal if the
    // test failed.
    ~GuardianEnMarcha() {
        if (proceso.state() != QProcess::NotRunning) {
            proceso.terminate();
            if (!proceso.waitForFinished(20000)) {
                proceso.kill();
                proceso.waitForFinished();
            }
        }
        if (QTest::currentTestFailed())
            qWarning().noquote() << "diario del guardián:\n" << QString::fromUtf8(diario);
    }
    // The first match of patron in the journal from desde on; waits for it
    // (generously: the machine may be slow and the programs sanitized).
    QRegularExpressionMatch esperar(const QString& patron, qsizetype desde = 0, int plazoMs = 60000) {
        const QRegularExpression re(patron);
        QDeadlineTimer plazo(plazoMs);
        while (true) {
            diario += proceso.readAllStandardError();
            // desde is an offset into the decoded text, which is why fin counts decoded characters
            // rather than bytes; the journal holds non-ASCII words such as guardián.
            const QRegularExpressionMatch m = re.match(QString::fromUtf8(diario), desde);
            // The failed match is returned once time is up or the guardian has exited, so callers
            // must check hasMatch.
            if (m.hasMatch() || plazo.hasExpired() || proceso.state() == QProcess::NotRunning)
                return m;
            proceso.waitForReadyRead(100);
        }
    }
    void leer() { diario += proceso.readAllStandardError(); }
    // Current end of the journal in the units esperar uses, so a later search sees only lines
    // logged after this point.
    qsizetype fin() {
        leer();
        return QString::fromUtf8(diario).size();
    }
};

}  // namespace

void PruebaGuardian::servicioReal() {
    if (geteuid() != 0)
        QSKIP("needs root: makes an account and runs the guardian as the service does");
    if (QStandardPaths::findExecutable(u"useradd"_s, {u"/usr/sbin"_s, u"/sbin"_s}).isEmpty() ||
        QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
        QSKIP("useradd or setpriv is missing");

    // Under /tmp and opened to 0755 so the made-up account can reach its folder and program
    // inside.
    QTemporaryDir base(u"/tmp/qvg-XXXXXX"_s);
    QVERIFY(base.isValid());
    QCOMPARE(chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
    CuentaInventada cuenta;
    QVERIFY(cuenta.crear());

    const QString carpeta = base.filePath(u"cuentas/"_s + cuenta.usuario);
    const QString programa = carpeta + u"/qvterminales"_s;
    QVERIFY(QDir().mkpath(carpeta));
    // The account's program is a copy of the test client placed where the guardian looks for it.
    QVERIFY(QFile::copy(QString::fromUtf8(QV_CLIENTE_PRUEBA), programa));
    QCOMPARE(chmod(QFile::encodeName(programa).constData(), 0755), 0);
    // The account list names only the made-up account.
    Escena::escribir(base.filePath(u"terminales"_s), cuenta.usuario.toUtf8() + '\n');
    const QString registroTerminar = base.filePath(u"terminadas"_s);
    // The session-ending command only records its arguments; the file's absence at the end shows
    // it never ran.
    Escena::escribir(base.filePath(u"terminar.sh"_s), "echo \"$@\" >> " + QFile::encodeName(registroTerminar) + "\n");

    // The X server of the session: a socket that listens and never answers.
    QVERIFY(QDir().mkpath(base.filePath(u"x11"_s)));
    // Display number between 50 and 449; SOCK_CLOEXEC keeps the socket out of every process
    // started later.
    const int numero = 50 + QRandomGenerator::global()->bounded(400);
    const QByteArray display = ':' + QByteArray::number(numero);
    const QByteArray rutaX = QFile::encodeName(base.filePath(u"x11/X%1"_s.arg(numero)));
    const int x = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un d{};
    d.sun_family = AF_UNIX;
    std::memcpy(d.sun_path, rutaX.constData(), static_cast<size_t>(rutaX.size()));
    QCOMPARE(bind(x, reinterpret_cast<const sockaddr*>(&d), sizeof d), 0);
    QCOMPARE(listen(x, 4), 0);
    // Closed when the test ends, whichever way it ends.
    const auto cerrarX = qScopeGuard([x] { close(x); });

    const QString socketGuardian = base.filePath(u"run/guardian.sock"_s);
    // Short limits: 3 s of silence, 200 ms grace, 20 s for a start; the initial wait is the
    // argument, 0 the first time and 5000 for the restart, which must find the old client.
    const auto arrancarGuardian = [&](const QString& esperaInicial) {
        auto g = std::make_unique<GuardianEnMarcha>();
        g->proceso.start(QString::fromUtf8(QV_GUARDIAN_PROGRAMA), {u"--socket"_s,
                                                                   socketGuardian,
                                                                   u"--cuentas"_s,
                                                                   base.filePath(u"terminales"_s),
                                                                   u"--carpetas"_s,
                                                                   base.filePath(u"cuentas"_s),
                                                                   u"--estado"_s,
                                                                   base.filePath(u"estado"_s),
                                                                   u"--grupo"_s,
                                                                   cuenta.grupo,
                                                                   u"--x11"_s,
                                                                   base.filePath(u"x11"_s),
                                                                   u"--silencio"_s,
                                                                   u"3000"_s,
                                                                   u"--gracia"_s,
                                                                   u"200"_s,
                                                                   u"--arranque"_s,
                                                                   u"20000"_s,
                                                                   u"--espera-inicial"_s,
                                                                   esperaInicial,
                                                                   u"--terminar-sesion"_s,
                                                                   u"/bin/sh "_s + base.filePath(u"terminar.sh"_s),
                                                                   u"--entorno"_s,
                                                                   u"QV_PRUEBA=1"_s,
                                                                   // its marks would hold this machine's execs
                                                                   u"--sin-puerta"_s});
        return g;
    };
    auto primerGuardian = arrancarGuardian(u"0"_s);
    GuardianEnMarcha* g = primerGuardian.get();
    QVERIFY(g->proceso.waitForStarted());
    QVERIFY(g->esperar(u"guardián escuchando"_s).hasMatch());
    // The socket is readable and writable for owner, group and others, so any account can connect
    // and the guardian tells callers apart itself.
    QCOMPARE(QFileInfo(socketGuardian).permissions() & 0x0666, QFileDevice::Permissions(0x0666));

    // The launcher of the login session, as the account.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // The launcher's environment drops every session variable inherited from the test and names
    // the fake display.
    for (const QByteArray& v : VariablesSesion())
        entorno.remove(QString::fromLatin1(v));
    entorno.insert(u"DISPLAY"_s, QString::fromLatin1(display));
    entorno.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    entorno.insert(u"LANG"_s, u"C.UTF-8"_s);
    // setpriv arguments that run a program with the account's real and effective uid and gid and
    // no supplementary groups.
    const QStringList comoCuenta{u"--reuid=%1"_s.arg(cuenta.uid), u"--regid=%1"_s.arg(cuenta.gid), u"--clear-groups"_s};
    QByteArray salida;
    QVERIFY2(Ejecutar(u"setpriv"_s,
                      QStringList(comoCuenta) << QString::fromUtf8(QV_GUARDIAN_PROGRAMA) << u"--sesion"_s
                                              << u"--socket"_s << socketGuardian,
                      &salida, entorno),
             salida.constData());

    // The guardian logs the pid of the client that said hello.
    const QRegularExpressionMatch primero = g->esperar(u"cliente (\\d+) presente"_s);
    QVERIFY(primero.hasMatch());
    const pid_t pid1 = primero.captured(1).toInt();
    const QByteArray u = QByteArray::number(cuenta.uid);
    const QByteArray gc = QByteArray::number(cuenta.gidCliente);
    // Real, effective, saved and file-system uid are all the account's.
    QCOMPARE(CampoEstado(pid1, "Uid:"), u + ' ' + u + ' ' + u + ' ' + u);
    // Real group the account's; effective, saved and file-system group the client's.
    QCOMPARE(CampoEstado(pid1, "Gid:"), QByteArray::number(cuenta.gid) + ' ' + gc + ' ' + gc + ' ' + gc);
    QCOMPARE(CampoEstado(pid1, "Groups:"), QByteArray::number(cuenta.gid));
    // CAP_NET_BIND_SERVICE (10), and nothing else.
    QCOMPARE(CampoEstado(pid1, "CapEff:"), QByteArray("0000000000000400"));
    QCOMPARE(CampoEstado(pid1, "CapAmb:"), QByteArray("0000000000000400"));
    // The client runs from the account's copy of the program, in the account's folder, with the
    // session's display, the guardian's socket, the account's name, the extra variable and the
    // launcher's LANG.
    QCOMPARE(QFileInfo(u"/proc/%1/exe"_s.arg(pid1)).symLinkTarget(), programa);
    const QList<QByteArray> variables = Leer(u"/proc/%1/environ"_s.arg(pid1)).split('\0');
    QVERIFY(variables.contains("DISPLAY=" + display));
    QVERIFY(variables.contains("QV_GUARDIAN=" + QFile::encodeName(socketGuardian)));
    QVERIFY(variables.contains("USER=" + cuenta.usuario.toUtf8()));
    QVERIFY(variables.contains("QV_PRUEBA=1"));
    QVERIFY(variables.contains("LANG=C.UTF-8"));
    QCOMPARE(QFileInfo(u"/proc/%1/cwd"_s.arg(pid1)).symLinkTarget(), carpeta);

    // Killed by the customer: another one comes.
    qsizetype desde = g->fin();
    QCOMPARE(kill(pid1, SIGKILL), 0);
    const QRegularExpressionMatch segundo = g->esperar(u"cliente (\\d+) presente"_s, desde);
    QVERIFY(segundo.hasMatch());
    const pid_t pid2 = segundo.captured(1).toInt();
    QVERIFY(pid2 != pid1);

    // The guardian restarts (the unit's KillMode=process leaves the client):
    // the new one finds the session and takes the client back, starting none.
    g->proceso.terminate();
    QVERIFY(g->proceso.waitForFinished(20000));
    QCOMPARE(g->proceso.exitCode(), 0);
    QCOMPARE(kill(pid2, 0), 0);
    // 5000 ms of initial wait lets the old client reconnect before anything starts.
    auto segundoGuardian = arrancarGuardian(u"5000"_s);
    g = segundoGuardian.get();
    QVERIFY(g->proceso.waitForStarted());
    QVERIFY(g->esperar(u"sesión recuperada"_s).hasMatch());
    QVERIFY(g->esperar(u"cliente %1 (presente|reconectado)"_s.arg(pid2)).hasMatch());

    // Stopped by the customer: continued.
    desde = g->fin();
    QCOMPARE(kill(pid2, SIGSTOP), 0);
    QVERIFY(g->esperar(u"cliente %1 detenido: SIGCONT"_s.arg(pid2), desde).hasMatch());
    // The field after the parenthesised command name is the state; S or R means the client runs
    // again.
    QTRY_VERIFY_WITH_TIMEOUT(
        Leer(u"/proc/%1/stat"_s.arg(pid2)).contains(") S ") || Leer(u"/proc/%1/stat"_s.arg(pid2)).contains(") R "),
        30000);

    // The account itself cannot pass for its client: not with the client's
    // program and its own group, not with the client group and another program.
    QProcessEnvironment conSocket = entorno;
    conSocket.insert(u"QV_GUARDIAN"_s, socketGuardian);
    int codigo = -1;
    // The account's uid and own group running the account's program: refused as not the client,
    // with exit code 1.
    Ejecutar(u"setpriv"_s, QStringList(comoCuenta) << programa << u"--hola"_s, &salida, conSocket, &codigo);
    QCOMPARE(codigo, 1);
    QVERIFY2(salida.contains("ERROR\tmotivo=no-es-cliente"), salida.constData());
    // The account's uid with the client group, but the test client from its build path rather than
    // the account's copy: refused the same way.
    Ejecutar(u"setpriv"_s,
             {u"--reuid=%1"_s.arg(cuenta.uid), u"--regid=%1"_s.arg(cuenta.gidCliente), u"--clear-groups"_s,
              QString::fromUtf8(QV_CLIENTE_PRUEBA), u"--hola"_s},
             &salida, conSocket, &codigo);
    QCOMPARE(codigo, 1);
    QVERIFY2(salida.contains("ERROR\tmotivo=no-es-cliente"), salida.constData());
    // Nor can another user say anything at all.
    Ejecutar(u"setpriv"_s,
             {u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s, QString::fromUtf8(QV_CLIENTE_PRUEBA),
              u"--hola"_s},
             &salida, conSocket, &codigo);
    QCOMPARE(codigo, 1);
    QVERIFY2(salida.contains("ERROR\tmotivo=no-autorizado"), salida.constData());
    // No client was declared missing meanwhile and the running client lives: the refused callers
    // changed nothing.
    QVERIFY(!g->esperar(u"cliente (\\d+) falta"_s, desde, 500).hasMatch());
    QCOMPARE(kill(pid2, 0), 0);

    // The X server goes away: the session ends, and a client that goes too is
    // not started again.
    desde = g->fin();
    // Removing the socket file plays the X server going away; the guardian ends the session and
    // drops its saved file.
    unlink(rutaX.constData());
    QVERIFY(g->esperar(u"ya no existe: sesión terminada"_s, desde).hasMatch());
    QVERIFY(!QFile::exists(base.filePath(u"estado/%1.sesion"_s.arg(cuenta.usuario))));
    desde = g->fin();
    // The client then dies and none is started within 2.5 s.
    QCOMPARE(kill(pid2, SIGKILL), 0);
    QTest::qWait(1500);
    QVERIFY(!g->esperar(u"cliente arrancado"_s, desde, 1000).hasMatch());

    // Every process the guardian signalled was one it had started.
    g->leer();
    QVERIFY(!g->diario.contains("cliente arrancado"));
    const QString diario = QString::fromUtf8(primerGuardian->diario + g->diario);
    QSet<QString> arrancados;
    // Across both journals exactly two clients were started, and on each line naming SIGCONT or
    // SIGKILL the first number followed by a space must be one of them.
    for (const auto& m : QRegularExpression(u"cliente arrancado: pid (\\d+)"_s).globalMatch(diario))
        arrancados << m.captured(1);
    QCOMPARE(arrancados.size(), 2);
    for (const auto& m : QRegularExpression(u"(\\d+) [^\\n]*(SIGCONT|SIGKILL)"_s).globalMatch(diario))
        QVERIFY2(arrancados.contains(m.captured(1)), qPrintable(m.captured(0)));
    // Ending the session never went through the terminar command.
    QVERIFY(!QFile::exists(registroTerminar));

    // The guardian still stops cleanly on SIGTERM, with a normal exit and code 0.
    g->proceso.terminate();
    QVERIFY(g->proceso.waitForFinished(20000));
    QCOMPARE(g->proceso.exitStatus(), QProcess::NormalExit);
    QCOMPARE(g->proceso.exitCode(), 0);
}

// Builds main without a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(PruebaGuardian)
#include "prueba_guardian.moc"
