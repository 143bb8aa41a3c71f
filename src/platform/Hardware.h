#pragma once
// The machine's hardware as Windows describes it in the registry: display
// and network adapters, the processor and the system.
namespace qv {

class Registro;

class Hardware {
public:
    virtual ~Hardware() = default;
    // Reads the facts now and returns the registry that holds them, valid
    // until the next call.
    virtual Registro& leer() = 0;
    // The layout of the 95 family; else the NT layout.
    virtual bool familia95() = 0;
};

}  // namespace qv
