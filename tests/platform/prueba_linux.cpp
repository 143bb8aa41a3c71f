// The Linux platform's pieces that need no X display: mount table, /proc,
// the guard of the forced end (against a stand-in for kill, so that a fault
// never signals a real process), routes, os-release, the autostart entry, the
// shell's argument lists, and the X services' behaviour when there is no
// display at all.
#include "comun/CarpetaPrueba.h"
#include "platform/Montajes.h"
#include "platform/linux/AudioPulse.h"
#include "platform/linux/ConexionX.h"
#include "platform/linux/EntradaX.h"
#include "platform/linux/PantallaX.h"
#include "platform/linux/ProcesosLinux.h"
#include "platform/linux/RedNetworkManager.h"
#include "platform/linux/RegistroLinux.h"
#include "platform/linux/ServiciosLinux.h"
#include "platform/linux/VentanasX.h"
#include "platform/Shell.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>

#include <pwd.h>
#include <unistd.h>
#include <future>
#include <thread>

using namespace qv;

namespace {

// Stands in for kill(2): writes down what would have been sent.
struct SenalesAnotadas {
    // Each recorded call keeps the pid widened to qint64 and the signal, in call order, so a test
    // can compare the whole sequence with an expected list.
    QList<QPair<qint64, int>> enviadas;
    // Every recorded call returns this value: 0 acts like a kill(2) that succeeded, and -1 makes
    // each call look refused by the system.
    int resultado = 0;
    // The lambda captures this, so the object must outlive any ProcesosLinux holding the function;
    // each test keeps both in the same scope.
    EnviarSenal funcion() {
        return [this](pid_t pid, int senal) {
            enviadas.append({qint64(pid), senal});
            return resultado;
        };
    }
};

// Six well-formed lines and a broken one. The broken line has too few fields and is dropped, which
// is why the test expects 6 entries. The NFS point holds an escaped space, and mount 43 is a tmpfs
// stacked on the sshfs point at /mnt/ssh, so the later line describes that path.
const QByteArray kMountinfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 8:2 / /home rw,relatime shared:2 - ext4 /dev/sda2 rw\n"
    "40 30 0:40 / /home/cafe/Mis\\040Programas rw shared:3 master:1 - nfs4 srv:/export rw\n"
    "41 22 0:41 / /mnt/ssh rw - fuse.sshfs cafe@srv:/ rw,user_id=0\n"
    "42 22 0:42 / /mnt/smb rw - cifs //srv/share rw\n"
    "43 41 0:43 / /mnt/ssh rw - tmpfs tmpfs rw\n"
    "línea rota\n";

}  // namespace

// Each private slot is run by QtTest as a test; a slot ending in _data fills rows that QFETCH
// reads in the slot of the same name, once per row.
class PruebaLinux : public QObject {
    Q_OBJECT

private slots:
    void montajes_data();
    void montajes();
    void camposDeMountinfo();
    void letrasDeDiscos();
    void rutasDeRed_data();
    void rutasDeRed();
    void statDeProc_data();
    void statDeProc();
    void nombreDeProceso_data();
    void nombreDeProceso();
    void guionDeUnProceso_data();
    void guionDeUnProceso();
    void guardaDeTerminar_data();
    void guardaDeTerminar();
    void noTerminaUnHiloPropio();
    void procesosReales();
    void terminarPideYLuegoMata_data();
    void terminarPideYLuegoMata();
    void noTerminaUnIdReutilizado();
    void noTerminaOtroUsuario();
    void argumentosDelShell_data();
    void argumentosDelShell();
    void rutaPorDefecto_data();
    void rutaPorDefecto();
    void nombreDelSistema_data();
    void nombreDelSistema();
    void nombreDeUsuarioSinEntorno();
    void horaConTimedated_data();
    void horaConTimedated();
    void lineaExec_data();
    void lineaExec();
    void autoinicioSigueAlValorRun();
    void autoinicioPorElSupervisor();
    void cableadaDeNmcli();
    void prefijoDeMascara_data();
    void prefijoDeMascara();
    void sinPantalla();
    void sonidoSinServidor();
    void teclasPulsadas();
};

// Each row names a path, the mount point expected to hold it (the deepest one whose point is a
// whole-component prefix) and whether that mount is a network type. For example, "/home/cafe/Mis
// ProgramasX" shares characters with the NFS point but not a component boundary, so it falls back
// to /home.
void PruebaLinux::montajes_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("punto");
    QTest::addColumn<bool>("red");
    QTest::newRow("programa en NFS") << QStringLiteral("/home/cafe/Mis Programas/QV")
                                     << QStringLiteral("/home/cafe/Mis Programas") << true;
    QTest::newRow("prefijo sin separador")
        << QStringLiteral("/home/cafe/Mis ProgramasX") << QStringLiteral("/home") << false;
    QTest::newRow("el propio punto") << QStringLiteral("/home") << QStringLiteral("/home") << false;
    QTest::newRow("raíz") << QStringLiteral("/usr/bin") << QStringLiteral("/") << false;
    QTest::newRow("montado encima") << QStringLiteral("/mnt/ssh/x") << QStringLiteral("/mnt/ssh") << false;
    QTest::newRow("cifs") << QStringLiteral("/mnt/smb/a/b") << QStringLiteral("/mnt/smb") << true;
}

void PruebaLinux::montajes() {
    QFETCH(QString, ruta);
    QFETCH(QString, punto);
    QFETCH(bool, red);
    // The table is parsed again for each row; leerMountinfo depends only on the text.
    const QList<Montaje> lista = leerMountinfo(kMountinfo);
    QCOMPARE(lista.size(), 6);
    const auto m = montajeDe(lista, ruta);
    QVERIFY(m);
    QCOMPARE(m->punto, punto);
    // The answer comes from the file-system type of the chosen mount. nfs4 and cifs count as
    // network; ext4 and the tmpfs stacked over the sshfs do not, so the topmost mount of a point
    // decides.
    QCOMPARE(esTipoDeRed(m->tipo), red);
}

