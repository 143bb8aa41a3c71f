#pragma once
// The address the cafe's server reaches this PC at, for the help window:
// while no server is connected the listening socket only knows "0.0.0.0".
#include <QByteArray>
#include <QString>

namespace qv {

// The first IPv4 address, not loopback, of the interface that carries the
// default route; without a default route, the first such address of any
// interface that is up; empty when there is none.
QString DireccionVisible();

// The interface of the default route with the lowest metric in a route
// table of the Linux kernel's text form (/proc/net/route), or empty.
QString InterfazRutaPorDefecto(const QByteArray& tabla);

}  // namespace qv
