/*
 * Sets the IPv4 address, gateway and name servers of the connected wired connection by running
 * nmcli and parsing its terse output. configurarCableada first lists devices to find the first
 * connected ethernet device and its connection UUID. It then either reads the device's current
 * address and prefix or builds one from the given address and mask. Finally it modifies the
 * connection and reapplies it to the device. A failing step (nmcli missing, a timeout, a nonzero
 * exit, no wired device, a bad mask or no address) returns false before any later step runs.
 */
#include "platform/linux/RedNetworkManager.h"
#include "platform/Red.h"

#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>

#include <bit>

namespace qv {

namespace {

// The calling thread blocks for up to 20 seconds on each nmcli run before the run counts as
// failed.
constexpr int kEsperaNmcliMs = 20000;

// Any failure gives an empty optional, so callers cannot tell a missing nmcli from a failed run;
// only standard output is returned.
std::optional<QByteArray> nmcli(const QStringList& argumentos) {
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("nmcli"));
    if (programa.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(kEsperaNmcliMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

// Terse output escapes ':' and '\' inside a field.
QStringList camposTerse(const QString& linea) {
    // Starting with one empty field makes a line with no ':' one field and a trailing ':' a final
    // empty one; eth0:ethernet:connected:ab\:c gives eth0, ethernet, connected and ab:c.
    QStringList campos(1);
    for (qsizetype i = 0; i < linea.size(); ++i) {
        if (linea[i] == u'\\' && i + 1 < linea.size())
            campos.last() += linea[++i];
        else if (linea[i] == u':')
            campos.append(QString());
        else
            campos.last() += linea[i];
    }
    return campos;
}

}  // namespace

std::optional<RedNetworkManager::Cableada> RedNetworkManager::cableadaDe(const QByteArray& estado) {
    for (const QString& linea : QString::fromUtf8(estado).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList c = camposTerse(linea);
        // Fields come in the order asked for: device, type, state, UUID. A connected device
        // without a connection UUID is passed over, and the first match wins.
        if (c.size() >= 4 && c[1] == QLatin1String("ethernet") && c[2] == QLatin1String("connected") && !c[3].isEmpty())
            return Cableada{c[0], c[3]};
    }
    return std::nullopt;
}

int RedNetworkManager::prefijoDe(const QString& mascara) {
    QHostAddress a;
    if (!a.setAddress(mascara) || a.protocol() != QAbstractSocket::IPv4Protocol)
        return -1;
    const quint32 v = a.toIPv4Address();
    const int prefijo = std::popcount(v);
    // The ones all on the left.
    return (prefijo == 0 ? v == 0 : v == ~quint32(0) << (32 - prefijo)) ? prefijo : -1;
}

QStringList RedNetworkManager::argumentosModificar(const QString& uuid, const QString& direccionPrefijo,
                                                   const ConfiguracionRed& c) {
    return {QStringLiteral("connection"), QStringLiteral("modify"), QStringLiteral("uuid"), uuid,
            QStringLiteral("ipv4.method"), QStringLiteral("manual"), QStringLiteral("ipv4.addresses"), direccionPrefijo,
            QStringLiteral("ipv4.gateway"), c.puerta, QStringLiteral("ipv4.dns"), c.dns.join(u' '),
            // The name servers given are the only ones, not added to a lease's.
            QStringLiteral("ipv4.ignore-auto-dns"), QStringLiteral("yes")};
}

bool RedNetworkManager::configurarCableada(const ConfiguracionRed& c) {
    const std::optional<QByteArray> estado =
        nmcli({QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("DEVICE,TYPE,STATE,CON-UUID"),
               QStringLiteral("device"), QStringLiteral("status")});
    const std::optional<Cableada> cableada = estado ? cableadaDe(*estado) : std::nullopt;
    if (!cableada)
        return false;
    QString direccion;
    if (c.direccion.isEmpty()) {
        // The address and prefix the connection has now, kept.
        const std::optional<QByteArray> actual =
            nmcli({QStringLiteral("-g"), QStringLiteral("IP4.ADDRESS"), QStringLiteral("device"),
                   QStringLiteral("show"), cableada->dispositivo});
        direccion = actual ? QString::fromUtf8(*actual).section(u'|', 0, 0).trimmed() : QString();
    } else {
        const int prefijo = prefijoDe(c.mascara);
        if (prefijo < 0)
            return false;
        direccion = c.direccion + u'/' + QString::number(prefijo);
    }
    if (direccion.isEmpty())
        return false;
    // The reapply runs only after the modify succeeded, so the device takes the settings just
    // written.
    return nmcli(argumentosModificar(cableada->uuid, direccion, c)) &&
           nmcli({QStringLiteral("device"), QStringLiteral("reapply"), cableada->dispositivo});
}

}  // namespace qv
