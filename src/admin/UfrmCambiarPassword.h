#pragma once
// The customer's password-change window: the current password and the new
// one twice; the change itself is asked of the server.
#include "screens/UfrmFlotante.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class Mensajes;
class TComunicacion;

class TfrmCambiarPassword : public TfrmFlotante {
    Q_OBJECT

public:
    TfrmCambiarPassword(TComunicacion* comunicacion, Mensajes* mensajes, QWidget* parent = nullptr);

    QLabel* lblTitulo;
    QLabel* lblExplicacion;
    QLabel* imgPassword;
    QLineEdit* edtPasswordAntiguo;
    QLineEdit* edtPasswordNuevo;
    QLineEdit* edtPasswordRepetir;
    QPushButton* bbtnAceptar;
    QPushButton* bbtnCancelar;

    // Shows the window modally.
    static void MostrarCambioPassword(TComunicacion* comunicacion, Mensajes* mensajes);
    // Receives each window just before it is shown, instead of a person
    // (tests); the window is not run modally then.
    static std::function<void(TfrmCambiarPassword&)> alMostrar;

    void Aceptar();

protected:
    void CargarImagenes() override;

private:
    TComunicacion* comunicacion_;
    Mensajes* mensajes_;
};

}  // namespace qv
