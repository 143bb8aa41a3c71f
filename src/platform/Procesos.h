#pragma once
#include "platform/Tipos.h"

#include <QList>
#include <optional>

namespace qv {

class Procesos {
public:
    virtual ~Procesos() = default;
    virtual qint64 pidPropio() = 0;
    // The user this program runs as: the only one whose processes it ends.
    virtual qint64 usuarioPropio() = 0;
    // Priority class of this process; false when the system refuses.
    virtual bool fijarPrioridad(TPrioridadApp prioridad) = 0;
    virtual QList<InfoProceso> listar() = 0;
    // The ids alive now, ascending, and nothing more: cheap enough for a watch that
    // looks several times a second for processes it has not seen.
    virtual QList<qint64> ids() = 0;
    // One process as listar() gives it; nullopt when it no longer exists.
    virtual std::optional<InfoProceso> info(qint64 pid) = 0;
    // The id the system gave last, to a process or a thread: it changes
    // whenever anything starts, so a watch that finds it unchanged knows
    // nothing started without listing anything. 0 when the system does not
    // tell.
    virtual qint64 ultimoIdCreado() { return 0; }
    // Only its owner, -1 when it no longer exists: a watch that cares for
    // one user's processes skips the others' for less than info() costs.
    virtual qint64 usuarioDe(qint64 pid) {
        const auto p = info(pid);
        return p ? p->usuario : -1;
    }

    // Ends a process by force: asks it to end, gives it up to a second, then
    // kills it. With inicio (not 0) the id must still belong to the process
    // that started then, so an id reused meanwhile is left alone. True when
    // it was ended. Never another user's process, nor this one.
    bool terminar(qint64 pid, quint64 inicio = 0) {
        InfoProceso p;
        p.pid = pid;
        p.inicio = inicio;
        return terminarVarios({p}).contains(pid);
    }
    // The same for several at once: all are asked together and share the
    // second, so ten programs that ignore the request cost one second, not
    // ten. Returns the ids that were ended, in the order given.
    virtual QList<qint64> terminarVarios(const QList<InfoProceso>& procesos) = 0;
};

}  // namespace qv
