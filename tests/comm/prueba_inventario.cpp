// The inventory behind HardwareTerminal, always from fixed inputs: the Linux
// facts from made-up system trees, and the Windows registry of either family
// from the simulated platform's registry store.
#include "comm/InventarioHardware.h"
#include "comun/CarpetaPrueba.h"
#include "platform/RegistroMemoria.h"
#include "platform/linux/HardwareLinux.h"
#include "platform/simulada/PlataformaSimulada.h"
#include "comun/ArchivosPrueba.h"
#include "platform/Registro.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

void enlazar(const QString& destino, const QString& enlace) {
    QDir().mkpath(destino);
    QDir().mkpath(QFileInfo(enlace).absolutePath());
    QVERIFY(QFile::link(destino, enlace));
}

}  // namespace

class PruebaInventario : public QObject {
    Q_OBJECT
private slots:
    // RellenarHardwareLinux reads a fake root folder into an in-memory registry, and
    // InventarioHardware turns that registry into "CLASS = description" lines joined by CR LF,
    // with no CR LF after the last line.
    void arbolLinux() {
        QTemporaryDir d;
        const QString r = d.path();
        const QString pci = r + u"/sys/bus/pci/devices/"_s;
        // A graphics controller, an Ethernet controller and a bridge.
        escribirArchivo(pci + u"0000:00:02.0/class"_s, "0x030000\n");
        escribirArchivo(pci + u"0000:00:02.0/vendor"_s, "0x8086\n");
        escribirArchivo(pci + u"0000:00:02.0/device"_s, "0x5916\n");
        // Only the graphics controller gets a driver link; the Ethernet controller has none and
        // still gets its NET line, because pci.ids names it.
        enlazar(r + u"/sys/bus/pci/drivers/i915"_s, pci + u"0000:00:02.0/driver"_s);
        escribirArchivo(pci + u"0000:03:00.0/class"_s, "0x020000\n");
        escribirArchivo(pci + u"0000:03:00.0/vendor"_s, "0x10ec\n");
        escribirArchivo(pci + u"0000:03:00.0/device"_s, "0x8168\n");
        // The bridge's class, 0x060400, yields no line in the expected text below.
        escribirArchivo(pci + u"0000:00:1c.0/class"_s, "0x060400\n");
        // Interfaces: a wired one, a wireless one, loopback and a bridge without a device.
        const QString net = r + u"/sys/class/net/"_s;
        // enp3s0's device link resolves to the Realtek controller, so its NET line ends with
        // "(enp3s0)".
        enlazar(pci + u"0000:03:00.0"_s, net + u"enp3s0/device"_s);
        escribirArchivo(net + u"enp3s0/type"_s, "1\n");
        enlazar(pci + u"0000:00:02.0"_s, net + u"wlp2s0/device"_s);
        escribirArchivo(net + u"wlp2s0/type"_s, "1\n");
        QDir().mkpath(net + u"wlp2s0/wireless"_s);
        // Type 772 is the kernel's loopback link type, and docker0 has no device link; neither one
        // shows up among the NET lines.
        escribirArchivo(net + u"lo/type"_s, "772\n");
        escribirArchivo(net + u"docker0/type"_s, "1\n");
        // A description is "vendor device" taken from a vendor line and one of the lines indented
        // by one tab under it. Here 5916 is found past the unrelated 1234 entry, and neither the
        // "#" comment nor the two-tab subsystem line disturbs the lookup.
        escribirArchivo(r + u"/usr/share/misc/pci.ids"_s,
                 "# comment\n8086  Intel Corporation\n\t1234  Other\n\t5916  HD Graphics 620\n"
                 "\t\t1028 0001  Subsystem\n10ec  Realtek Semiconductor Co., Ltd.\n"
                 "\t8168  RTL8111/8168/8411 PCI Express Gigabit Ethernet Controller\n");
        // Only the first processor block counts: the second block's vendor_id "Otro" never reaches
        // the output. The "cpu MHz" value 2712.345 is cut to 2712.
        escribirArchivo(r + u"/proc/cpuinfo"_s,
                 "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-7200U CPU @ 2.50GHz\n"
                 "cpu MHz\t\t: 2712.345\n\nprocessor\t: 1\nvendor_id\t: Otro\n");
        // PRETTY_NAME is used over NAME and its quotes are stripped; VERSION_ID fills the
        // "Versión" field.
        escribirArchivo(r + u"/etc/os-release"_s,
                 "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                 "VERSION_ID=\"12\"\n");
        RegistroMemoria reg;
        // The kernel release is passed in rather than read from the host, so the Build field is
        // fixed.
        RellenarHardwareLinux(reg, r, u"6.1.0-18-amd64"_s);
        // With false, the text has the same layout as the XP row of registroDeWindows ("   Versión
        // Build"), built from the keys that RellenarHardwareLinux wrote.
        QCOMPARE(InventarioHardware(reg, false),
                 u"DISPLAY = Intel Corporation HD Graphics 620\r\n"
                 "NET = Realtek Semiconductor Co., Ltd. RTL8111/8168/8411 PCI Express Gigabit Ethernet Controller "
                 "(enp3s0)\r\n"
                 "PROCESSOR = GenuineIntel Intel(R) Core(TM) i5-7200U CPU @ 2.50GHz (2712MHz)\r\n"
                 "WINDOWS = Debian GNU/Linux 12 (bookworm)   Versión 12   Build 6.1.0-18-amd64"_s);
        // The wireless interface is written but is not Ethernet.
        QCOMPARE(reg.leerTexto(RaizRegistro::MaquinaLocal, u"\\SYSTEM\\CurrentControlSet\\Enum\\LINUX\\wlp2s0"_s,
                               u"DeviceDesc"_s)
                     .value_or(QString()),
                 u"Intel Corporation HD Graphics 620 (wlp2s0, Wi-Fi)"_s);
    }

