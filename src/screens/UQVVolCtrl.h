#pragma once
// The wave output's volume with a percentage and muting, as the volume
// window and the menu's slider use it. Muting keeps the volume it replaced;
// a component freed while muted (the session screen going at the end of a
// session) gives the sound back, so the next customer never finds it off.
#include "entorno/UVolCtrl.h"

#include <QPointer>

class QLabel;

namespace qv {

class TQVVolCtrl : public TmVolControl {
    Q_OBJECT
public:
    explicit TQVVolCtrl(Audio& audio, QObject* parent = nullptr);
    ~TQVVolCtrl() override;

    // The label that shows the percentage ("%d%%"); may be absent.
    QLabel* LabelVol() const { return labelVol_; }
    void SetLabelVol(QLabel* label) { labelVol_ = label; }
    int Porcent() const { return Volume() * 100 / 255; }

    // Sets the volume and writes the new percentage into the label.
    void fijarVolumenEtiqueta(quint8 valor);
    void mutear(bool silencio);
    bool muteado() const { return muteado_; }

private:
    void pintarEtiqueta(bool silencio);

    QPointer<QLabel> labelVol_;
    quint8 guardado_ = 0;
    bool muteado_ = false;
    // The output's own mute switch did the muting (else the volume went to 0).
    bool conInterruptor_ = false;
};

}  // namespace qv
