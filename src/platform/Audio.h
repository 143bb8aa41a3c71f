#pragma once
#include <QString>

namespace qv {

class Audio {
public:
    virtual ~Audio() = default;
    // Starts playing a wave file without waiting for it to end.
    virtual bool reproducir(const QString& archivo) = 0;
    virtual int volumen() = 0;  // 0..100
    virtual bool fijarVolumen(int volumen) = 0;
    virtual bool silenciado() = 0;
    virtual bool silenciar(bool silencio) = 0;
    // Puts every channel of the output at their common average when a
    // balance was set; true when something changed.
    virtual bool igualarCanales() { return false; }
};

}  // namespace qv
