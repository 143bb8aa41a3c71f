#pragma once
#include <QString>
#include <QStringList>

namespace qv {

// Holding off the system's own power and session actions (logind's
// inhibitors on Linux) while the lock wants them refused.
class Inhibicion {
public:
    virtual ~Inhibicion() = default;
    // Holds one block inhibitor of these kinds (logind's names: "shutdown",
    // "sleep", "idle", "handle-power-key"...), in place of any held before;
    // none when tipos is empty. Returns whether the system granted it.
    virtual bool inhibir(const QStringList& tipos, const QString& motivo) = 0;
    // Lets the system act again; harmless when nothing is held.
    virtual void liberar() = 0;
};

}  // namespace qv
