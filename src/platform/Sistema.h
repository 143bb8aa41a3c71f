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
};

}  // namespace qv
