#pragma once
// The base of the report filters: "Mostrar" previews and "Imprimir" prints
// the report of the data the concrete filter selects.
#include "screens/UfrmMaestro.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace qv {

class Mensajes;

class TfrmFiltroBase : public TfrmMaestro {
    Q_OBJECT

public:
    explicit TfrmFiltroBase(Mensajes* mensajes, QWidget* parent = nullptr);

    QPushButton* btnMostrar;
    QPushButton* btnImprimir;
    QPushButton* btnCerrar;
    QLabel* lblFormato;
    QComboBox* cbFormato;  // hidden: "Impresora", "Documento MS Excel"

    // "Mostrar" (false) and "Imprimir" (true).
    void Ejecutar(bool imprimir);

protected:
    // Builds the report from the data loaded by DatosInforme.
    virtual void MostrarInforme(bool imprimir) = 0;
    // Loads the report's data; false when there is none.
    virtual bool DatosInforme() = 0;
    virtual bool FiltroValido() { return true; }
    void CargarImagenes() override {}

    Mensajes* mensajes_;
};

}  // namespace qv
