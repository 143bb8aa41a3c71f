/*
 * Builds the volume window: a vertical slider over 0..255, drawn and driven inverted so that its
 * top end is the loudest; a label that volCtrl writes the volume into; a mute box; and a close
 * button. The slider position is always 255 minus the volume. The constructor loads the position
 * that way, and cambiarPosicion turns a move back into a volume. Moving the slider while muted
 * first clears the mute. Closing only hides the window; Escape and the close button both close it.
 */
#include "screens/UfrmVolumen.h"

#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "platform/Ventanas.h"
#include "screens/UQVVolCtrl.h"
#include "screens/UdmIconos.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

TfrmVolumen::TfrmVolumen(const EntornoVentanas& entorno, Audio& audio, QWidget* parent)
    : TfrmFlotante(entorno, parent) {
    setWindowTitle(u"Volumen"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::Tool, true);
    setFixedSize(123, 240);
    SetLiberarAlCerrar(false);
    SetCloseOnEscape(true);

    Label1 = new QLabel(u"Máx."_s, this);
    Label1->setGeometry(8, 8, 40, 16);
    Label2 = new QLabel(u"Mín."_s, this);
    Label2->setGeometry(8, 160, 40, 16);
    tbrVolumen = new QSlider(Qt::Vertical, this);
    tbrVolumen->setObjectName(u"tbrVolumen"_s);
    tbrVolumen->setGeometry(48, 8, 40, 168);
    tbrVolumen->setRange(0, 255);
    tbrVolumen->setTickInterval(20);
    tbrVolumen->setTickPosition(QSlider::TicksBothSides);
    // Position 0 is the loudest: the top end.
    tbrVolumen->setInvertedAppearance(true);
    tbrVolumen->setInvertedControls(true);
    lblVolumen = new QLabel(this);
    lblVolumen->setObjectName(u"lblVolumen"_s);
    lblVolumen->setGeometry(8, 80, 40, 16);
    chkMutear = new QCheckBox(u"Mutear sonido"_s, this);
    chkMutear->setGeometry(8, 182, 110, 18);
    QPalette azul = chkMutear->palette();
    azul.setColor(QPalette::WindowText, ColorTitulo());
    chkMutear->setPalette(azul);
    bbtnSalir = new QPushButton(u"&Cerrar"_s, this);
    bbtnSalir->setGeometry(20, 206, 83, 26);
    FijarBotonCancelar(bbtnSalir);
    imgVolumen = new QLabel(this);
    imgVolumen->setGeometry(88, 8, 32, 32);
    imgVolumen->hide();

    volCtrl = new TQVVolCtrl(audio, this);
    volCtrl->SetLabelVol(lblVolumen);
    // The label shows the current volume before any slider signal is connected.
    volCtrl->fijarVolumenEtiqueta(volCtrl->Volume());
    {
        // The blocker stops the initial position from being reported as a move, which would unmute
        // and set the volume again. For example, a volume of 200 loads the position 55.
        const QSignalBlocker sin(tbrVolumen);
        tbrVolumen->setValue(255 - volCtrl->Volume());
    }
    connect(tbrVolumen, &QSlider::valueChanged, this, &TfrmVolumen::cambiarPosicion);
    // This uses clicked, not toggled, so it fires only for the user's own clicks. The
    // setChecked(false) in cambiarPosicion therefore does not call mutear a second time.
    connect(chkMutear, &QCheckBox::clicked, this, [this](bool marcado) { volCtrl->mutear(marcado); });
    connect(bbtnSalir, &QPushButton::clicked, this, &QWidget::close);

    SostenerEncima();
}

void TfrmVolumen::CargarImagenes() {
    QPixmap p;
    // Each icon is set only when the icon module exists and has the bitmap; otherwise the control
    // stays without a picture.
    if (Iconos() && Iconos()->GetBitmap(304, p))
        imgVolumen->setPixmap(p);
    if (Iconos() && Iconos()->GetBitmap(2001, p))
        bbtnSalir->setIcon(QIcon(p));
}

void TfrmVolumen::cambiarPosicion(int posicion) {
    // Any slider move ends the mute: the box is cleared and volCtrl is told.
    if (chkMutear->isChecked()) {
        chkMutear->setChecked(false);
        volCtrl->mutear(false);
    }
    // The position is bounded to 0..255 before it is inverted. For example, position 0 gives 255
    // and position 55 gives 200.
    volCtrl->fijarVolumenEtiqueta(quint8(255 - qBound(0, posicion, 255)));
}

}  // namespace qv
