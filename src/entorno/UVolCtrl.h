#pragma once
// A volume component for one output of the platform's audio service. The
// volume is a byte, 0 to 255, as the menus' sliders give it; the service
// speaks percent. While the component lives, a sampling tick raises OnChange
// and puts the channels back at their common level, so a balance set
// elsewhere is undone.
#include <QObject>
#include <QTimer>

namespace qv {

class Audio;

enum class TDeviceType { dvCD, dvLineIn, dvMidi, dvWave };

class TmVolControl : public QObject {
    Q_OBJECT
public:
    explicit TmVolControl(Audio& audio, QObject* parent = nullptr);

    TDeviceType DeviceType() const { return tipo_; }
    // A different type selects the device again.
    void SetDeviceType(TDeviceType tipo);

    // 0..255; reads 0 and writes nothing without a device.
    quint8 Volume() const;
    void SetVolume(quint8 valor);

    int Interval() const { return muestreo_.interval(); }
    void SetInterval(int ms) { muestreo_.setInterval(ms); }

    // The selected device, -1 when none was found. The platform offers one
    // output (the sound server's default sink): the wave output.
    int dispositivo() const { return dispositivo_; }

    // Percent <-> byte as the component converts them.
    static quint8 desdePorcentaje(int porcentaje);
    static int aPorcentaje(quint8 volumen);

signals:
    void OnChange();
    void OnInit();

protected:
    Audio& audio() const { return audio_; }

private:
    void seleccionar();
    void muestrear();

    Audio& audio_;
    TDeviceType tipo_ = TDeviceType::dvCD;
    int dispositivo_ = -1;
    QTimer muestreo_;
};

}  // namespace qv