// What the exec gate marks by and skips: the mount's id, its device, its
// own options (not the file system's, after the "-"), and an escaped point.
void PruebaLinux::camposDeMountinfo() {
    // The first line has noexec only among the file system's options after "-", and the last line
    // stops before the "-" separator. That line is expected to be dropped, which leaves 4 entries.
    const QByteArray texto =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,noexec\n"
        "35 22 0:31 / /dev/shm rw,nosuid,nodev,noexec shared:5 master:2 - tmpfs tmpfs rw\n"
        "36 22 0:32 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n"
        "37 22 0:33 / /mnt/a\\134b\\040c rw - vfat /dev/sdb1 rw\n"
        "38 22 0:34 / /mnt/cortada rw shared:9\n";
    const QList<Montaje> lista = leerMountinfo(texto);
    QCOMPARE(lista.size(), 4);
    QCOMPARE(lista[0].id, QByteArray("22"));
    QCOMPARE(lista[0].dispositivo, QByteArray("8:1"));
    // sinEjecucion reads only the mount's own options, so the noexec after the separator does not
    // count.
    QCOMPARE(lista[0].sinEjecucion(), false);
    QCOMPARE(lista[1].opciones, QByteArray("rw,nosuid,nodev,noexec"));
    QCOMPARE(lista[1].sinEjecucion(), true);
    QCOMPARE(lista[2].tipo, QStringLiteral("cgroup2"));
    QCOMPARE(lista[2].punto, QStringLiteral("/sys/fs/cgroup"));
    // The octal escapes in the point are decoded, backslash for \134 and space for \040, so a
    // point with either character matches real paths.
    QCOMPARE(lista[3].punto, QStringLiteral("/mnt/a\\b c"));
    QCOMPARE(lista[3].origen, QStringLiteral("/dev/sdb1"));
}

// Of the twelve mounts only three get letters: the root as C, then /datos and /home. The trailing
// comments give the reasons some are skipped: the root device mounted again, a bind-mounted file,
// a removable disk. The optical, squashfs, NFS and tmpfs mounts, and /boot/efi, are also left out.
void PruebaLinux::letrasDeDiscos() {
    const QByteArray mountinfo =
        "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
        "23 22 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
        "24 22 8:3 / /home rw - ext4 /dev/sda3 rw\n"
        "25 22 259:1 / /datos rw - xfs /dev/nvme0n1p1 rw\n"
        "26 22 8:2 /srv /var/srv rw - ext4 /dev/sda2 rw\n"          // the root disk again
        "27 22 8:2 /etc/hosts /etc/hosts rw - ext4 /dev/sda2 rw\n"  // a file
        "28 22 8:17 / /media/cafe/USB rw - vfat /dev/sdb1 rw\n"
        "29 22 8:33 / /mnt/externo rw - ext4 /dev/sdc1 rw\n"  // removable
        "30 22 11:0 / /mnt/cd ro - iso9660 /dev/sr0 ro\n"
        "31 22 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
        "32 22 0:40 / /srv/red rw - nfs4 srv:/export rw\n"
        "33 22 0:41 / /tmp rw - tmpfs tmpfs rw\n";
    // Stands in for the removable-device check by source. Both USB partitions answer yes, so
    // /media/cafe/USB and /mnt/externo get no letter.
    const auto extraible = [](const QString& d) {
        return d == QLatin1String("/dev/sdc1") || d == QLatin1String("/dev/sdb1");
    };
    // Stands in for the is-a-folder check: only /etc/hosts is reported as not a folder, so its
    // bind mount is skipped.
    const auto carpeta = [](const QString& p) { return p != QLatin1String("/etc/hosts"); };
    const QMap<QChar, QString> esperado{
        {u'C', QStringLiteral("/")}, {u'D', QStringLiteral("/datos")}, {u'E', QStringLiteral("/home")}};
    QCOMPARE(qv::letrasDeDiscos(leerMountinfo(mountinfo), extraible, carpeta), esperado);
}

// UNC-style paths with forward or back slashes. The root is the server plus the first share
// component, and a path naming only a server is its own root.
void PruebaLinux::rutasDeRed_data() {
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<QString>("raiz");
    QTest::newRow("barras") << QStringLiteral("//srv/compartido/QV") << QStringLiteral("//srv/compartido");
    QTest::newRow("contrabarras") << QStringLiteral("\\\\srv\\compartido\\QV\\x")
                                  << QStringLiteral("\\\\srv\\compartido");
    QTest::newRow("sólo servidor") << QStringLiteral("//srv") << QStringLiteral("//srv");
}

void PruebaLinux::rutasDeRed() {
    QFETCH(QString, ruta);
    QFETCH(QString, raiz);
    QVERIFY(rutaEnRed(ruta));
    QCOMPARE(puntoDeMontaje(ruta), raiz);
    // Not every fuse type counts: sshfs reaches another host and is network, while portal is not.
    QVERIFY(esTipoDeRed(QStringLiteral("fuse.sshfs")));
    QVERIFY(!esTipoDeRed(QStringLiteral("fuse.portal")));
    // A file-system magic number, as statfs reports it, can also mark a network mount.
    QVERIFY(esMagiaDeRed(0xFF534D42));
    // A local folder's drive is a mount point above it.
    prueba::CarpetaPrueba carpeta;
    const QString local = puntoDeMontaje(carpeta.archivo(QStringLiteral("no/existe")));
    QVERIFY(rutaExistente(carpeta.ruta()).startsWith(local));
}

