/*
 * Finds the IPv4 address at which a server on the network can reach this machine. The Linux route
 * table names the interface of the default route, and primeraIPv4 takes that interface's first
 * non-loopback IPv4 address. When the table cannot be read, names no interface, or that interface
 * has no such address, the first interface that is up and not loopback and has one is used
 * instead.
 */
#include "comm/DireccionVisible.h"

#include <QFile>
#include <QList>
#include <QNetworkInterface>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Invalid, down or loopback interfaces give empty text, and so does an interface with only IPv6 or
// loopback addresses.
QString primeraIPv4(const QNetworkInterface& interfaz) {
    if (!interfaz.isValid() || !(interfaz.flags() & QNetworkInterface::IsUp) ||
        (interfaz.flags() & QNetworkInterface::IsLoopBack))
        return {};
    for (const QNetworkAddressEntry& e : interfaz.addressEntries())
        if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
            return e.ip().toString();
    return {};
}

}  // namespace

QString InterfazRutaPorDefecto(const QByteArray& tabla) {
    QString mejor;
    qint64 metricaMejor = -1;
    const QList<QByteArray> lineas = tabla.split('\n');
    for (qsizetype i = 1; i < lineas.size(); ++i) {  // the first line names the columns
        const QList<QByteArray> c = lineas[i].simplified().split(' ');
        if (c.size() < 7)
            continue;
        bool ok = false;
        // The fourth column holds the flags in hexadecimal; bit 0x1 is the kernel's mark for a
        // route that is up.
        const uint flags = c[3].toUInt(&ok, 16);
        const bool arriba = ok && (flags & 0x1);
        const qint64 metrica = c[6].toLongLong(&ok);
        // A destination of 00000000 is the default route; rows whose metric does not parse are
        // skipped as well.
        if (c[1] != "00000000" || !arriba || !ok)
            continue;
        // Ties keep the earlier row: metrics 100 then 100 keep the first interface, while 600 then
        // 100 pick the second.
        if (metricaMejor < 0 || metrica < metricaMejor) {
            mejor = QString::fromLocal8Bit(c[0]);
            metricaMejor = metrica;
        }
    }
    return mejor;
}

QString DireccionVisible() {
    QFile rutas(u"/proc/net/route"_s);
    if (rutas.open(QIODevice::ReadOnly)) {
        const QString nombre = InterfazRutaPorDefecto(rutas.readAll());
        if (!nombre.isEmpty()) {
            const QString ip = primeraIPv4(QNetworkInterface::interfaceFromName(nombre));
            if (!ip.isEmpty())
                return ip;
        }
    }
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (const QString ip = primeraIPv4(i); !ip.isEmpty())
            return ip;
    return {};
}

}  // namespace qv
