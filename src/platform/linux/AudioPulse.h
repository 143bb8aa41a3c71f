#pragma once
// Sound on Linux: the default output (sink) of the sound server the desktop
// runs, PulseAudio or PipeWire's PulseAudio service, through the PulseAudio
// client library; the ALSA mixer when no server answers. Waves are played
// as AudioAlsa plays them.
#include "platform/linux/AudioAlsa.h"

#include <QElapsedTimer>
#include <memory>

namespace qv {

class AudioPulse : public Audio {
public:
    AudioPulse();
    ~AudioPulse() override;
    AudioPulse(const AudioPulse&) = delete;
    AudioPulse& operator=(const AudioPulse&) = delete;

    bool reproducir(const QString& archivo) override { return alsa_.reproducir(archivo); }
    int volumen() override;
    bool fijarVolumen(int volumen) override;
    bool silenciado() override;
    bool silenciar(bool silencio) override;
    bool igualarCanales() override;

    // Whether the last call reached a sound server (false: ALSA answered).
    bool conServidor() const { return conServidor_; }

    struct Conexion;

private:
    // The connection, opened on first use and kept; nullptr when no server
    // answers (tried again a few seconds later, not at every call).
    Conexion* conexion();

    AudioAlsa alsa_;
    std::unique_ptr<Conexion> c_;
    QElapsedTimer ultimoIntento_;
    bool conServidor_ = false;
};

}  // namespace qv
