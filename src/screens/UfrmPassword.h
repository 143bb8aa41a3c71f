#pragma once
// The password prompt that guards administrative actions.
#include "entorno/ServiciosVentanas.h"
#include "screens/UfrmFlotante.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class TfrmPassword : public TfrmFlotante {
    Q_OBJECT

public:
    explicit TfrmPassword(const EntornoVentanas& entorno, QWidget* parent = nullptr);

    QLabel* lblTitulo;  // the name of the guarded action
    QLabel* lblIntroduzca;
    QLabel* imgPassword;  // 48x48
    QLineEdit* edtPassword;
    QPushButton* bbtnAceptar;
    QPushButton* bbtnCancelar;

    void SetEsperada(const QString& password) { esperada_ = password; }
    bool Coincide() const { return coincide_; }
    // Icon number for the action's title: 303 unless it names a known action.
    static int IconoPorTitulo(const QString& titulo);

    // Asks for the password; true only when the expected one was typed
    // exactly and "Aceptar" pressed. Left untouched for TimerCerrarInterval
    // (10 s) after opening or after the last change of the text, the prompt
    // closes itself as a refusal.
    static bool PedirPassword(const EntornoVentanas& entorno, const QString& titulo, const QString& esperada);

protected:
    void CargarImagenes() override;

private:
    void aceptar();

    QString esperada_;
    bool coincide_ = false;
};

// The core's password service over the real prompt.
class ContrasenaVentanas : public Contrasena {
public:
    explicit ContrasenaVentanas(const EntornoVentanas& entorno) : entorno_(entorno) {}
    bool PedirPassword(const QString& titulo, const QString& esperada) override {
        return TfrmPassword::PedirPassword(entorno_, titulo, esperada);
    }

private:
    EntornoVentanas entorno_;
};

}  // namespace qv
