#pragma once
// The first-run wizard: asks a new terminal for its password, start with
// the system and downloads folder, or imports an older installation's
// configuration and program list. Six panels shown one at a time.
#include "screens/UfrmBase.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace qv {

class Mensajes;
class TAplicacion;
class BDAnterior;

class TfrmWizardImportar : public TfrmBase {
    Q_OBJECT

public:
    // abrirConfiguracion shows the configuration dialog without progress and
    // answers whether it was accepted.
    TfrmWizardImportar(const EntornoVentanas& entorno, TAplicacion& aplicacion, Mensajes* mensajes,
                       std::function<bool()> abrirConfiguracion, QWidget* parent = nullptr);
    ~TfrmWizardImportar() override;

    // Shows the wizard modally; true only when it was closed through the
    // final "&Aceptar" (which saved the configuration).
    static bool EjecutarAsistente(const EntornoVentanas& entorno, TAplicacion& aplicacion,
                                  std::function<bool()> abrirConfiguracion);

    TAplicacion* Aplicacion() const { return aplicacion_; }
    void SetAplicacion(TAplicacion* aplicacion) { aplicacion_ = aplicacion; }

    // The panel shown, 1 to 6.
    int panel() const;
    // The three buttons' actions.
    void siguiente();
    void anterior();
    void cancelarAceptar();
    // "Avanzado ...".
    void avanzado();

    QLabel* imgLogo;
    QStackedWidget* pcPaneles;
    QRadioButton* rbNuevo;
    QRadioButton* rbActualizar;
    QLineEdit* edtRuta;
    QPushButton* btnRuta;
    QCheckBox* chkConfiguracion;
    QCheckBox* chkAplicaciones;
    QLineEdit* edtPassword;
    QLineEdit* edtPassword2;
    QCheckBox* chkEjecutarInicio;
    QLineEdit* edtIERutaDescargas;
    QPushButton* btnIERutaDescargas;
    QPushButton* btnAvanzado;
    QPushButton* btnAnterior;
    QPushButton* btnSiguiente;
    QPushButton* btnCancelar;

protected:
    void CargarImagenes() override;

private:
    void irA(int numero);
    bool abrirAnterior();
    bool importar();
    bool comprobarNuevo();
    bool validarOConfigurar();
    void guardarPanelNuevo();
    void aceptar();
    void aviso(const QString& texto);
    void elegirCarpeta(QLineEdit* edit);

    TAplicacion* aplicacion_;
    Mensajes* mensajes_;
    std::function<bool()> abrirConfiguracion_;
    std::unique_ptr<BDAnterior> anterior_;
    QString carpetaAnterior_;
    QString carpetaWindows_;
};

}  // namespace qv
