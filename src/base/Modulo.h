#pragma once
// The program's optional parts (the browser engine, the Jet reader) live in
// modules of their own, loaded the first time they are needed, so that a
// terminal that never needs one never maps its libraries.
#include <QFunctionPointer>
#include <QString>

namespace qv {

// The address of simbolo in the module archivo, looked for only in the
// program's own folder (out of the account's reach on a prepared PC) and
// the package's; the module stays loaded. Null when it cannot be had, with
// the loader's reason in motivo (empty when no such file exists).
QFunctionPointer ResolverModulo(const char* archivo, const char* simbolo, QString& motivo);

}  // namespace qv
