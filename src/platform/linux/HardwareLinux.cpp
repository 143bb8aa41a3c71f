/*
 * Gathers a Linux machine's hardware facts from files below a root directory and writes them as
 * registry values in the NT layout. leer() builds a fresh in-memory registry on each call and
 * fills it through RellenarHardwareLinux from "/". The helpers read sysfs, /proc/cpuinfo,
 * /etc/os-release and a pci.ids file, and a missing file only leaves its value empty or takes a
 * fallback. One list of used service names is shared by the display and network passes, so no two
 * service keys get the same name.
 */
#include "platform/linux/HardwareLinux.h"
#include "platform/Registro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace qv {

// Each call replaces the registry built by the previous one, so a reference returned earlier
// dangles once leer is called again.
Registro& HardwareLinux::leer() {
    memoria_ = std::make_unique<RegistroMemoria>();
    RellenarHardwareLinux(*memoria_, u"/"_s, QSysInfo::kernelVersion());
    return *memoria_;
}

namespace {

constexpr RaizRegistro HKLM = RaizRegistro::MaquinaLocal;

// The whole file as trimmed UTF-8 text; a file that cannot be opened gives an empty string, which
// the callers treat as unknown.
QString leer(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// "key : value" lines of the first block of /proc/cpuinfo.
QMap<QString, QString> bloqueCpu(const QString& ruta) {
    QMap<QString, QString> r;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray& bruta : f.readAll().split('\n')) {
        const QString linea = QString::fromUtf8(bruta);
        // Blank lines before the first entry are skipped; the first blank line after one ends the
        // block, so only the first processor's entries are kept.
        if (linea.trimmed().isEmpty()) {
            if (!r.isEmpty())
                break;
            continue;
        }
        const qsizetype dos = linea.indexOf(u':');
        if (dos > 0)
            r.insert(linea.left(dos).trimmed(), linea.mid(dos + 1).trimmed());
    }
    return r;
}

// KEY=value lines; a value wrapped in matching single or double quotes loses them (NAME="Foo Bar"
// gives Foo Bar), while a lone or mismatched quote is kept. Lines without '=' or with an empty key
// are skipped.
QMap<QString, QString> osRelease(const QString& ruta) {
    QMap<QString, QString> r;
    for (const QString& linea : leer(ruta).split(u'\n')) {
        const qsizetype igual = linea.indexOf(u'=');
        if (igual <= 0)
            continue;
        QString v = linea.mid(igual + 1).trimmed();
        if (v.size() >= 2 && (v.startsWith(u'"') || v.startsWith(u'\'')) && v.endsWith(v[0]))
            v = v.mid(1, v.size() - 2);
        r.insert(linea.left(igual).trimmed(), v);
    }
    return r;
}

// Vendor and device names of the pci.ids database, when it is installed.
class NombresPci {
public:
    // The first of the two locations that opens is loaded whole; with neither, datos_ stays empty
    // and every lookup gives an empty name.
    explicit NombresPci(const QString& raiz) {
        for (const QString& f : {u"usr/share/misc/pci.ids"_s, u"usr/share/hwdata/pci.ids"_s}) {
            QFile archivo(QDir(raiz).filePath(f));
            if (archivo.open(QIODevice::ReadOnly)) {
                datos_ = archivo.readAll();
                break;
            }
        }
    }
    // "0x8086", "0x1234" -> "Intel Corporation 82540EM ..."; empty when unknown.
    QString nombre(QString vendor, QString device) const {
        vendor = vendor.remove(u"0x"_s).toLower();
        device = device.remove(u"0x"_s).toLower();
        if (datos_.isEmpty() || vendor.size() != 4)
            return {};
        const QByteArray v = "\n" + vendor.toLatin1() + "  ";
        qsizetype i = datos_.indexOf(v);
        if (i < 0)
            return {};
        // Past the newline, i sits on the first hex digit; the name starts after four digits and
        // two spaces, at i + 6.
        i += 1;
        const qsizetype finVendor = datos_.indexOf('\n', i);
        const QString nombreVendor = QString::fromUtf8(datos_.mid(i + 6, finVendor - i - 6)).trimmed();
        const QByteArray d = "\n\t" + device.toLatin1() + "  ";
        qsizetype j = finVendor;
        // Walks the vendor's block from newline to newline: device lines start with one tab,
        // subsystem lines with two (they cannot match d), comments with '#', and any other start
        // is the next vendor. A device not found gives the vendor's name alone.
        while (j >= 0 && j + 1 < datos_.size()) {
            const char siguiente = datos_[j + 1];
            if (siguiente != '\t' && siguiente != '#')
                break;  // next vendor
            if (datos_.mid(j, d.size()) == d) {
                const qsizetype fin = datos_.indexOf('\n', j + 1);
                return nombreVendor + u' ' + QString::fromUtf8(datos_.mid(j + d.size(), fin - j - d.size())).trimmed();
            }
            j = datos_.indexOf('\n', j + 1);
        }
        return nombreVendor;
    }

private:
    QByteArray datos_;
};

QString driver(const QString& dispositivo) {
    const QFileInfo enlace(dispositivo + u"/driver"_s);
    return enlace.exists() ? QFileInfo(enlace.symLinkTarget()).fileName() : QString();
}

QString modelo(const NombresPci& pci, const QString& dispositivo) {
    const QString n = pci.nombre(leer(dispositivo + u"/vendor"_s), leer(dispositivo + u"/device"_s));
    if (!n.isEmpty())
        return n;
    const QString d = driver(dispositivo);
    return d.isEmpty() ? u"Dispositivo"_s : d;
}

// Service names are unique without regard to case: a second "display" becomes "display#1", a third
// "display#2".
void dispositivo(Registro& r, QStringList& usados, QString servicio, const QString& clase, const QString& desc) {
    const QString base = servicio;
    for (int n = 1; usados.contains(servicio, Qt::CaseInsensitive); ++n)
        servicio = base + u'#' + QString::number(n);
    usados << servicio;
    const QString id = u"LINUX\\"_s + servicio;
    r.escribirTexto(HKLM, u"\\SYSTEM\\CurrentControlSet\\Services\\"_s + servicio + u"\\Enum"_s, u"0"_s, id);
    const QString clave = u"\\SYSTEM\\CurrentControlSet\\Enum\\"_s + id;
    r.escribirTexto(HKLM, clave, u"Class"_s, clase);
    r.escribirTexto(HKLM, clave, u"DeviceDesc"_s, desc);
}

}  // namespace

