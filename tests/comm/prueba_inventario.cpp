// The Linux facts behind HardwareTerminal, read from a made-up system tree.
#include "comm/InventarioHardware.h"
#include "comm/RegistroMemoria.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

void escribir(const QString& ruta, const QByteArray& datos) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(datos);
}

void enlazar(const QString& destino, const QString& enlace) {
    QDir().mkpath(destino);
    QDir().mkpath(QFileInfo(enlace).absolutePath());
    QVERIFY(QFile::link(destino, enlace));
}

}  // namespace

class PruebaInventario : public QObject {
    Q_OBJECT
private slots:
    void arbolLinux() {
        QTemporaryDir d;
        const QString r = d.path();
        const QString pci = r + u"/sys/bus/pci/devices/"_s;
        // A graphics controller, an Ethernet controller and a bridge.
        escribir(pci + u"0000:00:02.0/class"_s, "0x030000\n");
        escribir(pci + u"0000:00:02.0/vendor"_s, "0x8086\n");
        escribir(pci + u"0000:00:02.0/device"_s, "0x5916\n");
        enlazar(r + u"/sys/bus/pci/drivers/i915"_s, pci + u"0000:00:02.0/driver"_s);
        escribir(pci + u"0000:03:00.0/class"_s, "0x020000\n");
        escribir(pci + u"0000:03:00.0/vendor"_s, "0x10ec\n");
        escribir(pci + u"0000:03:00.0/device"_s, "0x8168\n");
        escribir(pci + u"0000:00:1c.0/class"_s, "0x060400\n");
        // Interfaces: a wired one, a wireless one, loopback and a bridge without a device.
        const QString net = r + u"/sys/class/net/"_s;
        enlazar(pci + u"0000:03:00.0"_s, net + u"enp3s0/device"_s);
        escribir(net + u"enp3s0/type"_s, "1\n");
        enlazar(pci + u"0000:00:02.0"_s, net + u"wlp2s0/device"_s);
        escribir(net + u"wlp2s0/type"_s, "1\n");
        QDir().mkpath(net + u"wlp2s0/wireless"_s);
        escribir(net + u"lo/type"_s, "772\n");
        escribir(net + u"docker0/type"_s, "1\n");
        escribir(r + u"/usr/share/misc/pci.ids"_s,
                 "# comment\n8086  Intel Corporation\n\t1234  Other\n\t5916  HD Graphics 620\n"
                 "\t\t1028 0001  Subsystem\n10ec  Realtek Semiconductor Co., Ltd.\n"
                 "\t8168  RTL8111/8168/8411 PCI Express Gigabit Ethernet Controller\n");
        escribir(r + u"/proc/cpuinfo"_s,
                 "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-7200U CPU @ 2.50GHz\n"
                 "cpu MHz\t\t: 2712.345\n\nprocessor\t: 1\nvendor_id\t: Otro\n");
        escribir(r + u"/etc/os-release"_s, "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                           "VERSION_ID=\"12\"\n");
        RegistroMemoria reg;
        RellenarHardwareLinux(reg, r, u"6.1.0-18-amd64"_s);
        QCOMPARE(InventarioHardware(reg, false),
                 u"DISPLAY = Intel Corporation HD Graphics 620\r\n"
                 "NET = Realtek Semiconductor Co., Ltd. RTL8111/8168/8411 PCI Express Gigabit Ethernet Controller (enp3s0)\r\n"
                 "PROCESSOR = GenuineIntel Intel(R) Core(TM) i5-7200U CPU @ 2.50GHz (2712MHz)\r\n"
                 "WINDOWS = Debian GNU/Linux 12 (bookworm)   Versión 12   Build 6.1.0-18-amd64"_s);
        // The wireless interface is written but is not Ethernet.
        QCOMPARE(reg.leerTexto(RaizRegistro::MaquinaLocal, u"\\SYSTEM\\CurrentControlSet\\Enum\\LINUX\\wlp2s0"_s,
                               u"DeviceDesc"_s)
                     .value_or(QString()),
                 u"Intel Corporation HD Graphics 620 (wlp2s0, Wi-Fi)"_s);
    }

    void maquinaReal() {
        // Whatever this machine is, the text has its processor and system lines.
        RegistroMemoria reg;
        RellenarHardwareLinux(reg, u"/"_s, u"x"_s);
        const QString t = InventarioHardware(reg, false);
        QVERIFY2(t.contains(u"PROCESSOR = "_s) && t.contains(u"WINDOWS = "_s), qPrintable(t));
    }
};

QTEST_GUILESS_MAIN(PruebaInventario)
#include "prueba_inventario.moc"
