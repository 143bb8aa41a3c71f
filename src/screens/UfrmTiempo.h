#pragma once
// The small always-on-top window with the used or remaining time, the bonus
// and the clock, which the customer toggles from the session screen.
#include "screens/UfrmFlotante.h"

class QLabel;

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

    void SetBono(const QString& texto);
    void SetBonoTexto(const QString& texto);
    void SetTiempo(const QString& texto);
    void SetTiempoTexto(const QString& texto);

protected:
    void CargarImagenes() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void actualizar();

    QString tiempoTexto_;
    QString tiempo_;
    QString bonoTexto_;
    QString bono_;
};

}  // namespace qv
