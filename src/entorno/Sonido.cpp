/*
 * Checks that the sound file exists before handing it to the platform audio service, which plays
 * it.
 */
#include "entorno/Sonido.h"

#include "base/Excepciones.h"
#include "platform/Audio.h"

#include <QFileInfo>

namespace qv {

bool ReproducirSonido(Audio& audio, const QString& archivo) {
    if (!QFileInfo(archivo).isFile())
        throw EError(formato(QStringLiteral("El archivo \"%s\" no existe."), {archivo}));
    return audio.reproducir(archivo);
}

}  // namespace qv
