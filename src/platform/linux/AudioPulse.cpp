/*
 * Controls the default sink of a sound server that speaks the PulseAudio protocol, through a
 * private blocking main loop, and hands each call to AudioAlsa when the server cannot answer it.
 * conexion() supplies a Conexion that is kept across calls and reopened after it fails, though no
 * more often than kReintento allows. Each public method first reads the sink with leer(), which
 * also proves that the server answers, and then writes through the Conexion; every wait runs the
 * loop under the kEspera deadline. conServidor_ records which side answered the last call.
 */
#include "platform/linux/AudioPulse.h"

#include <QtGlobal>

#include <poll.h>
#include <pulse/pulseaudio.h>

namespace qv {

namespace {

// How long one request may wait for the server; a server that does not
// answer in time is dropped and ALSA answers instead.
constexpr qint64 kEspera = 1000;
// How soon a server that could not be reached is tried again.
constexpr qint64 kReintento = 5000;
// The server's special name for whatever sink is currently the default, so a change of output is
// followed without reconnecting.
const char* const kSalida = "@DEFAULT_SINK@";

struct Salida {
    bool leida = false;
    pa_cvolume volumen{};
    bool silencio = false;
};

}  // namespace

struct AudioPulse::Conexion {
    pa_mainloop* bucle = nullptr;
    pa_context* contexto = nullptr;

    ~Conexion() {
        if (contexto) {
            pa_context_disconnect(contexto);
            pa_context_unref(contexto);
        }
        if (bucle)
            pa_mainloop_free(bucle);
    }

    // Runs the loop until hecho() or the deadline; false when the context
    // failed or time ran out.
    template <typename F>
    bool esperar(F hecho) {
        QElapsedTimer t;
        t.start();
        while (!hecho()) {
            const pa_context_state_t e = pa_context_get_state(contexto);
            if (!PA_CONTEXT_IS_GOOD(e))
                return false;
            // All passes share one kEspera budget, and the time left is converted from
            // milliseconds to the microseconds pa_mainloop_prepare takes, so a wait never blocks
            // much longer than a second.
            const qint64 resto = kEspera - t.elapsed();
            if (resto <= 0)
                return false;
            if (pa_mainloop_prepare(bucle, int(resto * 1000)) < 0 || pa_mainloop_poll(bucle) < 0 ||
                pa_mainloop_dispatch(bucle) < 0)
                return false;
        }
        return true;
    }

