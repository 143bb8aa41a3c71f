#pragma once
// The addresses from which the server link accepts a connection: the
// Config.ini key "ServidoresPermitidos" of "Configuracion", a comma-separated
// list of IPv4 addresses and CIDR ranges. An empty list lets everyone in.
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qv {

class TServidoresPermitidos {
public:
    // Parses the key's text. Entries that are not an IPv4 address or range
    // are left out and listed in Invalidas(); a text with entries but none
    // valid lets nobody in rather than everybody.
    explicit TServidoresPermitidos(const QString& texto = QString());

    bool Todos() const { return todos_; }
    bool Permite(const QHostAddress& direccion) const;
    const QStringList& Invalidas() const { return invalidas_; }

private:
    bool todos_ = true;
    QList<QPair<QHostAddress, int>> redes_;
    QStringList invalidas_;
};

}  // namespace qv
