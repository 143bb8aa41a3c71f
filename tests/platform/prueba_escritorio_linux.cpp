// The real desktop settings and logind inhibitor of the Linux platform,
// kept away from this machine's own: gsettings on GLib's keyfile backend in
// a scratch home (no dconf, no session bus), xfconf-query played by a
// script on a scratch file, and logind played by the test on a D-Bus
// daemon of its own, whose address the inhibitor is given.
#include "comun/ArchivosPrueba.h"

#include "platform/linux/AjustesLinux.h"
#include "platform/linux/InhibicionLogind.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// logind's Inhibit: each answer is the write end of a pipe whose read end
// the test keeps; the read end sees its end once every copy is closed.
class LogindFalso : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    ~LogindFalso() override {
        for (int fd : std::as_const(lecturas))
            ::close(fd);
    }
    QStringList pedidos;
    QList<int> lecturas;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        pedidos << (what + u'|' + who + u'|' + why + u'|' + mode);
        int p[2];
        if (::pipe2(p, O_CLOEXEC) != 0)
            return {};
        lecturas << p[0];
        QDBusUnixFileDescriptor fd(p[1]);  // a copy of its own
        ::close(p[1]);
        return fd;
    }
};

// Whether every copy of the pipe's write end is closed.
bool cerrado(int lectura) {
    pollfd p{lectura, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
}

}  // namespace

class PruebaEscritorioLinux : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ajustesConGsettings();
    void ajustesConXfconf();
    void ordenesDeDconf();
    void inhibidorEnUnBusPropio();

private:
    QTemporaryDir dir_;
    QProcess bus_;
    QString direccion_;
};

