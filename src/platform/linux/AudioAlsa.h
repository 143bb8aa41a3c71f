#pragma once
// Sound on Linux: the volume and mute switch of the ALSA mixer element
// "Master" of the default card; a wave is played by a player program
// (paplay, pw-play or aplay) started detached.
#include "platform/Audio.h"

namespace qv {

class AudioAlsa : public Audio {
public:
    bool reproducir(const QString& archivo) override;
    int volumen() override;  // 0 when there is no mixer
    bool fijarVolumen(int volumen) override;
    bool silenciado() override;
    bool silenciar(bool silencio) override;
    bool igualarCanales() override;
};

}  // namespace qv
