#pragma once
// The editor's window of the session menu. F3 hides and shows the picture
// box (the application's picture, its frame and its description), which
// stays put while the menu is edited.
#include "editor/UfrmSkin.h"

namespace qv {

class TframeSkinSeleccion;

class TfrmSkinSeleccion : public TfrmSkin {
    Q_OBJECT
public:
    explicit TfrmSkinSeleccion(const EntornoVentanas& entorno, QWidget* parent = nullptr);
    TframeSkinSeleccion* frameSkinSeleccion;

    bool cuadroVisible() const { return cuadroVisible_; }
    // F3.
    void AlternarCuadro();
    // What the news area shows while the skin is edited.
    static QStringList NoticiasDeMuestra();

protected:
    void AsignarFrame() override;
    void AsignarImagenes() override;
    void AjustarPantalla() override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void mostrarCuadro();

    bool cuadroVisible_ = true;
};

}  // namespace qv
