#pragma once
#include <QString>
#include <QStringList>

namespace qv {

// IPv4 settings for the PC's wired connection. Empty address and mask keep
// the ones the connection has now.
struct ConfiguracionRed {
    QString direccion;  // "192.168.1.23"
    QString mascara;    // "255.255.255.0"
    QString puerta;     // the default gateway
    QStringList dns;    // name servers, in order
};

// The machine's network settings.
class Red {
public:
    virtual ~Red() = default;
    // Makes the settings those of the wired connection and applies them now;
    // false when there is no such connection or the system refused.
    virtual bool configurarCableada(const ConfiguracionRed& c) = 0;
};

}  // namespace qv
