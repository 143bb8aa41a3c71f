#pragma once
// The wired connection's IPv4 settings through NetworkManager, with its own
// client nmcli: it reads the connection over NetworkManager's D-Bus
// interface, changes the ipv4 settings and writes the whole connection back,
// which a partial D-Bus update cannot do. Changing a system connection needs
// the polkit right the package gives the group qvcyber-red.
#include "platform/Red.h"

#include <QByteArray>
#include <optional>

namespace qv {

class RedNetworkManager : public Red {
public:
    bool configurarCableada(const ConfiguracionRed& c) override;

    // The first connected ethernet device and its connection's UUID, from
    // "nmcli -t -f DEVICE,TYPE,STATE,CON-UUID device status".
    struct Cableada {
        QString dispositivo;
        QString uuid;
    };
    static std::optional<Cableada> cableadaDe(const QByteArray& estado);
    // "255.255.255.0" -> 24; -1 when it is not a mask.
    static int prefijoDe(const QString& mascara);
    // The arguments of "nmcli connection modify" for the settings and the
    // address with its prefix ("192.168.1.23/24").
    static QStringList argumentosModificar(const QString& uuid, const QString& direccionPrefijo,
                                           const ConfiguracionRed& c);
};

}  // namespace qv
