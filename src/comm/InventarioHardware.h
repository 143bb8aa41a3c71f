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

// The terminal's inventory. On the real Linux platform the facts come from
// /proc, /sys and /etc/os-release, put into an in-memory registry in the NT
// layout (the machine keys of the store are root's, and the hardware must be
// current anyway); elsewhere the platform's registry is read as it is.
QString InventarioHardware(Plataforma& plataforma);

// The Linux facts in the NT layout, read below raiz ("/" on a real machine):
// one service key per PCI display controller (named after its driver) and
// per network interface backed by a device (named after the interface),
// each with Enum\0 naming a key of ...\Enum\LINUX\ that holds Class
// ("Display" or "Net") and DeviceDesc (the pci.ids name or the driver;
// interfaces also say "Ethernet" or "Wi-Fi" and their name); the processor's
// vendor, model and MHz from cpuinfo; the distribution's PRETTY_NAME and
// VERSION_ID and the kernel release as ProductName, CurrentVersion and
// CurrentBuildNumber.
void RellenarHardwareLinux(Registro& destino, const QString& raiz, const QString& nucleo);

}  // namespace qv
