#pragma once
#include "platform/Tipos.h"

#include <QString>

namespace qv {

// Keyboard and pointer: blocking all input, swallowing system keys, holding
// the lock screen.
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
    // The lock screen calls this as it shows: from then on the window covers
    // the whole screen above every other program's window, keys and clicks
    // reach only our own windows, and console switching is off, until
    // soltarBloqueo (called as it hides or closes). A grab that another
    // program holds is waited for, never given up. While input is blocked
    // that block stands, and the lock's hold comes back when it is released.
    virtual void sostenerBloqueo(IdVentana ventana) = 0;
    virtual void soltarBloqueo() = 0;
    // While the program asks something before its lock screen holds (a
    // password at start, a question), the input block is lifted for its
    // own windows only: with this on, a lifted block still keeps every
    // other program's window from keys and clicks. Where the block cannot
    // spare the program's own windows (Windows' BlockInput) there is
    // nothing to keep.
    virtual void reservarPropias(bool) {}
    // Why the lock cannot hold on this desktop (told to whoever starts the
    // terminal), or empty when it can.
    virtual QString motivoSinBloqueo() const { return {}; }
};

}  // namespace qv