    // No pci.ids, no model name, no MHz in cpuinfo, no VERSION_ID: every fallback.
    void arbolLinuxSinNombres() {
        QTemporaryDir d;
        const QString r = d.path();
        const QString pci = r + u"/sys/bus/pci/devices/"_s;
        // Two controllers with the same driver, and one without a driver.
        for (const QString& ranura : {u"0000:00:01.0"_s, u"0000:00:02.0"_s, u"0000:00:03.0"_s}) {
            escribirArchivo(pci + ranura + u"/class"_s, "0x030000\n");
            escribirArchivo(pci + ranura + u"/vendor"_s, "0x1234\n");
            escribirArchivo(pci + ranura + u"/device"_s, "0x1111\n");
        }
        // Slots 01.0 and 02.0 point to the same driver folder. Slot 03.0 has no driver link, and
        // that is what makes its description fall back to "Dispositivo".
        enlazar(r + u"/sys/bus/pci/drivers/bochs-drm"_s, pci + u"0000:00:01.0/driver"_s);
        enlazar(r + u"/sys/bus/pci/drivers/bochs-drm"_s, pci + u"0000:00:02.0/driver"_s);
        // A network device that is not on PCI.
        const QString virtio = r + u"/sys/devices/virtio0"_s;
        // virtio0 lies outside /sys/bus/pci, so its description is the name of its driver folder,
        // virtio_net. eth0 has type 1 and no wireless folder, and its line reads "(eth0,
        // Ethernet)".
        enlazar(r + u"/sys/bus/virtio/drivers/virtio_net"_s, virtio + u"/driver"_s);
        enlazar(virtio, r + u"/sys/class/net/eth0/device"_s);
        escribirArchivo(r + u"/sys/class/net/eth0/type"_s, "1\n");
        // Without vendor_id or a model name, the processor line takes "CPU implementer" (0x41)
        // followed by the host's CPU architecture, which is why the expected text appends
        // QSysInfo's value at run time.
        escribirArchivo(r + u"/proc/cpuinfo"_s, "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n\n");
        // Without "cpu MHz", the speed comes from cpufreq's maximum, which is given in kHz:
        // 1800000 becomes 1800MHz.
        escribirArchivo(r + u"/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"_s, "1800000\n");
        // Single quotes around NAME are stripped as well. With no PRETTY_NAME and no VERSION_ID,
        // "Versión" is followed by an empty field.
        escribirArchivo(r + u"/etc/os-release"_s, "NAME='Alpine Linux'\nID=alpine\n");
        RegistroMemoria reg;
        RellenarHardwareLinux(reg, r, u"6.6.0"_s);
        // The second device with the same driver gets "#1" appended to its key name. The
        // driverless device is filed under "display", and the network device is filed under its
        // interface name.
        QCOMPARE(reg.subclaves(RaizRegistro::MaquinaLocal, u"\\SYSTEM\\CurrentControlSet\\Services"_s),
                 (QStringList{u"bochs-drm"_s, u"bochs-drm#1"_s, u"display"_s, u"eth0"_s}));
        // Each display device gets its own line, even when the text is the same.
        QCOMPARE(InventarioHardware(reg, false),
                 u"DISPLAY = bochs-drm\r\nDISPLAY = bochs-drm\r\nDISPLAY = Dispositivo\r\n"
                 "NET = virtio_net (eth0, Ethernet)\r\n"
                 "PROCESSOR = 0x41 "_s +
                     QSysInfo::currentCpuArchitecture() +
                     u" (1800MHz)\r\nWINDOWS = Alpine Linux   Versión    Build 6.6.0"_s);
    }

