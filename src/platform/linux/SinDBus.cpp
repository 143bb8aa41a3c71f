// The inhibitor of a build without Qt D-Bus: logind cannot be reached, so
// nothing is inhibited and the lock says so by its answer.
#include "platform/linux/InhibicionLogind.h"

namespace qv {

struct InhibicionLogind::Descriptor {};

InhibicionLogind::InhibicionLogind(QString direccion) : direccion_(std::move(direccion)) {}
InhibicionLogind::~InhibicionLogind() = default;

bool InhibicionLogind::inhibir(const QStringList& tipos, const QString&) { return tipos.isEmpty(); }

void InhibicionLogind::liberar() {}

}  // namespace qv
