#pragma once
// The small always-on-top volume window of the session screens: a slider
// (top loudest), the percentage and a mute box. Closing only hides it; the
// session screen frees it with itself.
#include "screens/UfrmFlotante.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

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
    QTimer* tmrMostrarEncima;
    TQVVolCtrl* volCtrl;

    // Whether the stay-on-top tick may raise the window now (the session
    // screen answers false while a dialog of its own is open or the
    // remaining-time window is active).
    std::function<bool()> puedeSubir;
    // Title of the session screen: the window does not cover it.
    QString tituloSesion;

protected:
    void CargarImagenes() override;
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void cambiarPosicion(int posicion);
    void tickEncima();
};

}  // namespace qv
