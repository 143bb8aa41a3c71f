#pragma once
// The small always-on-top volume window of the session screens: a slider
// (top loudest), the percentage and a mute box. Closing only hides it; the
// session screen frees it with itself.
#include "screens/UfrmFlotante.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace qv {

class Audio;
class TQVVolCtrl;

class TfrmVolumen : public TfrmFlotante {
    Q_OBJECT

public:
    TfrmVolumen(const EntornoVentanas& entorno, Audio& audio, QWidget* parent = nullptr);

    QSlider* tbrVolumen;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* lblVolumen;
    QCheckBox* chkMutear;
    QPushButton* bbtnSalir;
    QLabel* imgVolumen;
    TQVVolCtrl* volCtrl;

protected:
    void CargarImagenes() override;

private:
    void cambiarPosicion(int posicion);
};

}  // namespace qv