void RellenarHardwareLinux(Registro& r, const QString& raiz, const QString& nucleo) {
    const QDir sistema(raiz);
    const NombresPci pci(raiz);
    QStringList usados;

    const QString pciDir = sistema.filePath(u"sys/bus/pci/devices"_s);
    const QStringList ranuras = QDir(pciDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& ranura : ranuras) {
        const QString d = pciDir + u'/' + ranura;
        // PCI class 0x03xxxx is a display controller; every other class is skipped.
        if (!leer(d + u"/class"_s).startsWith(u"0x03"_s))
            continue;
        const QString drv = driver(d);
        dispositivo(r, usados, drv.isEmpty() ? u"display"_s : drv, u"Display"_s, modelo(pci, d));
    }

    const QString redDir = sistema.filePath(u"sys/class/net"_s);
    const QStringList interfaces = QDir(redDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& nombre : interfaces) {
        const QString i = redDir + u'/' + nombre;
        // Loopback, bridges, tunnels and virtual pairs have no device behind them.
        if (!QFileInfo::exists(i + u"/device"_s) || leer(i + u"/type"_s) != u"1"_s)
            continue;
        // Wi-Fi interfaces also report link type 1, so the wireless and phy80211 entries tell them
        // apart.
        const bool inalambrica = QFileInfo::exists(i + u"/wireless"_s) || QFileInfo::exists(i + u"/phy80211"_s);
        // For example "Name (eth0, Ethernet)"; the Ethernet tag is left out when the model already
        // says it.
        QString desc = modelo(pci, i + u"/device"_s) + u" ("_s + nombre;
        if (inalambrica)
            desc += u", Wi-Fi"_s;
        else if (!desc.contains(u"ethernet"_s, Qt::CaseInsensitive))
            desc += u", Ethernet"_s;
        dispositivo(r, usados, nombre, u"Net"_s, desc + u')');
    }

    const auto cpu = bloqueCpu(sistema.filePath(u"proc/cpuinfo"_s));
    const QString claveCpu = u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\"_s;
    // x86 reports vendor_id, ARM reports CPU implementer; with neither, an empty value is written.
    r.escribirTexto(HKLM, claveCpu, u"VendorIdentifier"_s, cpu.value(u"vendor_id"_s, cpu.value(u"CPU implementer"_s)));
    r.escribirTexto(HKLM, claveCpu, u"ProcessorNameString"_s,
                    cpu.value(u"model name"_s, QSysInfo::currentCpuArchitecture()));
    // "cpu MHz" is truncated (2893.2 gives 2893); without it, the maximum frequency in kHz is
    // divided by 1000 (3400000 gives 3400). With neither, no ~MHz value is written.
    int mhz = static_cast<int>(cpu.value(u"cpu MHz"_s).toDouble());
    if (mhz <= 0)
        mhz = leer(sistema.filePath(u"sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"_s)).toInt() / 1000;
    if (mhz > 0)
        r.escribirEntero(HKLM, claveCpu, u"~MHz"_s, static_cast<quint32>(mhz));

    const auto os = osRelease(sistema.filePath(u"etc/os-release"_s));
    const QString claveOs = u"\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\"_s;
    // PRETTY_NAME falls back to NAME, then to "Linux"; a missing VERSION_ID still writes an empty
    // CurrentVersion.
    r.escribirTexto(HKLM, claveOs, u"ProductName"_s, os.value(u"PRETTY_NAME"_s, os.value(u"NAME"_s, u"Linux"_s)));
    r.escribirTexto(HKLM, claveOs, u"CurrentVersion"_s, os.value(u"VERSION_ID"_s));
    r.escribirTexto(HKLM, claveOs, u"CurrentBuildNumber"_s, nucleo);
}

}  // namespace qv
