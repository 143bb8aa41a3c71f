#pragma once
// The full-screen window shown behind the wait window during long sequences.
#include "screens/UfrmBase.h"

#include <QImage>

class QLabel;

namespace qv {

class TfrmSplash : public TfrmBase {
    Q_OBJECT

public:
    explicit TfrmSplash(const EntornoVentanas& entorno, QWidget* parent = nullptr);

    QWidget* imgFondo;   // the picture, stretched proportionally over the window
    QLabel* lblTeclas;   // asks not to touch keys or mouse
    QLabel* lblPruebas;  // hidden

    // Puts the picture behind everything and hides lblTeclas.
    void AsignarFondo(const QImage& imagen);
    QImage Fondo() const;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    // Screen height / 768: the controls are laid out for a 768-pixel screen.
    double escala_ = 1.0;
};

}  // namespace qv
