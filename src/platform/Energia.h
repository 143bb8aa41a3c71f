#pragma once

namespace qv {

// Forced power actions. Each returns whether the system accepted the request.
class Energia {
public:
    virtual ~Energia() = default;
    virtual bool apagar() = 0;
    virtual bool reiniciar() = 0;
    virtual bool cerrarSesion() = 0;
};

}  // namespace qv
