#pragma once
// The simulated machine's hardware is what its registry store holds, in the
// layout of the Windows version it reports.
#include "platform/Hardware.h"
#include "platform/Registro.h"
#include "platform/Sistema.h"

namespace qv {

class HardwareSimulado : public Hardware {
public:
    HardwareSimulado(Registro& registro, Sistema& sistema) : registro_(registro), sistema_(sistema) {}
    Registro& leer() override { return registro_; }
    bool familia95() override { return sistema_.version().plataforma == 1; }

private:
    Registro& registro_;
    Sistema& sistema_;
};

}  // namespace qv
