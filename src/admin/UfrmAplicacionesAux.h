#pragma once
// Edits one entry of the allowed-application catalogue in memory: what the
// menu shows, what is started, who may see it and its shortcut on the skinned
// screens. The caller writes the entry to the database.
#include "screens/UfrmMaestro.h"

#include <QIcon>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qv {

class Mensajes;
class TAplicacion;
class TAppPermitida;

class TfrmAplicacionesAux : public TfrmMaestro {
    Q_OBJECT

public:
    TfrmAplicacionesAux(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent = nullptr);

    TAplicacion& Aplicacion() const { return aplicacion_; }

    QTabWidget* pcPaginas;
    QWidget* tsGeneral;
    QWidget* tsAcceso;
    QLineEdit* edtNombre;
    QLineEdit* edtDescripcion;
    QLineEdit* edtRuta;
    QPushButton* bbtnRutaExe;
    QLabel* imgExe;
    QLineEdit* edtParams;
    QLineEdit* edtImagen;
    QPushButton* bbtnRutaImg;
    QLabel* imgApp;
    QGroupBox* rgTipo;
    QRadioButton* rbAplicacion;
    QRadioButton* rbJuego;
    QComboBox* cbEdad;
    QCheckBox* chkVisible;
    QCheckBox* chkAccesoMostrar;
    QLabel* lblAccesoTexto;
    QLineEdit* edtAccesoTexto;
    QLabel* lblAccesoIdx;
    QComboBox* cbAccesoIdx;
    QPushButton* bbtnAceptar;
    QPushButton* bbtnCancelar;

    // modo 0: editing the entry; 1: a copy of it.
    void CargarEntrada(const TAppPermitida& entrada, int modo);
    void RecogerEntrada(TAppPermitida& entrada) const;
    // The checks of "Aceptar"; closes the window when they pass.
    bool Aceptar();

    // Shows the editor modally on the entry (nueva: an empty one); on
    // "Aceptar" the entry receives the controls. True when accepted.
    static bool Editar(const EntornoVentanas& entorno, TAplicacion& aplicacion, TAppPermitida& entrada, bool nueva);

    // What the program chooser gives: a program file goes into the path; a
    // desktop entry gives the path, the parameters, the icon and, when still
    // empty, the name and the picture.
    void TomarPrograma(const QString& elegido);

protected:
    void CargarImagenes() override {}
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Mensajes* mensajes() const;
    void buscarPrograma();
    void buscarImagen();
    void actualizarIcono();
    void actualizarVistaPrevia();
    void actualizarAcceso();

    TAplicacion& aplicacion_;
    int id_ = 0;
    // The icon of the desktop entry picked for the path now shown.
    QString rutaEntrada_;
    QIcon iconoEntrada_;
};

}  // namespace qv
