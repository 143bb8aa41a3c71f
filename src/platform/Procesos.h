#pragma once
#include "platform/Tipos.h"

#include <QList>

namespace qv {

class Procesos {
public:
    virtual ~Procesos() = default;
    virtual qint64 pidPropio() = 0;
    // Priority class of this process; false when the system refuses.
    virtual bool fijarPrioridad(TPrioridadApp prioridad) = 0;
    virtual QList<InfoProceso> listar() = 0;
    // Ends a process by force. Never called for a process the caller does not own.
    virtual bool terminar(qint64 pid) = 0;
};

}  // namespace qv
