#pragma once
#include <QDateTime>

namespace qv {

// Every reading of the time of day goes through here, so tests can drive it.
class Reloj {
public:
    virtual ~Reloj() = default;
    virtual QDateTime ahora() = 0;                           // local time
    virtual bool fijarHoraLocal(const QDateTime& hora) = 0;  // sets the system clock
};

}  // namespace qv
