#pragma once

namespace qv {

// Keyboard and pointer: blocking all input, swallowing system keys.
class Entrada {
public:
    virtual ~Entrada() = default;
    // Blocks (true) or releases (false) keyboard and mouse for the whole
    // session. Returns whether the request took effect.
    virtual bool bloquear(bool bloquear) = 0;
    // Control and Shift are both held down right now.
    virtual bool controlYMayusculasPulsadas() = 0;
    // System key combinations (Alt+Tab, Ctrl+Esc, the Windows keys...).
    virtual void desactivarTeclasSistema(bool desactivar) = 0;
    virtual void activarAltTab(bool activar) = 0;
};

}  // namespace qv
