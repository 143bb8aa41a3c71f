#pragma once
// The editor's window of the lock screen.
#include "editor/UfrmSkin.h"

namespace qv {

class TframeSkinBloqueo;

class TfrmSkinBloqueo : public TfrmSkin {
    Q_OBJECT
public:
    explicit TfrmSkinBloqueo(const EntornoVentanas& entorno, QWidget* parent = nullptr);
    TframeSkinBloqueo* frameSkinBloqueo;

protected:
    void AsignarFrame() override;
    void AsignarImagenes() override;
    void AjustarPantalla() override;
};

}  // namespace qv
