#pragma once
#include "platform/Inhibicion.h"

#include <QString>
#include <memory>

namespace qv {

// A block inhibitor of logind (org.freedesktop.login1.Manager.Inhibit) on
// the system bus. logind answers with a file descriptor and keeps the
// inhibitor as long as one copy of it is open: the descriptor lives in this
// process, so a crash or a kill releases it with the process and nothing
// is left blocking the PC. Built without Qt D-Bus, it inhibits nothing.
//
// The system bus is reached at its fixed address, never at the one the
// environment names: the client's environment comes from the customer's
// session, and a bus of the customer's own would grant anything.
class InhibicionLogind : public Inhibicion {
public:
    // direccion: the bus's address; empty for the system bus (tests give one of their own).
    explicit InhibicionLogind(QString direccion = {});
    ~InhibicionLogind() override;
    bool inhibir(const QStringList& tipos, const QString& motivo) override;
    void liberar() override;

private:
    struct Descriptor;
    QString direccion_;
    std::unique_ptr<Descriptor> descriptor_;
};

}  // namespace qv
