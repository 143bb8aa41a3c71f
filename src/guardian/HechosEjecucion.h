#pragma once
// What the exec gate reads of the machine for one decision: the file the
// kernel hands over and the process that asked, from fstat, stat and /proc.
// Plain system calls: they run on the gate's thread for every exec of the
// accounts it watches.
#include "guardian/ReglasEjecucion.h"

#include <optional>

namespace qv::guardian {

// The file a path leads to (links followed), seen from the account.
std::optional<ArchivoEjecutado> ArchivoDeRuta(const QString& ruta, const Alcance& alcance);
// The file of an open descriptor. Its path is kept only when that path, in
// this process's view, leads to the same file.
ArchivoEjecutado ArchivoDeDescriptor(int descriptor, const Alcance& alcance);

// The real user of a process; nothing when it is gone.
std::optional<uid_t> UidDe(pid_t pid);
std::optional<ProcesoEjecutor> ProcesoDe(pid_t pid);
// The process still runs under that id, started at that moment.
bool ProcesoVivo(pid_t pid, quint64 inicio);

}  // namespace qv::guardian
