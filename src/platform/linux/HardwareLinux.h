#pragma once
// The hardware facts of a Linux machine, from /proc, /sys and
// /etc/os-release, put into an in-memory registry in the NT layout: the
// machine keys of the store are root's, and the hardware must be current.
#include "platform/Hardware.h"
#include "platform/RegistroMemoria.h"
#include "platform/Registro.h"

#include <QString>
#include <memory>

namespace qv {

class HardwareLinux : public Hardware {
public:
    Registro& leer() override;
    bool familia95() override { return false; }

private:
    std::unique_ptr<RegistroMemoria> memoria_;
};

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
