#pragma once
// The editor's window of the loading picture.
#include "editor/UfrmSkin.h"

namespace qv {

class TframeSkinCarga;

class TfrmSkinCarga : public TfrmSkin {
    Q_OBJECT
public:
    explicit TfrmSkinCarga(const EntornoVentanas& entorno, QWidget* parent = nullptr);
    TframeSkinCarga* frameSkinCarga;

protected:
    void AsignarFrame() override;
    void AsignarImagenes() override;
    void AjustarPantalla() override;
};

}  // namespace qv
