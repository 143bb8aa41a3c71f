#pragma once
// The text cursor blinks for a while after the last key, click or change of
// focus and then stays on, as the desktops' own text fields do (GTK stops
// after ten seconds). A locked terminal shows its password field for hours:
// a cursor that blinks all that time repaints the field twice a second,
// which was most of an idle terminal's CPU.
#include <QObject>
#include <QTimer>

namespace qv {

class ParpadeoCursor : public QObject {
public:
    // Watches every event of the application, which owns nothing here.
    explicit ParpadeoCursor(int reposoMs = 10000, QObject* parent = nullptr);
    ~ParpadeoCursor() override;

    // The rest from the next input on.
    void FijarReposo(int ms) { reposo_.setInterval(ms); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void despertar();
    void detener();

    QTimer reposo_;
    int periodo_ = 0;  // the blink's own period, given back on input
};

}  // namespace qv