// Lines in the /proc/<pid>/stat layout. The command name sits in parentheses and may itself hold
// spaces and ")", so it runs up to the last ")": "(a) b (c))" yields "a) b (c)". The third row is
// expected to count as a kernel thread.
void PruebaLinux::statDeProc_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<QString>("comm");
    QTest::addColumn<bool>("nucleo");
    QTest::newRow("normal") << QByteArray("812 (bash) S 800 812 812 34816 900 4194304 100 0") << qint64(812)
                            << QStringLiteral("bash") << false;
    QTest::newRow("nombre con espacios y paréntesis")
        << QByteArray("77 (a) b (c)) R 1 77 77 0 -1 4194560 5") << qint64(77) << QStringLiteral("a) b (c)") << false;
    QTest::newRow("hilo del núcleo") << QByteArray("2 (kthreadd) S 0 0 0 0 -1 2129984 0 0") << qint64(2)
                                     << QStringLiteral("kthreadd") << true;
}

void PruebaLinux::statDeProc() {
    QFETCH(QByteArray, texto);
    QFETCH(qint64, pid);
    QFETCH(QString, comm);
    QFETCH(bool, nucleo);
    const auto e = leerStat(texto);
    QVERIFY(e);
    QCOMPARE(e->pid, pid);
    QCOMPARE(e->comm, comm);
    QCOMPARE(e->hiloDelNucleo(), nucleo);
    // Text without the pid and parenthesised name gives no entry at all.
    QVERIFY(!leerStat("basura"));
}

// Each row gives infoProceso an exe link target and a raw cmdline. The name comes from the exe
// basename when present, with " (deleted)" stripped from both name and path. Without exe, the name
// is argv[0]'s basename and the path stays empty. With neither, comm is used.
void PruebaLinux::nombreDeProceso_data() {
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QByteArray>("cmdline");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("ruta");
    // The explicit length keeps the embedded NULs; without it the literal would end at the first
    // NUL.
    QTest::newRow("ejecutable") << QStringLiteral("/usr/bin/firefox-esr") << QByteArray("firefox\0-P\0", 11)
                                << QStringLiteral("firefox-esr") << QStringLiteral("/usr/bin/firefox-esr");
    QTest::newRow("reemplazado") << QStringLiteral("/opt/qv/qvterminales (deleted)") << QByteArray()
                                 << QStringLiteral("qvterminales") << QStringLiteral("/opt/qv/qvterminales");
    QTest::newRow("de otro usuario") << QString() << QByteArray("/usr/sbin/cupsd\0-l\0", 19) << QStringLiteral("cupsd")
                                     << QString();
    QTest::newRow("sin nada") << QString() << QByteArray() << QStringLiteral("comm") << QString();
}

void PruebaLinux::nombreDeProceso() {
    QFETCH(QString, exe);
    QFETCH(QByteArray, cmdline);
    QFETCH(QString, nombre);
    QFETCH(QString, ruta);
    const InfoProceso p = infoProceso(9, QStringLiteral("comm"), exe, cmdline);
    QCOMPARE(p.nombre, nombre);
    QCOMPARE(p.ruta, ruta);
}

// Rows pair comm, the interpreter's exe name and cmdline. guionDe returns the absolute argument
// naming the script comm refers to, even when comm is cut to 15 characters ("google-chrome-s"). A
// program that is not run by an interpreter, like vim opening a file, gives nothing, and so does a
// relative script path.
void PruebaLinux::guionDeUnProceso_data() {
    QTest::addColumn<QString>("comm");
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QByteArray>("cmdline");
    QTest::addColumn<QString>("guion");
    // cmdline as the kernel keeps it: every argument ends in a NUL.
    const auto argv = [](std::initializer_list<const char*> args) {
        QByteArray r;
        for (const char* a : args)
            r.append(a).append('\0');
        return r;
    };
    QTest::newRow("xdg-open") << QStringLiteral("xdg-open") << QStringLiteral("dash")
                              << argv({"/bin/sh", "/usr/bin/xdg-open", "/tmp/a.pdf"})
                              << QStringLiteral("/usr/bin/xdg-open");
    QTest::newRow("con opción en #!") << QStringLiteral("arranque") << QStringLiteral("bash")
                                      << argv({"/bin/bash", "-e", "/opt/x/arranque"})
                                      << QStringLiteral("/opt/x/arranque");
    QTest::newRow("nombre largo cortado")
        << QStringLiteral("google-chrome-s") << QStringLiteral("bash")
        << argv({"/bin/bash", "/usr/bin/google-chrome-stable"}) << QStringLiteral("/usr/bin/google-chrome-stable");
    QTest::newRow("un programa y su archivo")
        << QStringLiteral("vim") << QStringLiteral("vim") << argv({"vim", "/tmp/vim"}) << QString();
    QTest::newRow("ruta relativa") << QStringLiteral("guion") << QStringLiteral("dash") << argv({"sh", "./guion"})
                                   << QString();
}

void PruebaLinux::guionDeUnProceso() {
    QFETCH(QString, comm);
    QFETCH(QString, exe);
    QFETCH(QByteArray, cmdline);
    QFETCH(QString, guion);
    QCOMPARE(guionDe(comm, exe, cmdline), guion);
}

