/*
 * Parses the allowed-server list into IPv4 networks and matches connecting addresses against them.
 * Any non-blank entry, valid or not, turns off the let-everyone default, so a list holding only
 * bad entries admits nobody.
 */
#include "comm/ServidoresPermitidos.h"

using namespace Qt::StringLiterals;

namespace qv {

TServidoresPermitidos::TServidoresPermitidos(const QString& texto) {
    const QStringList entradas = texto.split(u',', Qt::SkipEmptyParts);
    for (const QString& bruta : entradas) {
        const QString entrada = bruta.trimmed();
        if (entrada.isEmpty())
            continue;
        todos_ = false;
        QPair<QHostAddress, int> red;
        if (entrada.contains(u'/')) {
            red = QHostAddress::parseSubnet(entrada);
        } else {
            // A bare address becomes a /32 network, which matches only that address.
            red = {QHostAddress(entrada), 32};
        }
        // parseSubnet gives a null address and -1 when it fails, so bad text and IPv6 entries both
        // end up in invalidas_.
        if (red.first.protocol() != QAbstractSocket::IPv4Protocol || red.second < 0 || red.second > 32) {
            invalidas_.append(entrada);
            continue;
        }
        redes_.append(red);
    }
}

bool TServidoresPermitidos::Permite(const QHostAddress& direccion) const {
    if (todos_)
        return true;
    bool ok = false;
    const quint32 v4 = direccion.toIPv4Address(&ok);  // also takes ::ffff:a.b.c.d
    // An IPv6 address with no IPv4 form is refused even though the list has entries.
    if (!ok)
        return false;
    const QHostAddress ip(v4);
    for (const auto& red : redes_) {
        if (ip.isInSubnet(red))
            return true;
    }
    return false;
}

}  // namespace qv
