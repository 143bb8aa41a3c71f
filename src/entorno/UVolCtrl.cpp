#include "entorno/UVolCtrl.h"

#include "platform/Audio.h"

namespace qv {

TmVolControl::TmVolControl(Audio& audio, QObject* parent) : QObject(parent), audio_(audio) {
    muestreo_.setInterval(100);
    connect(&muestreo_, &QTimer::timeout, this, &TmVolControl::muestrear);
    seleccionar();
}

void TmVolControl::SetDeviceType(TDeviceType tipo) {
    if (tipo == tipo_)
        return;
    tipo_ = tipo;
    seleccionar();
}

void TmVolControl::seleccionar() {
    dispositivo_ = tipo_ == TDeviceType::dvWave ? 0 : -1;
    if (dispositivo_ >= 0)
        muestreo_.start();
    else
        muestreo_.stop();
    emit OnInit();
}

quint8 TmVolControl::desdePorcentaje(int porcentaje) { return quint8((qBound(0, porcentaje, 100) * 255 + 50) / 100); }

int TmVolControl::aPorcentaje(quint8 volumen) { return (int(volumen) * 100 + 127) / 255; }

quint8 TmVolControl::Volume() const { return dispositivo_ < 0 ? 0 : desdePorcentaje(audio_.volumen()); }

void TmVolControl::SetVolume(quint8 valor) {
    if (dispositivo_ >= 0)
        audio_.fijarVolumen(aPorcentaje(valor));
}

void TmVolControl::muestrear() {
    emit OnChange();
    // Only a balance is written back: rewriting an equal level ten times a
    // second would wake every volume display of the desktop for nothing.
    audio_.igualarCanales();
}

}  // namespace qv
