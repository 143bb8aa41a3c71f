#pragma once
// The loading-picture frame of the skin editor: the background only.
#include "skins/UframeSkinBase.h"

namespace qv {

class TframeSkinCarga : public TframeSkinBase {
    Q_OBJECT
public:
    explicit TframeSkinCarga(QWidget* padre = nullptr);
    void CargarDemo(const QImage& = QImage()) override {}
    void Ordenar() override {}
    TImagen* imgFondoCarga() const { return fondo_; }

private:
    TImagen* fondo_;
};

}  // namespace qv
