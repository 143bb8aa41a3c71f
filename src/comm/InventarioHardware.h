#pragma once
// The hardware inventory the server asks for with HardwareTerminal: display
// adapters, Ethernet adapters, the processor and the system, read from the
// registry the way Windows keeps them.
#include <QString>

namespace qv {

class Plataforma;
class Registro;

// Read from a registry in the layout of the 95 family or the NT family.
// Empty when the device enumeration finds no key at all.
QString InventarioHardware(Registro& registro, bool familia95);

// The terminal's inventory, from the registry the platform's hardware job
// describes the machine in.
QString InventarioHardware(Plataforma& plataforma);

}  // namespace qv
