#pragma once
// The small floating window of a file reception: the title, the status, the
// percentage and a bar. It shows what the reception reports and closes
// itself when the reception ends, with the result OK exactly when the file
// arrived; closing it earlier ends the reception as failed.
#include "screens/UfrmFlotante.h"

class QLabel;
class QProgressBar;

namespace qv {

class TRecepcionArchivos;

class TfrmRecibirArchivos : public TfrmFlotante {
    Q_OBJECT

public:
    // The reception has been started (or has failed to start) already.
    TfrmRecibirArchivos(const EntornoVentanas& entorno, TRecepcionArchivos& recepcion, QWidget* parent = nullptr);

    // Shows the window modally until the reception ends; true when the file arrived.
    static bool Mostrar(const EntornoVentanas& entorno, TRecepcionArchivos& recepcion);

    QLabel* lblEstado;
    QLabel* lblCompletado;
    QLabel* imgIcono;  // 48x48, icon 312
    QProgressBar* pgbBarra;

protected:
    void CargarImagenes() override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void porcentaje(int valor);
    void terminada(bool completado);

    TRecepcionArchivos& recepcion_;
};

}  // namespace qv