    // The registry of either family, as the simulated platform keeps it. One
    // store holds both layouts; the reported Windows version picks the one read.
    void registroDeWindows_data() {
        QTest::addColumn<QByteArray>("windows");
        QTest::addColumn<QString>("texto");
        // The 98 row starts PROCESSOR with Identifier. Its WINDOWS line puts VersionNumber and
        // "Plus! VersionNumber" after the product name, two blanks apart, and keeps the trailing
        // blank of "A ".
        QTest::newRow("98") << QByteArray("98")
                            << u"DISPLAY = ATI 3D RAGE PRO AGP 2X\r\nNET = Realtek RTL8139 Ethernet\r\n"
                               "PROCESSOR = x86 Family 6 Model 8 AMD Athlon(tm) XP 2000+ (1667MHz)\r\n"
                               "WINDOWS = Microsoft Windows 98  Versión 4.10.2222  A "_s;
        // The XP row starts PROCESSOR with VendorIdentifier, and its WINDOWS line has three-blank
        // fields and a Build field from CurrentBuildNumber.
        QTest::newRow("XP") << QByteArray("XP")
                            << u"DISPLAY = RADEON 9200\r\nNET = Intel(R) PRO/1000 MT Ethernet\r\n"
                               "PROCESSOR = AuthenticAMD AMD Athlon(tm) XP 2000+ (1667MHz)\r\n"
                               "WINDOWS = Microsoft Windows XP   Versión 5.1   Build 2600"_s;
    }
    void registroDeWindows() {
        QFETCH(QByteArray, windows);
        QFETCH(QString, texto);
        prueba::CarpetaPrueba carpeta;
        // The variable is set before PlataformaSimulada is constructed, and it is removed at the
        // end of the test.
        qputenv("QV_SIM_WINDOWS", windows);
        PlataformaSimulada p(carpeta.diario());
        // This is the simulated platform's own store, the same one that InventarioHardware(p)
        // reads at the end.
        Registro& r = p.registro();
        const auto HKLM = RaizRegistro::MaquinaLocal;
        const auto dinamicos = RaizRegistro::DatosDinamicos;
        // 95 family: devices of the Config Manager, their keys under \Enum.
        const QString cm = u"\\Config Manager\\Enum\\"_s;
        // In the 95 layout, each Config Manager entry under DatosDinamicos gives, in HardWareKey,
        // a path below HKLM \Enum, where the device's Class and DeviceDesc are read.
        r.escribirTexto(dinamicos, cm + u"C1000000"_s, u"HardWareKey"_s, u"PCI\\VEN_1002&DEV_4742\\BUS_01"_s);
        r.escribirTexto(dinamicos, cm + u"C2000000"_s, u"HardWareKey"_s, u"PCI\\VEN_10EC&DEV_8139\\BUS_00"_s);
        r.escribirTexto(dinamicos, cm + u"C3000000"_s, u"Problem"_s, u"0"_s);  // no HardWareKey: skipped
        r.escribirTexto(dinamicos, cm + u"C4000000"_s, u"HardWareKey"_s, u"Root\\Net\\0000"_s);
        // The serial port is reached the same way as the other devices, but its class "Ports"
        // gives no line.
        r.escribirTexto(dinamicos, cm + u"C5000000"_s, u"HardWareKey"_s, u"BIOS\\*PNP0501\\0A"_s);
        auto dispositivo = [&](const QString& clave, const QString& clase, const QString& desc) {
            r.escribirTexto(HKLM, clave, u"Class"_s, clase);
            r.escribirTexto(HKLM, clave, u"DeviceDesc"_s, desc);
        };
        // The class "DISPLAY" here and "Display" in the XP keys both come out as "DISPLAY", and
        // "Net" comes out as "NET", so the class is matched whatever its case.
        dispositivo(u"\\Enum\\PCI\\VEN_1002&DEV_4742\\BUS_01"_s, u"DISPLAY"_s, u"ATI 3D RAGE PRO AGP 2X"_s);
        dispositivo(u"\\Enum\\PCI\\VEN_10EC&DEV_8139\\BUS_00"_s, u"Net"_s, u"Realtek RTL8139 Ethernet"_s);
        // This adapter has class Net, yet it is absent from the 98 row's text.
        dispositivo(u"\\Enum\\Root\\Net\\0000"_s, u"Net"_s, u"Dial-Up Adapter"_s);  // not Ethernet
        dispositivo(u"\\Enum\\BIOS\\*PNP0501\\0A"_s, u"Ports"_s, u"Communications Port"_s);
        // NT family: services naming their device under ...\Enum.
        const QString servicios = u"\\SYSTEM\\CurrentControlSet\\Services\\"_s;
        const QString enumNt = u"\\SYSTEM\\CurrentControlSet\\Enum\\"_s;
        // In the NT layout, a service's Enum subkey holds value "0" with its device's path under
        // CurrentControlSet\Enum. Rdbss has no such subkey.
        r.escribirTexto(HKLM, servicios + u"E1000\\Enum"_s, u"0"_s, u"PCI\\VEN_8086&DEV_100E\\3"_s);
        r.escribirTexto(HKLM, servicios + u"Rdbss"_s, u"Start"_s, u"1"_s);  // no Enum: skipped
        r.escribirTexto(HKLM, servicios + u"ati2mtag\\Enum"_s, u"0"_s, u"PCI\\VEN_1002&DEV_5964\\4"_s);
        dispositivo(enumNt + u"PCI\\VEN_8086&DEV_100E\\3"_s, u"Net"_s, u"Intel(R) PRO/1000 MT Ethernet"_s);
        // Both families' devices sit in one store. The XP row shows only RADEON 9200 and the 98
        // row only the ATI card, so each family reads just its own keys.
        dispositivo(enumNt + u"PCI\\VEN_1002&DEV_5964\\4"_s, u"Display"_s, u"RADEON 9200"_s);
        // The processor key is shared by both families, which differ only in which identifier
        // comes before the name.
        const QString cpu = u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"_s;
        r.escribirTexto(HKLM, cpu, u"Identifier"_s, u"x86 Family 6 Model 8"_s);
        r.escribirTexto(HKLM, cpu, u"VendorIdentifier"_s, u"AuthenticAMD"_s);
        r.escribirTexto(HKLM, cpu, u"ProcessorNameString"_s, u"AMD Athlon(tm) XP 2000+"_s);
        // ~MHz is an integer here; sinDispositivos covers a text value.
        r.escribirEntero(HKLM, cpu, u"~MHz"_s, 1667);
        const QString v95 = u"\\Software\\Microsoft\\Windows\\CurrentVersion"_s;
        r.escribirTexto(HKLM, v95, u"ProductName"_s, u"Microsoft Windows 98"_s);
        r.escribirTexto(HKLM, v95, u"VersionNumber"_s, u"4.10.2222"_s);
        r.escribirTexto(HKLM, v95, u"Plus! VersionNumber"_s, u"A "_s);
        const QString vNt = u"\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"_s;
        r.escribirTexto(HKLM, vNt, u"ProductName"_s, u"Microsoft Windows XP"_s);
        r.escribirTexto(HKLM, vNt, u"CurrentVersion"_s, u"5.1"_s);
        r.escribirTexto(HKLM, vNt, u"CurrentBuildNumber"_s, u"2600"_s);
        // Both rows write exactly the same keys, so QV_SIM_WINDOWS alone decides which expected
        // text must come out.
        QCOMPARE(InventarioHardware(p), texto);
        qunsetenv("QV_SIM_WINDOWS");
    }

