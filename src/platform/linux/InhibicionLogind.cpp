#include "platform/linux/InhibicionLogind.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// logind answers at once; a bus that does not is no reason to hold the lock up.
constexpr int kEsperaMs = 5000;
}  // namespace

struct InhibicionLogind::Descriptor {
    QDBusUnixFileDescriptor fd;  // closes its copy when it goes
};

InhibicionLogind::InhibicionLogind() = default;
InhibicionLogind::~InhibicionLogind() = default;

bool InhibicionLogind::inhibir(const QStringList& tipos, const QString& motivo) {
    if (tipos.isEmpty()) {
        liberar();
        return true;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                                    u"org.freedesktop.login1.Manager"_s, u"Inhibit"_s);
    m << tipos.join(u':') << u"Quelvo Cyber"_s << motivo << u"block"_s;
    const QDBusMessage r = QDBusConnection::systemBus().call(m, QDBus::Block, kEsperaMs);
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