// pids the guard must refuse before any signal is sent. 0, -1 and negatives address process groups
// or every process in kill(2); 1 is init; getpid() is the test itself. Values wider than 32 bits
// would narrow to pid_t: 0xFFFFFFFF becomes -1, 1<<32 becomes 0, and (1<<40)+4242 becomes 4242.
void PruebaLinux::guardaDeTerminar_data() {
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<bool>("enviada");
    QTest::newRow("cero: el propio grupo") << qint64(0) << false;
    QTest::newRow("-1: todos los procesos") << qint64(-1) << false;
    QTest::newRow("negativo: otro grupo") << qint64(-4242) << false;
    QTest::newRow("init") << qint64(1) << false;
    QTest::newRow("el propio proceso") << qint64(getpid()) << false;
    QTest::newRow("se volvería -1") << qint64(0xFFFFFFFF) << false;
    QTest::newRow("se volvería 0") << (qint64(1) << 32) << false;
    QTest::newRow("se volvería 4242") << (qint64(1) << 40) + 4242 << false;
    // -2 is only a marker; guardaDeTerminar replaces it with the pid of a sleep child, which is
    // the one row the guard must let through.
    QTest::newRow("un proceso propio") << qint64(-2) << true;  // a child of the test
}

void PruebaLinux::guardaDeTerminar() {
    QFETCH(qint64, pid);
    QFETCH(bool, enviada);
    QProcess hijo;
    if (pid == -2) {
        hijo.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(hijo.waitForStarted());
        pid = hijo.processId();
    }
    SenalesAnotadas senales;
    ProcesosLinux procesos(senales.funcion(), 50);
    QCOMPARE(procesos.terminar(pid), enviada);
    // Nothing really ends the stand-in's process: asked, then killed.
    const QList<QPair<qint64, int>> esperadas =
        enviada ? QList<QPair<qint64, int>>{{pid, SIGTERM}, {pid, SIGKILL}} : QList<QPair<qint64, int>>{};
    // A refused pid must leave the list empty, which proves the guard acts before any call.
    QCOMPARE(senales.enviadas, esperadas);
    // A refusal of the system is reported.
    senales.resultado = -1;
    QVERIFY(!procesos.terminar(pid));
    if (hijo.state() != QProcess::NotRunning) {
        hijo.kill();
        hijo.waitForFinished();
    }
}

// A thread id of this process can be passed where a pid goes, and signalling it would reach the
// test itself. The guard must refuse it and send nothing.
void PruebaLinux::noTerminaUnHiloPropio() {
    // id carries the thread's tid back to the test; fin keeps the thread alive until terminar has
    // run, so the tid still exists while it is checked.
    std::promise<pid_t> id;
    std::promise<void> fin;
    std::thread hilo([&] {
        id.set_value(gettid());
        fin.get_future().wait();
    });
    const pid_t tid = id.get_future().get();
    SenalesAnotadas senales;
    ProcesosLinux procesos(senales.funcion());
    const bool terminado = procesos.terminar(tid);
    // fin is set before join; the thread waits on it, so join would otherwise block forever.
    fin.set_value();
    hilo.join();
    // Confirms the tid differs from the main pid, so this case is not the own-process row again.
    QVERIFY(tid != getpid());
    QVERIFY(!terminado);
    QVERIFY(senales.enviadas.isEmpty());
}

void PruebaLinux::procesosReales() {
    ProcesosLinux procesos;
    const qint64 ultimo = procesos.ultimoIdCreado();
    QVERIFY(ultimo > 0);
    QProcess hijo;
    hijo.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(hijo.waitForStarted());
    // Starting the child must move the last id the kernel handed out.
    QVERIFY(procesos.ultimoIdCreado() != ultimo);  // something started
    QCOMPARE(procesos.usuarioDe(hijo.processId()), procesos.usuarioPropio());
    bool propio = false, delHijo = false;
    for (const InfoProceso& p : procesos.listar()) {
        propio = propio || (p.pid == procesos.pidPropio() && p.nombre == QStringLiteral("prueba_linux"));
        delHijo = delHijo || (p.pid == hijo.processId() && p.nombre == QStringLiteral("sleep"));
    }
    QVERIFY(propio);
    QVERIFY(delHijo);
    const auto info = procesos.info(hijo.processId());
    QVERIFY(info);
    QCOMPARE(info->usuario, procesos.usuarioPropio());
    // QProcess starts the child directly from this process, so its parent is the test's pid.
    QCOMPARE(info->padre, procesos.pidPropio());
    QVERIFY(info->inicio > 0);
    QCOMPARE(info->ruta, QStandardPaths::findExecutable(QStringLiteral("sleep")));
    const QList<qint64> ids = procesos.ids();
    // ids must come back in ascending order.
    QVERIFY(std::is_sorted(ids.begin(), ids.end()));
    QVERIFY(ids.contains(hijo.processId()) && ids.contains(procesos.pidPropio()));
    // Passing the start time lets terminar check that the pid still names the process that was
    // looked up.
    QVERIFY(procesos.terminar(hijo.processId(), info->inicio));  // only the child this test started
    QVERIFY(hijo.waitForFinished());
    // QProcess reports a process ended by a signal as a crash exit, which shows the signal really
    // arrived.
    QCOMPARE(hijo.exitStatus(), QProcess::CrashExit);
    // waitForFinished has reaped the child, so its /proc entry is gone: info gives nothing and
    // usuarioDe gives -1.
    QVERIFY(!procesos.info(info->pid));
    QCOMPARE(procesos.usuarioDe(info->pid), qint64(-1));
}

// The child is asked with SIGTERM; one that ignores it is killed once the
// wait is over. Only the child's signals pass the stand-in.
void PruebaLinux::terminarPideYLuegoMata_data() {
    // "exec sleep 60" turns the shell into sleep, which dies on SIGTERM. In the second row "trap
    // '' TERM" sets SIGTERM to ignored, and an ignored signal stays ignored across exec, so the
    // wait ends with SIGKILL.
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QList<int>>("senales");
    QTest::newRow("atiende la petición") << QStringLiteral("exec sleep 60") << QList<int>{SIGTERM};
    QTest::newRow("la ignora") << QStringLiteral("trap '' TERM; exec sleep 60") << QList<int>{SIGTERM, SIGKILL};
}

