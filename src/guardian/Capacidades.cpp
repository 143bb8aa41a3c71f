/*
 * Builds the capability sets of a version 3 header, two 32-bit words, and hands them to capset
 * directly. Every set starts zeroed, so a capability not listed is dropped. ConservarCapacidades
 * fills permitted and effective. SoloCapacidadAmbiental also fills inheritable, then raises the
 * ambient bit, which the kernel accepts only once the bit is permitted and inheritable.
 */
#include "guardian/Capacidades.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv::guardian {

namespace {

struct Conjuntos {
    __user_cap_data_struct datos[_LINUX_CAPABILITY_U32S_3];
};

void Anadir(Conjuntos& c, int capacidad, bool heredable) noexcept {
    // Capability 33, for instance, goes to word 33/32 = 1 with bit value 1<<(33%32), that is 2.
    const unsigned indice = static_cast<unsigned>(capacidad) / 32;
    const __u32 bit = 1u << (static_cast<unsigned>(capacidad) % 32);
    c.datos[indice].permitted |= bit;
    c.datos[indice].effective |= bit;
    if (heredable)
        c.datos[indice].inheritable |= bit;
}

bool Fijar(Conjuntos& c) noexcept {
    __user_cap_header_struct cabecera{};
    cabecera.version = _LINUX_CAPABILITY_VERSION_3;
    // pid 0 means the calling thread.
    cabecera.pid = 0;
    return syscall(SYS_capset, &cabecera, c.datos) == 0;
}

}  // namespace

bool ConservarCapacidades(std::initializer_list<int> capacidades, QString* error) {
    Conjuntos c{};
    for (int capacidad : capacidades)
        Anadir(c, capacidad, false);
    if (!Fijar(c)) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool SoloCapacidadAmbiental(int capacidad) noexcept {
    Conjuntos c{};
    Anadir(c, capacidad, true);
    if (!Fijar(c))
        return false;
    return prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, static_cast<unsigned long>(capacidad), 0UL, 0UL) == 0;
}

}  // namespace qv::guardian
