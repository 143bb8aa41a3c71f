/*
 * Reads and sets the playback volume and mute switch of the ALSA mixer element "Master" on the
 * default card, rescaling between the element's own range and 0 to 100. Each method builds a
 * Mezclador on the stack, which opens, loads and looks up the element and closes it all on return,
 * so no mixer state outlives a call and a card that appears later is found by the next one.
 */
#include "platform/linux/AudioAlsa.h"

#include <QtGlobal>

#include <alsa/asoundlib.h>

namespace qv {

namespace {

// The mixer stays open only for one call; an element of it is valid while it is.
class Mezclador {
public:
    // When any step fails, elemento_ stays nullptr, which every method checks first; a mixer that
    // opened but failed to attach or load is still closed by the destructor.
    Mezclador() {
        if (snd_mixer_open(&mixer_, 0) < 0) {
            mixer_ = nullptr;
            return;
        }
        if (snd_mixer_attach(mixer_, "default") < 0 || snd_mixer_selem_register(mixer_, nullptr, nullptr) < 0 ||
            snd_mixer_load(mixer_) < 0)
            return;
        snd_mixer_selem_id_t* id = nullptr;
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, "Master");
        elemento_ = snd_mixer_find_selem(mixer_, id);
    }
    ~Mezclador() {
        if (mixer_)
            snd_mixer_close(mixer_);
    }
    Mezclador(const Mezclador&) = delete;
    Mezclador& operator=(const Mezclador&) = delete;
    snd_mixer_elem_t* elemento() const { return elemento_; }

private:
    snd_mixer_t* mixer_ = nullptr;
    snd_mixer_elem_t* elemento_ = nullptr;
};

}  // namespace

int AudioAlsa::volumen() {
    Mezclador m;
    long minimo = 0, maximo = 0, valor = 0;
    if (!m.elemento() || !snd_mixer_selem_has_playback_volume(m.elemento()) ||
        snd_mixer_selem_get_playback_volume_range(m.elemento(), &minimo, &maximo) < 0 || maximo <= minimo ||
        snd_mixer_selem_get_playback_volume(m.elemento(), SND_MIXER_SCHN_FRONT_LEFT, &valor) < 0)
        return 0;
    // Rounds to the nearest percent from the front-left channel only: with range 0 to 87 and value
    // 44 this gives (4400 + 43) / 87 = 51.
    return int(((valor - minimo) * 100 + (maximo - minimo) / 2) / (maximo - minimo));
}

bool AudioAlsa::fijarVolumen(int volumen) {
    Mezclador m;
    long minimo = 0, maximo = 0;
    if (!m.elemento() || !snd_mixer_selem_has_playback_volume(m.elemento()) ||
        snd_mixer_selem_get_playback_volume_range(m.elemento(), &minimo, &maximo) < 0)
        return false;
    // The request is clamped, then truncated: with range 0 to 87, 50 sets 4350 / 100 = 43 on every
    // channel.
    const long valor = minimo + (maximo - minimo) * qBound(0, volumen, 100) / 100;
    return snd_mixer_selem_set_playback_volume_all(m.elemento(), valor) >= 0;
}

bool AudioAlsa::silenciado() {
    Mezclador m;
    int encendido = 1;
    if (!m.elemento() || !snd_mixer_selem_has_playback_switch(m.elemento()) ||
        snd_mixer_selem_get_playback_switch(m.elemento(), SND_MIXER_SCHN_FRONT_LEFT, &encendido) < 0)
        return false;
    // The switch reads 1 while sound plays; a missing switch or a failed read counts as not muted.
    return encendido == 0;
}

bool AudioAlsa::silenciar(bool silencio) {
    Mezclador m;
    if (!m.elemento() || !snd_mixer_selem_has_playback_switch(m.elemento()))
        return false;
    return snd_mixer_selem_set_playback_switch_all(m.elemento(), silencio ? 0 : 1) >= 0;
}

bool AudioAlsa::igualarCanales() {
    Mezclador m;
    if (!m.elemento() || !snd_mixer_selem_has_playback_volume(m.elemento()) ||
        snd_mixer_selem_is_playback_mono(m.elemento()))
        return false;
    long suma = 0, minimo = 0, maximo = 0;
    int canales = 0;
    bool distintos = false;
    for (int c = 0; c <= SND_MIXER_SCHN_LAST; ++c) {
        const auto canal = static_cast<snd_mixer_selem_channel_id_t>(c);
        long valor = 0;
        if (!snd_mixer_selem_has_playback_channel(m.elemento(), canal) ||
            snd_mixer_selem_get_playback_volume(m.elemento(), canal, &valor) < 0)
            continue;
        if (canales == 0)
            minimo = maximo = valor;
        minimo = qMin(minimo, valor);
        maximo = qMax(maximo, valor);
        distintos = distintos || minimo != maximo;
        suma += valor;
        ++canales;
    }
    // A mono element, fewer than two readable channels, or all channels equal leave the mixer as
    // it is. Otherwise every channel gets the rounded mean: 40 and 43 give (83 + 1) / 2 = 42.
    if (canales < 2 || !distintos)
        return false;
    return snd_mixer_selem_set_playback_volume_all(m.elemento(), (suma + canales / 2) / canales) >= 0;
}

}  // namespace qv
