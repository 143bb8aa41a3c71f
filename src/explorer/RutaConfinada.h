#pragma once
// Paths as the explorer sees them: Windows paths from the registry and the
// client's settings ignore letter case, the Linux file system does not; and
// the customer must stay inside the chosen root, symbolic links included.
#include <QString>

namespace qv::explorador {

// The folder as the file system stores it: an existing path as it is, or one
// whose parts match existing folders in another letter case (an exact match
// wins over a case-insensitive one). Canonical (links resolved, no "..").
// Empty when no such folder exists.
QString CarpetaReal(const QString& ruta);

// True when ruta (resolved through its links) is raiz or lies below it.
// raiz must be canonical (as CarpetaReal returns it).
bool DentroDeRaiz(const QString& raiz, const QString& ruta);

}  // namespace qv::explorador
