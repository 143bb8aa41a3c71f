#pragma once
#include "platform/Tipos.h"

#include <QString>

namespace qv {

class Sistema {
public:
    virtual ~Sistema() = default;
    virtual VersionWindows version() = 0;
    virtual bool conectadoInternet() = 0;
    virtual QString nombreEquipo() = 0;
    // The account this process runs as, from the system's user database:
    // the environment (USER) may lack it or lie. Empty when unknown.
    virtual QString nombreUsuario() = 0;
};

}  // namespace qv
