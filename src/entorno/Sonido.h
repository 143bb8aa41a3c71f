#pragma once
#include "platform/Audio.h"

#include <QString>

namespace qv {

// Starts playing a wave file without waiting. Raises EError
// "El archivo \"<file>\" no existe." when there is no such file; returns
// what the platform answered otherwise.
bool ReproducirSonido(Audio& audio, const QString& archivo);

}  // namespace qv
