#pragma once
// Input of the simulated platform: every request becomes a journal line.
#include "platform/Entrada.h"

namespace qv {

class Diario;

// QV_SIM_CTRL_MAYUS=1: Control and Shift are held.
class EntradaSimulada : public Entrada {
public:
    explicit EntradaSimulada(Diario& d) : diario_(d) {}
    bool bloquear(bool bloquear) override;
    bool controlYMayusculasPulsadas() override;
    void desactivarTeclasSistema(bool desactivar) override;
    void activarAltTab(bool activar) override;
    void sostenerBloqueo(IdVentana ventana) override;
    void soltarBloqueo() override;

    // The next n blocks find the grab held by another program, as a
    // desktop's menu holds it: bloquear says it did not take at once, as the
    // real platform does while it keeps trying (tests).
    void fallarBloqueos(int n) { fallos_ = n; }

private:
    Diario& diario_;
    int fallos_ = 0;
    IdVentana sostenida_ = 0;  // the lock screen held now; one line per change
};

}  // namespace qv
