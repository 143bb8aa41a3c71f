#include "platform/linux/InhibicionLogind.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// logind answers at once; a bus that does not is no reason to hold the lock up.
constexpr int kEsperaMs = 5000;
const char* const kBusSistema = "unix:path=/run/dbus/system_bus_socket";
}  // namespace

struct InhibicionLogind::Descriptor {
    QDBusUnixFileDescriptor fd;  // closes its copy when it goes
};

InhibicionLogind::InhibicionLogind(QString direccion)
    : direccion_(direccion.isEmpty() ? QString::fromLatin1(kBusSistema) : std::move(direccion)) {}
InhibicionLogind::~InhibicionLogind() = default;

bool InhibicionLogind::inhibir(const QStringList& tipos, const QString& motivo) {
    if (tipos.isEmpty()) {
        liberar();
        return true;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                                    u"org.freedesktop.login1.Manager"_s, u"Inhibit"_s);
    m << tipos.join(u':') << u"Quelvo Cyber"_s << motivo << u"block"_s;
    // One named connection, opened at the first call and kept for the
    // process's life (logind ties the inhibitor to the descriptor, not to it).
    const QString nombre = u"qv-inhibicion "_s + direccion_;
    QDBusConnection bus = QDBusConnection::connectToBus(direccion_, nombre);
    if (!bus.isConnected()) {
        QDBusConnection::disconnectFromBus(nombre);
        return false;
    }
    const QDBusMessage r = bus.call(m, QDBus::Block, kEsperaMs);
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
        return false;
    auto nuevo = std::make_unique<Descriptor>();
    nuevo->fd = qvariant_cast<QDBusUnixFileDescriptor>(r.arguments().constFirst());
    if (!nuevo->fd.isValid())
        return false;
    // The new one is held before the old one goes: no moment without.
    descriptor_ = std::move(nuevo);
    return true;
}

void InhibicionLogind::liberar() { descriptor_.reset(); }

}  // namespace qv
