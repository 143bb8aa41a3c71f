#pragma once
#include "platform/Inhibicion.h"

#include <memory>

namespace qv {

// A block inhibitor of logind (org.freedesktop.login1.Manager.Inhibit) on
// the system bus. logind answers with a file descriptor and keeps the
// inhibitor as long as one copy of it is open: the descriptor lives in this
// process, so a crash or a kill releases it with the process and nothing
// is left blocking the PC. Built without Qt D-Bus, it inhibits nothing.
class InhibicionLogind : public Inhibicion {
public:
    InhibicionLogind();
    ~InhibicionLogind() override;
    bool inhibir(const QStringList& tipos, const QString& motivo) override;
    void liberar() override;

private:
    struct Descriptor;
    std::unique_ptr<Descriptor> descriptor_;
};

}  // namespace qv
