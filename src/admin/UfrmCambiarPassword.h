#pragma once
// The customer's password-change window: the current password and the new
// one twice; the change itself is asked of the server.
#include "screens/UfrmFlotante.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class Mensajes;
class TComunicacion;

class TfrmCambiarPassword : public TfrmFlotante {
    Q_OBJECT

public:
    TfrmCambiarPassword(const EntornoVentanas& entorno, TComunicacion* comunicacion, Mensajes* mensajes,
                        QWidget* parent = nullptr);

    QLabel* lblTitulo;
    QLabel* lblExplicacion;
    QLabel* imgPassword;
    QLineEdit* edtPasswordAntiguo;
    QLineEdit* edtPasswordNuevo;
    QLineEdit* edtPasswordRepetir;
    QPushButton* bbtnAceptar;
    QPushButton* bbtnCancelar;

    // Shows the window modally.
    static void MostrarCambioPassword(const EntornoVentanas& entorno, TComunicacion* comunicacion, Mensajes* mensajes);

    void Aceptar();

protected:
    void CargarImagenes() override;

private:
    TComunicacion* comunicacion_;
    Mensajes* mensajes_;
};

}  // namespace qv