    bool conectar() {
        bucle = pa_mainloop_new();
        if (!bucle)
            return false;
        pa_proplist* p = pa_proplist_new();
        pa_proplist_sets(p, PA_PROP_APPLICATION_NAME, "Quelvo Cyber");
        pa_proplist_sets(p, PA_PROP_APPLICATION_ID, "qvterminales");
        contexto = pa_context_new_with_proplist(pa_mainloop_get_api(bucle), "Quelvo Cyber", p);
        pa_proplist_free(p);
        // Autospawn is off, so no server is ever started from here; on failure the partly built
        // object is freed by conexion().
        if (!contexto || pa_context_connect(contexto, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        return esperar([this] { return pa_context_get_state(contexto) == PA_CONTEXT_READY; });
    }

    // Waits for an operation; false when it did not complete.
    bool completar(pa_operation* o) {
        if (!o)
            return false;
        const bool ok = esperar([o] { return pa_operation_get_state(o) != PA_OPERATION_RUNNING; });
        // Cancelling keeps the callback from running later, which matters because it writes into a
        // local of the caller that is gone once this returns.
        if (!ok)
            pa_operation_cancel(o);
        pa_operation_unref(o);
        return ok;
    }

    Salida leer() {
        Salida s;
        auto alLeer = [](pa_context*, const pa_sink_info* info, int fin, void* datos) {
            auto* r = static_cast<Salida*>(datos);
            // The callback runs once more with fin set at the end of the list, and that call
            // carries no sink.
            if (fin || !info)
                return;
            r->leida = true;
            r->volumen = info->volume;
            r->silencio = info->mute != 0;
        };
        if (!completar(pa_context_get_sink_info_by_name(contexto, kSalida, alLeer, &s)))
            s.leida = false;
        return s;
    }

    bool fijar(const pa_cvolume& v) {
        bool ok = false;
        auto alFijar = [](pa_context*, int exito, void* datos) { *static_cast<bool*>(datos) = exito != 0; };
        return completar(pa_context_set_sink_volume_by_name(contexto, kSalida, &v, alFijar, &ok)) && ok;
    }

    bool silenciar(bool silencio) {
        bool ok = false;
        auto alFijar = [](pa_context*, int exito, void* datos) { *static_cast<bool*>(datos) = exito != 0; };
        return completar(pa_context_set_sink_mute_by_name(contexto, kSalida, silencio ? 1 : 0, alFijar, &ok)) && ok;
    }
};

AudioPulse::AudioPulse() = default;
AudioPulse::~AudioPulse() = default;

AudioPulse::Conexion* AudioPulse::conexion() {
    // A context that has failed or terminated is dropped. A new attempt waits until kReintento has
    // passed since the last one, so a missing server costs at most one kEspera wait every five
    // seconds.
    if (c_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(c_->contexto)))
        return c_.get();
    c_.reset();
    if (ultimoIntento_.isValid() && ultimoIntento_.elapsed() < kReintento)
        return nullptr;
    ultimoIntento_.start();
    auto c = std::make_unique<Conexion>();
    if (!c->conectar())
        return nullptr;
    c_ = std::move(c);
    return c_.get();
}

namespace {
int porcentaje(pa_volume_t v) {
    // PA_VOLUME_NORM is 100 percent: 32768 gives (3276800 + 32768) / 65536 = 50. Boosted volumes
    // above normal are capped at 100.
    const qint64 p = (qint64(v) * 100 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM;
    return int(qMin<qint64>(p, 100));
}
}  // namespace

int AudioPulse::volumen() {
    if (Conexion* c = conexion()) {
        const Salida s = c->leer();
        conServidor_ = s.leida;
        if (s.leida)
            return porcentaje(pa_cvolume_avg(&s.volumen));
    }
    conServidor_ = false;
    return alsa_.volumen();
}

bool AudioPulse::fijarVolumen(int volumen) {
    if (Conexion* c = conexion()) {
        Salida s = c->leer();
        if (s.leida) {
            conServidor_ = true;
            // The sink's channel count is kept but every channel gets the same level, so balance
            // is lost: 50 gives 50 * 65536 / 100 = 32768.
            const pa_volume_t v = pa_volume_t(qint64(qBound(0, volumen, 100)) * PA_VOLUME_NORM / 100);
            pa_cvolume_set(&s.volumen, s.volumen.channels, v);
            return c->fijar(s.volumen);
        }
    }
    conServidor_ = false;
    return alsa_.fijarVolumen(volumen);
}

bool AudioPulse::silenciado() {
    if (Conexion* c = conexion()) {
        const Salida s = c->leer();
        if (s.leida) {
            conServidor_ = true;
            return s.silencio;
        }
    }
    conServidor_ = false;
    return alsa_.silenciado();
}

bool AudioPulse::silenciar(bool silencio) {
    if (Conexion* c = conexion()) {
        if (c->leer().leida) {
            conServidor_ = true;
            return c->silenciar(silencio);
        }
    }
    conServidor_ = false;
    return alsa_.silenciar(silencio);
}

bool AudioPulse::igualarCanales() {
    if (Conexion* c = conexion()) {
        Salida s = c->leer();
        if (s.leida) {
            conServidor_ = true;
            const pa_volume_t media = pa_cvolume_avg(&s.volumen);
            // Nothing is written when all channels already equal the mean, which matches the ALSA
            // fallback returning false.
            if (pa_cvolume_channels_equal_to(&s.volumen, media))
                return false;
            pa_cvolume_set(&s.volumen, s.volumen.channels, media);
            return c->fijar(s.volumen);
        }
    }
    conServidor_ = false;
    return alsa_.igualarCanales();
}

}  // namespace qv