void PruebaLinux::terminarPideYLuegoMata() {
    QFETCH(QString, orden);
    QFETCH(QList<int>, senales);
    QProcess hijo;
    hijo.start(QStringLiteral("sh"), {QStringLiteral("-c"), orden});
    QVERIFY(hijo.waitForStarted());
    const qint64 pid = hijo.processId();
    // Waits until the child's exe link names sleep, meaning the exec has happened. Before that,
    // SIGTERM could reach the shell before its trap was set.
    QTRY_COMPARE_WITH_TIMEOUT(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)),
                              QStandardPaths::findExecutable(QStringLiteral("sleep")), 30000);
    QList<int> enviadas;
    ProcesosLinux procesos(
        [&](pid_t p, int s) {
            enviadas << s;
            return p == pid ? ::kill(p, s) : -1;
        },
        300);
    QVERIFY(procesos.terminar(pid));
    QCOMPARE(enviadas, senales);
    QVERIFY(hijo.waitForFinished());
}

void PruebaLinux::noTerminaUnIdReutilizado() {
    QProcess hijo;
    hijo.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(hijo.waitForStarted());
    SenalesAnotadas senales;
    ProcesosLinux procesos(senales.funcion(), 50);
    const auto info = procesos.info(hijo.processId());
    QVERIFY(info);
    // A start time one tick off stands for a pid that another process now uses; terminar must
    // refuse and send nothing.
    QVERIFY(!procesos.terminar(hijo.processId(), info->inicio + 1));
    QVERIFY(senales.enviadas.isEmpty());
    hijo.kill();
    hijo.waitForFinished();
}

void PruebaLinux::noTerminaOtroUsuario() {
    // Only root can run setpriv to start a child under another uid, so the test is skipped
    // otherwise.
    if (geteuid() != 0)
        QSKIP("Only root can start a process of another user");
    QProcess hijo;
    hijo.start(QStringLiteral("setpriv"),
               {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                QStringLiteral("sleep"), QStringLiteral("60")});
    QVERIFY(hijo.waitForStarted());
    // Waits for the exec into sleep so that /proc shows the child under its new uid.
    QTRY_COMPARE_WITH_TIMEOUT(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(hijo.processId())),
                              QStandardPaths::findExecutable(QStringLiteral("sleep")), 30000);
    SenalesAnotadas senales;
    ProcesosLinux procesos(senales.funcion(), 50);
    const auto info = procesos.info(hijo.processId());
    QVERIFY(info);
    QCOMPARE(info->usuario, qint64(65534));
    QVERIFY(procesos.terminarVarios({*info}).isEmpty());
    QVERIFY(senales.enviadas.isEmpty());
    hijo.kill();
    hijo.waitForFinished();
}

// ArgumentoUnico hands the whole text over as one argument, with quotes, $HOME, backquotes and ";"
// untouched. An empty text gives no argument rather than one empty argument. LineaDeOrdenes splits
// on runs of spaces, groups quoted parts and turns doubled quotes into literal ones, giving the
// three arguments shown.
void PruebaLinux::argumentosDelShell_data() {
    QTest::addColumn<QString>("parametros");
    QTest::addColumn<FormaParametros>("forma");
    QTest::addColumn<ModoMostrar>("modo");
    QTest::addColumn<QStringList>("recibidos");
    const QString mensaje = QStringLiteral("-platform x  \"gracias\"   'amigos' $HOME `id`; ñ ");
    QTest::newRow("mensaje: un argumento tal cual")
        << mensaje << FormaParametros::ArgumentoUnico << ModoMostrar::Minimizado << QStringList{mensaje};
    QTest::newRow("mensaje vacío: ningún argumento")
        << QString() << FormaParametros::ArgumentoUnico << ModoMostrar::Normal << QStringList{};
    QTest::newRow("línea de órdenes de un menú")
        << QStringLiteral("-n  \"Mis Partidas\" \"dice \"\"\"hola\"\"\"\"") << FormaParametros::LineaDeOrdenes
        << ModoMostrar::Normal
        << QStringList{QStringLiteral("-n"), QStringLiteral("Mis Partidas"), QStringLiteral("dice \"hola\"")};
}