void PruebaEscritorioLinux::initTestCase() {
    // Only the tools the test chooses, and no session bus: nothing reaches
    // this machine's dconf, whatever is installed.
    const QString bin = dir_.filePath(u"bin"_s);
    QDir().mkpath(bin);
    const QString gsettings = QStandardPaths::findExecutable(u"gsettings"_s);
    if (!gsettings.isEmpty())
        QVERIFY(QFile::link(gsettings, bin + u"/gsettings"_s));
    prueba::escribirArchivo(bin + u"/xfconf-query"_s,
                            "#!/bin/sh\n"
                            "PATH=/usr/bin:/bin\n"
                            "# channel, property, then -n -t bool -s VALUE, -r, or nothing (read)\n"
                            "c=$2; p=$4; f=\"$XFCONF_ALMACEN\"; touch \"$f\"\n"
                            "actual=$(grep -F -x -e \"$c $p=true\" -e \"$c $p=false\" \"$f\" | tail -n 1)\n"
                            "otros=$(grep -v -F -e \"$c $p=\" \"$f\")\n"
                            "case \"$5\" in\n"
                            "  -n) printf '%s\\n' \"$otros\" \"$c $p=$9\" | grep . > \"$f\" ;;\n"
                            "  -r) printf '%s\\n' \"$otros\" | grep . > \"$f\"; true ;;\n"
                            "  *) [ -n \"$actual\" ] || { echo \"Property \\\"$p\\\" does not exist on channel "
                            "\\\"$c\\\".\" >&2; exit 1; }; echo \"${actual#*=}\" ;;\n"
                            "esac\n");
    QVERIFY(QFile::setPermissions(bin + u"/xfconf-query"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", bin.toLocal8Bit());
    qputenv("HOME", dir_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(u".config"_s).toLocal8Bit());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    qputenv("XFCONF_ALMACEN", dir_.filePath(u"xfconf"_s).toLocal8Bit());

    // A bus of the test's own in the place of the system's.
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s, {u"/usr/bin"_s, u"/bin"_s});
    if (daemon.isEmpty())
        return;
    bus_.start(daemon, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY(bus_.waitForReadyRead(10000));
    const QByteArray direccion = bus_.readLine().trimmed();
    QVERIFY(!direccion.isEmpty());
    direccion_ = QString::fromUtf8(direccion);
}

void PruebaEscritorioLinux::cleanupTestCase() {
    if (bus_.state() != QProcess::NotRunning) {
        bus_.terminate();
        bus_.waitForFinished(5000);
    }
}

void PruebaEscritorioLinux::ajustesConGsettings() {
    if (!QFile::exists(dir_.filePath(u"bin/gsettings"_s)))
        QSKIP("gsettings is not installed");
    AjustesLinux a;
    const Ajuste ocultos{Ajuste::Almacen::Dconf, u"org.gtk.Settings.FileChooser"_s, u"show-hidden"_s,
                         u"/org/gtk/settings/file-chooser/show-hidden"_s};
    if (!a.leer(ocultos).disponible)
        QSKIP("GTK's file chooser schema is not installed");
    QVERIFY(a.escribir(ocultos, u"true"_s));
    ValorAjuste v = a.leer(ocultos);
    QVERIFY(v.disponible && v.propio);
    QCOMPARE(v.valor, u"true"_s);
    QVERIFY(QFile::exists(dir_.filePath(u".config/glib-2.0/settings/keyfile"_s)));
    QVERIFY(a.borrar(ocultos));
    QCOMPARE(a.leer(ocultos).valor, u"false"_s);  // the schema's default
    // A desktop that is not installed answers nothing and takes nothing.
    const Ajuste ajeno{Ajuste::Almacen::Dconf, u"org.qvcyber.inexistente"_s, u"x"_s, u"/org/qvcyber/x"_s};
    QVERIFY(!a.leer(ajeno).disponible);
    QVERIFY(!a.escribir(ajeno, u"true"_s));
}

void PruebaEscritorioLinux::ajustesConXfconf() {
    AjustesLinux a;
    const Ajuste thunar{Ajuste::Almacen::Xfconf, u"thunar"_s, u"/last-show-hidden"_s, {}};
    ValorAjuste v = a.leer(thunar);
    QVERIFY(v.disponible);
    QVERIFY(!v.propio);
    QVERIFY(a.escribir(thunar, u"false"_s));
    v = a.leer(thunar);
    QVERIFY(v.propio);
    QCOMPARE(v.valor, u"false"_s);
    QVERIFY(a.borrar(thunar));
    QVERIFY(!a.leer(thunar).propio);
    QCOMPARE(prueba::leerArchivo(dir_.filePath(u"xfconf"_s)), QByteArray());
}

void PruebaEscritorioLinux::ordenesDeDconf() {
    const Ajuste a{Ajuste::Almacen::Dconf, u"org.gnome.desktop.lockdown"_s, u"disable-log-out"_s,
                   u"/org/gnome/desktop/lockdown/disable-log-out"_s};
    QCOMPARE(AjustesLinux::ordenLeer(a, true), QStringList({u"dconf"_s, u"read"_s, a.ruta}));
    QCOMPARE(AjustesLinux::ordenEscribir(a, u"true"_s, true), QStringList({u"dconf"_s, u"write"_s, a.ruta, u"true"_s}));
    QCOMPARE(AjustesLinux::ordenBorrar(a, true), QStringList({u"dconf"_s, u"reset"_s, a.ruta}));
}

void PruebaEscritorioLinux::inhibidorEnUnBusPropio() {
    if (direccion_.isEmpty() || bus_.state() != QProcess::Running)
        QSKIP("dbus-daemon is not installed");
    // logind answers from a thread of its own: the platform's call blocks this one.
    QThread hilo;
    LogindFalso logind;
    logind.moveToThread(&hilo);
    hilo.start();
    const auto parar = qScopeGuard([&hilo] {
        QDBusConnection::disconnectFromBus(u"logind"_s);
        hilo.quit();
        hilo.wait();
    });
    QDBusConnection c = QDBusConnection::connectToBus(direccion_, u"logind"_s);
    QVERIFY(c.isConnected());
    QVERIFY(c.registerService(u"org.freedesktop.login1"_s));
    QVERIFY(c.registerObject(u"/org/freedesktop/login1"_s, &logind, QDBusConnection::ExportAllSlots));

    {
        InhibicionLogind i(direccion_);
        QVERIFY(i.inhibir({u"shutdown"_s, u"sleep"_s}, u"bloqueado"_s));
        QCOMPARE(logind.pedidos, QStringList({u"shutdown:sleep|Quelvo Cyber|bloqueado|block"_s}));
        QTest::qWait(300);  // long after logind's own copy went: the client's holds it
        QVERIFY(!cerrado(logind.lecturas.at(0)));
        // Another set: the new one is held, then the old one goes.
        QVERIFY(i.inhibir({u"idle"_s}, u"bloqueado"_s));
        // logind's own copy of an answer goes in its thread, a moment later.
        QTRY_VERIFY(cerrado(logind.lecturas.at(0)));
        QVERIFY(!cerrado(logind.lecturas.at(1)));
        i.liberar();
        QTRY_VERIFY(cerrado(logind.lecturas.at(1)));
        QVERIFY(i.inhibir({u"shutdown"_s}, u"bloqueado"_s));
        QTest::qWait(300);
        QVERIFY(!cerrado(logind.lecturas.at(2)));
    }
    // Gone with its owner, as with a client that ends.
    QTRY_VERIFY(cerrado(logind.lecturas.at(2)));
    c.unregisterObject(u"/org/freedesktop/login1"_s);
}

QTEST_GUILESS_MAIN(PruebaEscritorioLinux)
#include "prueba_escritorio_linux.moc"
