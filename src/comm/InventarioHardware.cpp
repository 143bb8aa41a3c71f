/*
 * Builds the hardware inventory text from a Registro. Devices are found either through the 95
 * family's dynamic enumeration or through the NT services keys; each leads to an Enum key whose
 * Class and DeviceDesc pass through lineaDispositivo, which keeps only display and Ethernet
 * adapters. A processor line and a Windows line follow. Every line ends in CR LF except the
 * Windows one, and any missing value reads as empty text.
 */
#include "comm/InventarioHardware.h"

#include "platform/Hardware.h"
#include "platform/Plataforma.h"
#include "platform/Registro.h"

using namespace Qt::StringLiterals;

namespace qv {

namespace {

constexpr RaizRegistro HKLM = RaizRegistro::MaquinaLocal;

// An absent value becomes empty text, so its line still appears, with a gap.
QString texto(Registro& r, RaizRegistro raiz, const QString& clave, const QString& valor) {
    return r.leerTexto(raiz, clave, valor).value_or(QString());
}

// "~MHz" is a DWORD on Windows; a text holding a number is taken too.
int megahercios(Registro& r, const QString& clave) {
    // A DWORD 2400 gives 2400, as does the text " 2400 "; anything unreadable gives 0, which
    // leaves the MHz part out.
    if (auto v = r.leerEntero(HKLM, clave, u"~MHz"_s))
        return static_cast<int>(*v);
    return texto(r, HKLM, clave, u"~MHz"_s).trimmed().toInt();
}

QString lineaDispositivo(const QString& clase, const QString& descripcion) {
    // The class is compared upper-cased, and NET counts only when the description contains
    // "ethernet" in any case: class "Net" with "PCI Ethernet Adapter" gives "NET = PCI Ethernet
    // Adapter\r\n". Any other class gives empty text.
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
        // With no enumerated device at all, the whole inventory is empty, processor and Windows
        // lines included.
        if (dispositivos.isEmpty())
            return {};
        for (const QString& d : dispositivos) {
            // Each dynamic entry points through HardWareKey to its static key under \Enum; entries
            // without that value are skipped.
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
            // Value "0" of a service's Enum key names its first device under
            // CurrentControlSet\Enum; services without it are skipped.
            const auto id = r.leerTexto(HKLM, servicios + s + u"\\Enum\\"_s, u"0"_s);
            if (!id)
                continue;
            const QString clave = u"\\SYSTEM\\CurrentControlSet\\Enum\\"_s + *id;
            resultado += lineaDispositivo(texto(r, HKLM, clave, u"Class"_s), texto(r, HKLM, clave, u"DeviceDesc"_s));
        }
    }

    const QString cpu = u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0\\"_s;
    // The vendor text comes from Identifier on the 95 family and from VendorIdentifier on NT,
    // followed by the processor name.
    resultado += u"PROCESSOR = "_s + texto(r, HKLM, cpu, familia95 ? u"Identifier"_s : u"VendorIdentifier"_s) + u' ' +
                 texto(r, HKLM, cpu, u"ProcessorNameString"_s);
    const int mhz = megahercios(r, cpu);
    // A positive speed appends, for example, " (2400MHz)".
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
    Hardware& h = p.hardware();
    Registro& r = h.leer();
    return InventarioHardware(r, h.familia95());
}

}  // namespace qv
