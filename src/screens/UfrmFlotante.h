#pragma once
// A borderless floating window: a 1-pixel frame, dragged with the mouse by
// its body, its frame lines or any child wired to the same handlers, an
// auto-close timer and a clock tick.
#include "screens/UfrmBase.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QMouseEvent;
class QTimer;

namespace qv {

class TfrmFlotante : public TfrmBase {
    Q_OBJECT
    Q_PROPERTY(bool TimerCerrarActive READ TimerCerrarActive WRITE SetTimerCerrarActive)
    Q_PROPERTY(int TimerCerrarInterval READ TimerCerrarInterval WRITE SetTimerCerrarInterval)
    Q_PROPERTY(bool ShowTimeActive READ ShowTimeActive WRITE SetShowTimeActive)

public:
    explicit TfrmFlotante(const EntornoVentanas& entorno, QWidget* parent = nullptr);

    // The four frame lines along the edges.
    QWidget* shpTop;
    QWidget* shpLeft;
    QWidget* shpRight;
    QWidget* shpBottom;

    bool TimerCerrarActive() const;
    void SetTimerCerrarActive(bool activo);
    int TimerCerrarInterval() const;
    void SetTimerCerrarInterval(int milisegundos);
    // Counts the auto-close interval again from now.
    void ReiniciarTimerCerrar();

    bool ShowTimeActive() const;
    void SetShowTimeActive(bool activo);

    // A fixed window cannot be dragged.
    bool Fijo() const { return fijo_; }
    void SetFijo(bool fijo) { fijo_ = fijo; }
    bool Arrastrando() const { return arrastrando_; }

    // Hides the top, left and right frame lines; the bottom one stays.
    void OcultarMarco();
    // The control's left-button drags move the window as the window's own do.
    void ConectarArrastre(QWidget* control);

    // A result closes the window: the auto-close timer stops as well.
    void done(int resultado) override;

    // Set by SostenerEncima: every 300 ms while shown the window is raised
    // again, above programs that made themselves topmost later.
    QTimer* tmrMostrarEncima = nullptr;
    // Whether the tick may raise the window now (the session screen answers
    // false while a window of its own should stay in front).
    std::function<bool()> puedeSubir;
    // Title of the session screen: the window does not cover it.
    QString tituloSesion;

signals:
    // Every second while ShowTimeActive: "Hora " and the time as hh:mm:ss.
    void OnShowTime(const QString& Time);

protected:
    // Starts keeping the window above the customer's programs (see tmrMostrarEncima).
    void SostenerEncima();

    // Every concrete floating window supplies its images.
    void CargarImagenes() override = 0;

    // The three drag handlers; x, y in the coordinates of the pressed control.
    void RatonPulsado(Qt::MouseButton boton, int x, int y);
    void RatonMovido(int x, int y);
    void RatonSoltado(Qt::MouseButton boton);

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void tickCerrar();
    void tickReloj();
    void tickEncima();
    void colocarMarco();

    QTimer* timerCerrar_;
    QTimer* timerReloj_;
    bool fijo_ = false;
    bool arrastrando_ = false;
    bool arrastrePermitido_ = false;
    int pulsadoX_ = 0;
    int pulsadoY_ = 0;
    QList<QPointer<QWidget>> arrastre_;
};

}  // namespace qv
