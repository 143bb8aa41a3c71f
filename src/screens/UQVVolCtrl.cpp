/*
 * Keeps the volume and its label in step. Setting the volume writes the percentage. Muting first
 * tries the output's own mute switch and otherwise drops the volume to zero, remembering the
 * previous level to restore it later.
 */
#include "screens/UQVVolCtrl.h"

#include "platform/Audio.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace qv {

TQVVolCtrl::TQVVolCtrl(Audio& audio, QObject* parent) : TmVolControl(audio, parent) {
    SetDeviceType(TDeviceType::dvWave);
}

TQVVolCtrl::~TQVVolCtrl() {
    if (muteado_) {
        // The label is cleared first, so unmuting during destruction changes only the sound and
        // touches no widget.
        labelVol_ = nullptr;
        mutear(false);
    }
}

void TQVVolCtrl::fijarVolumenEtiqueta(quint8 valor) {
    SetVolume(valor);
    if (labelVol_)
        labelVol_->setText(u"%1%"_s.arg(Porcent()));
}

void TQVVolCtrl::mutear(bool silencio) {
    if (silencio) {
        if (muteado_)
            return;
        guardado_ = Volume();
        conInterruptor_ = audio().silenciar(true);
        if (!conInterruptor_)
            SetVolume(0);
        muteado_ = true;
    } else {
        if (!muteado_)
            return;
        if (conInterruptor_)
            audio().silenciar(false);
        SetVolume(guardado_);
        muteado_ = false;
    }
    pintarEtiqueta(silencio);
}

void TQVVolCtrl::pintarEtiqueta(bool silencio) {
    if (!labelVol_)
        return;
    QFont f = labelVol_->font();
    f.setStrikeOut(silencio);
    labelVol_->setFont(f);
    QPalette p = labelVol_->palette();
    p.setColor(QPalette::WindowText, silencio ? Qt::red : Qt::black);
    labelVol_->setPalette(p);
}

}  // namespace qv
