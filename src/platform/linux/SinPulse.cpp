// Sound in a build without the PulseAudio client library (or with
// QV_SIN_PULSE): the ALSA mixer answers every call.
#include "platform/linux/AudioPulse.h"

namespace qv {

struct AudioPulse::Conexion {};

AudioPulse::AudioPulse() = default;
AudioPulse::~AudioPulse() = default;
AudioPulse::Conexion* AudioPulse::conexion() { return nullptr; }
int AudioPulse::volumen() { return alsa_.volumen(); }
bool AudioPulse::fijarVolumen(int volumen) { return alsa_.fijarVolumen(volumen); }
bool AudioPulse::silenciado() { return alsa_.silenciado(); }
bool AudioPulse::silenciar(bool silencio) { return alsa_.silenciar(silencio); }
bool AudioPulse::igualarCanales() { return alsa_.igualarCanales(); }

}  // namespace qv