// A script of the test's own, started through the real shell, writes down
// what it was given; the test waits for it and ends nothing.
void PruebaLinux::argumentosDelShell() {
    QFETCH(QString, parametros);
    QFETCH(FormaParametros, forma);
    QFETCH(ModoMostrar, modo);
    QFETCH(QStringList, recibidos);
    prueba::CarpetaPrueba carpeta;
    const QString script = carpeta.archivo(QStringLiteral("eco.sh"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The script writes the argument count, each argument in brackets, QV_MOSTRAR and its physical
    // working folder. It writes to salida.tmp and renames it, so "salida" appears only once
    // complete.
    f.write(
        "#!/bin/sh\n"
        "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done;\n"
        "  printf '%s\\n' \"$QV_MOSTRAR\" \"$(pwd -P)\"; } > salida.tmp && mv salida.tmp salida\n");
    f.close();
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv(kVariableModoMostrar, "oculto");  // this program's own mode never reaches the child

    ShellLinux shell;
    // A positive return shows the launch went ahead; the arguments, folder and mode are checked
    // later through the script's output.
    QVERIFY(shell.ejecutar(script, parametros, carpeta.ruta(), modo, forma) > 0);
    // The child's environment was fixed at launch, so the variable can be cleared straight away.
    qunsetenv(kVariableModoMostrar);
    const QString salida = carpeta.archivo(QStringLiteral("salida"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(salida), 20000);
    QFile s(salida);
    QVERIFY(s.open(QIODevice::ReadOnly));
    QStringList esperado{QString::number(recibidos.size())};
    for (const QString& r : recibidos)
        esperado << QLatin1Char('[') + r + QLatin1Char(']');
    // pwd -P resolves symbolic links, so the folder is compared in canonical form; a temporary
    // folder reached through a link would otherwise differ.
    esperado << nombreModo(modo) << QFileInfo(carpeta.ruta()).canonicalFilePath();
    QCOMPARE(QString::fromUtf8(s.readAll()), esperado.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// route is /proc/net/route text and ipv6 is /proc/net/ipv6_route text. A default route has a zero
// destination and mask. It counts only with the up flag: flags 0003 count, 0002 does not. In the
// IPv6 rows the IPv4 text is only a header, so the IPv6 line decides, and the all-zero loopback
// route on lo must not count.
void PruebaLinux::rutaPorDefecto_data() {
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<QByteArray>("ipv6");
    QTest::addColumn<bool>("conectado");
    const QByteArray cabecera = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    const QByteArray local = "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n";
    QTest::newRow("con puerta de enlace") << cabecera + local + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n"
                                          << QByteArray() << true;
    QTest::newRow("sólo red local") << cabecera + local << QByteArray() << false;
    QTest::newRow("ruta caída") << cabecera + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t0\t00000000\n"
                                << QByteArray() << false;
    const QByteArray cero = QByteArray(32, '0');
    QTest::newRow("ipv6") << cabecera
                          << cero + " 00 " + cero +
                                 " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003     eth0\n"
                          << true;
    QTest::newRow("ipv6 rechazo de lo") << cabecera
                                        << cero + " 00 " + cero + " 00 " + cero +
                                               " ffffffff 00000001 00000000 00200200       lo\n"
                                        << false;
}

void PruebaLinux::rutaPorDefecto() {
    QFETCH(QByteArray, route);
    QFETCH(QByteArray, ipv6);
    QFETCH(bool, conectado);
    QCOMPARE(SistemaLinux::hayRutaPorDefecto(route, ipv6), conectado);
}

// PRETTY_NAME wins over NAME, an unquoted value is accepted, and empty text falls back to "Linux".
void PruebaLinux::nombreDelSistema_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("debian") << QByteArray("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n")
                            << QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    QTest::newRow("sólo NAME") << QByteArray("NAME=Alpine\nID=alpine\n") << QStringLiteral("Alpine");
    QTest::newRow("vacío") << QByteArray() << QStringLiteral("Linux");
}

void PruebaLinux::nombreDelSistema() {
    QFETCH(QByteArray, texto);
    QFETCH(QString, nombre);
    QCOMPARE(SistemaLinux::nombreDeOsRelease(texto), nombre);
}

// The account is the system's, whatever USER says or whether it is set.
void PruebaLinux::nombreDeUsuarioSinEntorno() {
    // The expected name comes from the password database entry for the real uid, independent of
    // the environment.
    const QString propio = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
    const QByteArray antes = qgetenv("USER");
    // The object is built before USER changes, and both calls after it must ignore USER whether it
    // is unset or names another account.
    SistemaLinux sistema;
    qunsetenv("USER");
    QCOMPARE(sistema.nombreUsuario(), propio);
    qputenv("USER", "otra-cuenta");
    QCOMPARE(sistema.nombreUsuario(), propio);
    // isNull tells an unset USER from one set to an empty value, so the environment is restored
    // exactly as it was.
    if (antes.isNull())
        qunsetenv("USER");
    else
        qputenv("USER", antes);
}

// timedated played by a busctl of the test's own: the machine's clock is
// never touched. It refuses SetTime while automatic time is on, and
// everything when polkit would deny.
void PruebaLinux::horaConTimedated_data() {
    // The fake refuses SetTime while the ntp marker exists, and refuses every call while the
    // denegado marker exists. With automatic time on, the expected calls are SetTime, SetNTP
    // false, then SetTime again. When denied, SetTime and SetNTP both fail and no retry follows.
    QTest::addColumn<bool>("automatica");
    QTest::addColumn<bool>("denegado");
    QTest::addColumn<bool>("hecho");
    QTest::addColumn<QStringList>("llamadas");
    // SetTime's busctl signature is an int64 and two booleans; the value is the one passed to
    // fijarConTimedated, with relative and interactive both false.
    const QString fijar = QStringLiteral("SetTime xbb 1700000000000000 false false");
    const QString sinNtp = QStringLiteral("SetNTP bb false false");
    QTest::newRow("hora automática apagada") << false << false << true << QStringList{fijar};
    QTest::newRow("hora automática encendida: se apaga antes") << true << false << true
                                                               << QStringList{fijar, sinNtp, fijar};
    QTest::newRow("polkit lo deniega") << true << true << false << QStringList{fijar, sinNtp};
}

void PruebaLinux::horaConTimedated() {
    QFETCH(bool, automatica);
    QFETCH(bool, denegado);
    QFETCH(bool, hecho);
    QFETCH(QStringList, llamadas);
    prueba::CarpetaPrueba carpeta;
    const QString busctl = carpeta.archivo(QStringLiteral("busctl"));
    QFile guion(busctl);
    QVERIFY(guion.open(QIODevice::WriteOnly));
    // shift 4 drops the first four arguments, so $1 is the method and the log line holds the
    // method with its signature and values. Each call also appends its DBUS_SYSTEM_BUS_ADDRESS,
    // and SetNTP removes the ntp marker, so a retried SetTime then succeeds.
    guion.write("#!/bin/sh\n"
                "d=\"$(dirname \"$0\")\"\n"
                "shift 4\n"  // call, service, object, interface
                "echo \"$*\" >> \"$d/llamadas\"\n"
                "echo \"${DBUS_SYSTEM_BUS_ADDRESS:-}\" >> \"$d/buses\"\n"
                "[ ! -f \"$d/denegado\" ] || { echo 'Call failed: Access denied' >&2; exit 1; }\n"
                "case \"$1\" in\n"
                "  SetTime) [ ! -f \"$d/ntp\" ] || { echo 'Call failed: Automatic time synchronization is enabled' >&2; exit 1; } ;;\n"
                "  SetNTP) rm -f \"$d/ntp\" ;;\n"
                "esac\n");
    guion.close();
    guion.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Opening for writing is enough to create the empty marker file the fake checks for.
    if (automatica)
        QVERIFY(QFile(carpeta.archivo(QStringLiteral("ntp"))).open(QIODevice::WriteOnly));
    if (denegado)
        QVERIFY(QFile(carpeta.archivo(QStringLiteral("denegado"))).open(QIODevice::WriteOnly));

    // A bus address the session set is not followed: the system's own bus.
    const QByteArray busAntes = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // A session-set system bus address; the buses log must then hold only empty lines, showing the
    // child ran without it.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/tmp/bus-de-la-cuenta");
    const bool resultado = RelojLinux::fijarConTimedated(busctl, 1700000000000000);
    if (busAntes.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", busAntes);
    QCOMPARE(resultado, hecho);
    QFile registro(carpeta.archivo(QStringLiteral("llamadas")));
    QVERIFY(registro.open(QIODevice::ReadOnly));
    // Each line in the log is one call, in order, so the expected list fixes both the calls and
    // their sequence.
    QCOMPARE(QString::fromUtf8(registro.readAll()).split(u'\n', Qt::SkipEmptyParts), llamadas);
    QFile buses(carpeta.archivo(QStringLiteral("buses")));
    QVERIFY(buses.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(buses.readAll()).split(u'\n', Qt::SkipEmptyParts), QStringList());
}

// Exec values follow the desktop-entry rules. Inside quotes, $ gains a backslash and a backslash
// is doubled; then each backslash is doubled again at the string level, and % is doubled. So "\"
// becomes four backslashes and "$" becomes two backslashes followed by $.
void PruebaLinux::lineaExec_data() {
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QString>("exec");
    QTest::newRow("ruta") << QStringLiteral("/opt/qv/qvterminales") << QStringLiteral("/opt/qv/qvterminales");
    QTest::newRow("entre comillas con argumento") << QStringLiteral("\"/opt/Quelvo Cyber/qvterminales\" -x")
                                                  << QStringLiteral("\"/opt/Quelvo Cyber/qvterminales\" -x");
    QTest::newRow("caracteres especiales")
        << QStringLiteral("\"/opt/a$b\\c/100%\"") << QStringLiteral("\"/opt/a\\\\$b\\\\\\\\c/100%%\"");
}

void PruebaLinux::lineaExec() {
    QFETCH(QString, orden);
    QFETCH(QString, exec);
    QCOMPARE(RegistroLinux::lineaExec(orden), exec);
}

// A write to an unrelated key leaves no autostart file. Only the Run key, written here with a
// leading backslash and different case, creates it, and the path with a space is quoted in Exec.
void PruebaLinux::autoinicioSigueAlValorRun() {
    prueba::CarpetaPrueba carpeta;
    const QString programa = carpeta.archivo(QStringLiteral("Quelvo Cyber"));  // exists, with a space
    // The program file must exist for the entry to name it.
    QFile(programa).open(QIODevice::WriteOnly);
    RegistroLinux r(carpeta.carpetaRegistro(), carpeta.carpetaRegistro(), carpeta.archivo(QStringLiteral("autostart")));
    const auto u = RaizRegistro::UsuarioActual;
    QVERIFY(r.escribirTexto(u, QStringLiteral("Software\\Otro"), QStringLiteral("x"), QStringLiteral("y")));
    QVERIFY(!QFile::exists(r.archivoAutoinicio()));

    QVERIFY(r.escribirTexto(u, QStringLiteral("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"),
                            QStringLiteral("quelvocyber"), programa));
    QFile f(r.archivoAutoinicio());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString entrada = QString::fromUtf8(f.readAll());
    QVERIFY2(entrada.contains(QStringLiteral("\nExec=\"") + programa + QStringLiteral("\"\n")), qPrintable(entrada));
    QVERIFY(entrada.startsWith(QLatin1String("[Desktop Entry]\n")));

    // Deleting the Run value, or deleting a parent key as the last steps show, removes the
    // autostart file.
    QVERIFY(r.borrarValor(u, RegistroLinux::claveRun(), RegistroLinux::valorRun()));
    QVERIFY(!QFile::exists(r.archivoAutoinicio()));
    QVERIFY(r.escribirTexto(u, RegistroLinux::claveRun(), RegistroLinux::valorRun(), programa));
    QVERIFY(r.borrarClave(u, QStringLiteral("Software\\Microsoft")));
    QVERIFY(!QFile::exists(r.archivoAutoinicio()));
}

// When a launcher is passed as the fourth argument, Exec names that launcher instead of the
// written value. It has no spaces, so it is unquoted.
void PruebaLinux::autoinicioPorElSupervisor() {
    prueba::CarpetaPrueba carpeta;
    const QString lanzador = QStringLiteral("/usr/lib/qvcyber/qvterminales-sesion");
    RegistroLinux r(carpeta.carpetaRegistro(), carpeta.carpetaRegistro(), carpeta.archivo(QStringLiteral("autostart")),
                    lanzador);
    const auto u = RaizRegistro::UsuarioActual;
    QVERIFY(r.escribirTexto(u, RegistroLinux::claveRun(), RegistroLinux::valorRun(),
                            carpeta.archivo(QStringLiteral("qvterminales"))));
    QFile f(r.archivoAutoinicio());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString entrada = QString::fromUtf8(f.readAll());
    QVERIFY2(entrada.contains(QStringLiteral("\nExec=") + lanzador + QStringLiteral("\n")), qPrintable(entrada));
    QVERIFY(r.borrarValor(u, RegistroLinux::claveRun(), RegistroLinux::valorRun()));
    QVERIFY(!QFile::exists(r.archivoAutoinicio()));
}

void PruebaLinux::cableadaDeNmcli() {
    // Wi-Fi first, a cable unplugged, then the wired connection (a ':' in a
    // device name comes escaped).
    const QByteArray estado =
        "wlp2s0:wifi:connected:0d3c\n"
        "enp1s0:ethernet:unavailable:\n"
        "enp3s0\\:1:ethernet:connected:8f1a-22\n"
        "lo:loopback:unmanaged:\n";
    // cableadaDe reads nmcli's terse device lines, device:type:state:connection. It takes a
    // connected ethernet device and skips wifi, the unavailable cable and loopback, and it turns
    // the escaped "\:" back into ":" in the name.
    const auto c = RedNetworkManager::cableadaDe(estado);
    QVERIFY(c);
    QCOMPARE(c->dispositivo, QStringLiteral("enp3s0:1"));
    QCOMPARE(c->uuid, QStringLiteral("8f1a-22"));
    // With no wired connection present the result is empty.
    QVERIFY(!RedNetworkManager::cableadaDe("wlp2s0:wifi:connected:0d3c\n"));
}

void PruebaLinux::prefijoDeMascara_data() {
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<int>("prefijo");
    QTest::newRow("/24") << QStringLiteral("255.255.255.0") << 24;
    QTest::newRow("/32") << QStringLiteral("255.255.255.255") << 32;
    QTest::newRow("/0") << QStringLiteral("0.0.0.0") << 0;
    QTest::newRow("/20") << QStringLiteral("255.255.240.0") << 20;
    QTest::newRow("huecos") << QStringLiteral("255.0.255.0") << -1;
    QTest::newRow("texto") << QStringLiteral("mascara") << -1;
}

void PruebaLinux::prefijoDeMascara() {
    QFETCH(QString, mascara);
    QFETCH(int, prefijo);
    QCOMPARE(RedNetworkManager::prefijoDe(mascara), prefijo);
}

// With DISPLAY unset, ConexionX opens nothing. Every window, input and screen call then returns an
// empty list, 0 or false without touching X, and the screensaver hook is stored without being
// called.
void PruebaLinux::sinPantalla() {
    const QByteArray antes = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    ConexionX x;
    VentanasX ventanas(x);
    EntradaX entrada(x);
    PantallaX pantalla(x);
    QVERIFY(!x.conexion());
    ventanas.fijarSiempreEncima(1, true);
    ventanas.traerAlFrente(1);
    ventanas.mostrarBarraYEscritorio(false);
    ventanas.mostrarParte(ParteShell::Barra, false);
    ventanas.habilitarParte(ParteShell::AreaNotificacion, false);
    ventanas.refrescarParte(ParteShell::IconosEscritorio);
    QVERIFY(ventanas.ventanasDeParte(ParteShell::Barra).isEmpty());
    QCOMPARE(ventanas.padre(1), IdVentana(0));
    QVERIFY(ventanas.listar().isEmpty());
    QVERIFY(!ventanas.cerrar(1));
    QCOMPARE(ventanas.ventanaActiva(), IdVentana(0));
    QVERIFY(!entrada.bloquear(true));
    QVERIFY(!entrada.controlYMayusculasPulsadas());
    entrada.desactivarTeclasSistema(true);
    QVERIFY(entrada.tragadas().isEmpty());
    QVERIFY(!pantalla.fijarModo({800, 600, 32, 60}));
    QCOMPARE(pantalla.segundosInactivo(), 0);
    QCOMPARE(pantalla.msInactivo(), 0);
    int pedidos = 0;
    // The comma expression counts a call and returns false; a count still at 0 shows registering
    // the hook does not call it.
    pantalla.fijarAlPedirSalvapantallas([&] { return ++pedidos, false; });
    QCOMPARE(pedidos, 0);
    if (!antes.isEmpty())
        qputenv("DISPLAY", antes);
}

// No sound server answers (a socket that does not exist): the ALSA mixer
// answers in its place, and no call waits for a server. Only reads: a test
// never changes this machine's volume.
void PruebaLinux::sonidoSinServidor() {
    // PULSE_SERVER points at a socket that does not exist, so AudioPulse is expected to read the
    // same values as AudioAlsa and never report a server.
    const QByteArray antes = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/qvcyber/native");
    {
        AudioPulse pulse;
        // The inner block destroys both objects before PULSE_SERVER is restored.
        AudioAlsa alsa;
        QCOMPARE(pulse.volumen(), alsa.volumen());
        QVERIFY(!pulse.conServidor());
        QCOMPARE(pulse.silenciado(), alsa.silenciado());
        QVERIFY(!pulse.conServidor());
    }
    if (antes.isEmpty())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", antes);
}

void PruebaLinux::teclasPulsadas() {
    // 32 bytes give 256 bits, one per keycode, the layout of an X keymap. Keycode k sits in byte
    // k/8 at bit k%8, so 37 is byte 4, bit 5.
    QByteArray mapa(32, '\0');
    mapa[37 / 8] = char(1 << (37 % 8));  // keycode 37
    // pulsada is true if any listed keycode is set; an empty list is never pressed.
    QVERIFY(EntradaX::pulsada(mapa, {50, 37}));
    QVERIFY(!EntradaX::pulsada(mapa, {36, 38}));
    QVERIFY(!EntradaX::pulsada(mapa, {}));
}

// Runs the tests with a core application only, so no display is needed; the moc include supplies
// the Q_OBJECT code for a class defined in this .cpp.
QTEST_GUILESS_MAIN(PruebaLinux)
#include "prueba_linux.moc"
