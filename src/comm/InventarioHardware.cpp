#include "comm/InventarioHardware.h"

#include "comm/RegistroMemoria.h"
#include "platform/Plataforma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

constexpr RaizRegistro HKLM = RaizRegistro::MaquinaLocal;

QString texto(Registro& r, RaizRegistro raiz, const QString& clave, const QString& valor) {
    return r.leerTexto(raiz, clave, valor).value_or(QString());
}

// "~MHz" is a DWORD on Windows; a text holding a number is taken too.
int megahercios(Registro& r, const QString& clave) {
    if (auto v = r.leerEntero(HKLM, clave, u"~MHz"_s))
        return static_cast<int>(*v);
    return texto(r, HKLM, clave, u"~MHz"_s).trimmed().toInt();
}

QString lineaDispositivo(const QString& clase, const QString& descripcion) {
    const QString c = clase.toUpper();
    if (c == u"DISPLAY"_s || (c == u"NET"_s && descripcion.toUpper().contains(u"ETHERNET"_s)))
        return c + u" = "_s + descripcion + u"\r\n"_s;
    return {};
}

}  // namespace

QString InventarioHardware(Registro& r, bool familia95) {
    QString resultado;
    if (familia95) {
        const QString enumerador = u"\\Config Manager\\Enum\\"_s;
        const QStringList dispositivos = r.subclaves(RaizRegistro::DatosDinamicos, enumerador);
        if (dispositivos.isEmpty())
            return {};
        for (const QString& d : dispositivos) {
            const auto hw = r.leerTexto(RaizRegistro::DatosDinamicos, enumerador + d, u"HardWareKey"_s);
            if (!hw)
                continue;
            const QString clave = u"\\Enum\\"_s + *hw;
            resultado += lineaDispositivo(texto(r, HKLM, clave, u"Class"_s), texto(r, HKLM, clave, u"DeviceDesc"_s));
        }
    } else {
        const QString servicios = u"\\SYSTEM\\CurrentControlSet\\Services\\"_s;
        const QStringList dispositivos = r.subclaves(HKLM, servicios);
        if (dispositivos.isEmpty())
            return {};
        for (const QString& s : dispositivos) {
            const auto id = r.leerTexto(HKLM, servicios + s + u"\\Enum\\"_s, u"0"_s);
            if (!id)
                continue;
            const QString clave = u"\\SYSTEM\\CurrentControlSet\\Enum\\"_s + *id;
            resultado += lineaDispositivo(texto(r, HKLM, clave, u"Class"_s), texto(r, HKLM, clave, u"DeviceDesc"_s));
        }
    }

    const QString cpu = u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\"_s;
    resultado += u"PROCESSOR = "_s + texto(r, HKLM, cpu, familia95 ? u"Identifier"_s : u"VendorIdentifier"_s) +
                 u' ' + texto(r, HKLM, cpu, u"ProcessorNameString"_s);
    const int mhz = megahercios(r, cpu);
    if (mhz > 0)
        resultado += u" ("_s + QString::number(mhz) + u"MHz)"_s;
    resultado += u"\r\n"_s;

    if (familia95) {
        const QString v = u"\\Software\\Microsoft\\Windows\\CurrentVersion\\"_s;
        resultado += u"WINDOWS = "_s + texto(r, HKLM, v, u"ProductName"_s) + u"  Versión "_s +
                     texto(r, HKLM, v, u"VersionNumber"_s) + u"  "_s + texto(r, HKLM, v, u"Plus! VersionNumber"_s);
    } else {
        const QString v = u"\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\"_s;
        resultado += u"WINDOWS = "_s + texto(r, HKLM, v, u"ProductName"_s) + u"   Versión "_s +
                     texto(r, HKLM, v, u"CurrentVersion"_s) + u"   Build "_s +
                     texto(r, HKLM, v, u"CurrentBuildNumber"_s);
    }
    return resultado;
}

QString InventarioHardware(Plataforma& p) {
    if (p.nombre() == u"linux"_s) {
        RegistroMemoria memoria;
        RellenarHardwareLinux(memoria, u"/"_s, QSysInfo::kernelVersion());
        return InventarioHardware(memoria, false);
    }
    return InventarioHardware(p.registro(), p.sistema().version().plataforma == 1);
}

// ------------------------------------------------------------ Linux facts

namespace {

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
        i += 1;
        const qsizetype finVendor = datos_.indexOf('\n', i);
        const QString nombreVendor = QString::fromUtf8(datos_.mid(i + 6, finVendor - i - 6)).trimmed();
        const QByteArray d = "\n\t" + device.toLatin1() + "  ";
        qsizetype j = finVendor;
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
        const bool inalambrica = QFileInfo::exists(i + u"/wireless"_s) || QFileInfo::exists(i + u"/phy80211"_s);
        QString desc = modelo(pci, i + u"/device"_s) + u" ("_s + nombre;
        if (inalambrica)
            desc += u", Wi-Fi"_s;
        else if (!desc.contains(u"ethernet"_s, Qt::CaseInsensitive))
            desc += u", Ethernet"_s;
        dispositivo(r, usados, nombre, u"Net"_s, desc + u')');
    }

    const auto cpu = bloqueCpu(sistema.filePath(u"proc/cpuinfo"_s));
    const QString claveCpu = u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\"_s;
    r.escribirTexto(HKLM, claveCpu, u"VendorIdentifier"_s, cpu.value(u"vendor_id"_s, cpu.value(u"CPU implementer"_s)));
    r.escribirTexto(HKLM, claveCpu, u"ProcessorNameString"_s,
                    cpu.value(u"model name"_s, QSysInfo::currentCpuArchitecture()));
    int mhz = static_cast<int>(cpu.value(u"cpu MHz"_s).toDouble());
    if (mhz <= 0)
        mhz = leer(sistema.filePath(u"sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"_s)).toInt() / 1000;
    if (mhz > 0)
        r.escribirEntero(HKLM, claveCpu, u"~MHz"_s, static_cast<quint32>(mhz));

    const auto os = osRelease(sistema.filePath(u"etc/os-release"_s));
    const QString claveOs = u"\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\"_s;
    r.escribirTexto(HKLM, claveOs, u"ProductName"_s, os.value(u"PRETTY_NAME"_s, os.value(u"NAME"_s, u"Linux"_s)));
    r.escribirTexto(HKLM, claveOs, u"CurrentVersion"_s, os.value(u"VERSION_ID"_s));
    r.escribirTexto(HKLM, claveOs, u"CurrentBuildNumber"_s, nucleo);
}

}  // namespace qv