    // No device key at all: nothing, not even the processor and system lines.
    void sinDispositivos() {
        // A bare RegistroMemoria, without a platform, holding only a processor key.
        RegistroMemoria r;
        r.escribirTexto(RaizRegistro::MaquinaLocal, u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"_s,
                        u"ProcessorNameString"_s, u"Athlon"_s);
        // Both families give an empty string. A processor key without any device key is not enough
        // for the PROCESSOR or WINDOWS line.
        QCOMPARE(InventarioHardware(r, true), QString());
        QCOMPARE(InventarioHardware(r, false), QString());
        // A text ~MHz is read too; 0 MHz is left out.
        const QString servicios = u"\\SYSTEM\\CurrentControlSet\\Services\\x\\Enum"_s;
        // A Services\x\Enum value that points at no Enum key adds no device line, yet it brings
        // out the PROCESSOR and WINDOWS lines.
        r.escribirTexto(RaizRegistro::MaquinaLocal, servicios, u"0"_s, u"X"_s);
        const QString cpu = u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"_s;
        // " 733 " is trimmed and read as 733. The missing VendorIdentifier leaves the extra blank
        // before "Athlon".
        r.escribirTexto(RaizRegistro::MaquinaLocal, cpu, u"~MHz"_s, u" 733 "_s);
        QCOMPARE(InventarioHardware(r, false), u"PROCESSOR =  Athlon (733MHz)\r\nWINDOWS =    Versión    Build "_s);
        // A speed of 0 drops the whole "(...MHz)" part instead of printing "(0MHz)".
        r.escribirTexto(RaizRegistro::MaquinaLocal, cpu, u"~MHz"_s, u"0"_s);
        QCOMPARE(InventarioHardware(r, false), u"PROCESSOR =  Athlon\r\nWINDOWS =    Versión    Build "_s);
    }
};

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(PruebaInventario)
#include "prueba_inventario.moc"
