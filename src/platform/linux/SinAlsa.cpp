// The mixer in a build without ALSA (or with QV_SIN_ALSA): there is none, so
// the volume reads 0 and nothing can be changed. Waves still play
// (AudioAlsaComun.cpp).
#include "platform/linux/AudioAlsa.h"

namespace qv {

int AudioAlsa::volumen() { return 0; }
bool AudioAlsa::fijarVolumen(int) { return false; }
bool AudioAlsa::silenciado() { return false; }
bool AudioAlsa::silenciar(bool) { return false; }
bool AudioAlsa::igualarCanales() { return false; }

}  // namespace qv
