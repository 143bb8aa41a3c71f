#pragma once
// The small always-on-top window with the used or remaining time, the bonus
// and the clock, which the customer toggles from the session screen.
#include "screens/UfrmFlotante.h"

#include <functional>

class QLabel;
class QTimer;

namespace qv {

class TfrmTiempo : public TfrmFlotante {
    Q_OBJECT

public:
    explicit TfrmTiempo(const EntornoVentanas& entorno, QWidget* parent = nullptr);

    QLabel* imgTiempo;  // 48x48, icon 306
    QLabel* lblTiempo;
    QLabel* lblBono;
    QLabel* lblHoraSys;
    QWidget* lblTransparente;  // covers the window: drag and double click
    QTimer* tmrMostrarEncima;

    void SetBono(const QString& texto);
    void SetBonoTexto(const QString& texto);
    void SetTiempo(const QString& texto);
    void SetTiempoTexto(const QString& texto);

    // Whether the stay-on-top tick may raise the window now: the session
    // screen answers false while it shows a question of its own or while the
    // volume window is active.
    std::function<bool()> puedeSubir;
    // Title of the session screen: the window does not cover it.
    QString tituloSesion;

protected:
    void CargarImagenes() override;
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void actualizar();
    void tickEncima();

    QString tiempoTexto_;
    QString tiempo_;
    QString bonoTexto_;
    QString bono_;
};

}  // namespace qv
