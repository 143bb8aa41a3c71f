#pragma once
// The administrator's options, reached from the lock screen with the
// terminal password: enter as administrator, configure, unlock, log off,
// restart or power off. Each choice is confirmed before the window closes.
#include "screens/UfrmFlotante.h"

class QLabel;
class QPushButton;

namespace qv {

class Mensajes;

class TfrmOpcionesAdmin : public TfrmFlotante {
    Q_OBJECT

public:
    explicit TfrmOpcionesAdmin(const EntornoVentanas& entorno, Mensajes* mensajes, QWidget* parent = nullptr);

    QLabel* lblTitulo;
    QPushButton* bbtnAdmin;
    QPushButton* bbtnConfigurar;
    QPushButton* bbtnDesbloquear;
    QPushButton* bbtnWinCerrar;
    QPushButton* bbtnWinReiniciar;
    QPushButton* bbtnWinApagar;
    QPushButton* bbtnVerLog;
    QLabel* lblVerLog;
    QPushButton* bbtnCancelar;

    // The six choices in result order (1..6).
    QList<QPushButton*> Opciones() const;
    static QString TextoConfirmacion(int resultado);

    // Shows the window modally; 1..6 as chosen, 0 when cancelled.
    static int MostrarOpciones(const EntornoVentanas& entorno, Mensajes* mensajes);

protected:
    void CargarImagenes() override;

private:
    void elegir(int resultado);

    Mensajes* mensajes_;
    int eleccion_ = 0;
    QList<QPushButton*> opciones_;
};

}  // namespace qv
