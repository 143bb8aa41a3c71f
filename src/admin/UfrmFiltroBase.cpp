/*
 * Lays out the buttons every report filter shares and sends both "Mostrar" and "Imprimir" through
 * Ejecutar, which checks the filter, then loads the data, and only then asks the subclass to build
 * the report.
 */
#include "admin/UfrmFiltroBase.h"

#include "entorno/ServiciosVentanas.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qv {

// The window size and button positions are fixed. The format label and combo are created hidden,
// so a subclass has to show them before they appear.
TfrmFiltroBase::TfrmFiltroBase(Mensajes* mensajes, QWidget* parent) : TfrmMaestro(parent), mensajes_(mensajes) {
    resize(330, 190);
    btnMostrar = new QPushButton(u"&Mostrar"_s, this);
    btnImprimir = new QPushButton(u"&Imprimir"_s, this);
    btnCerrar = new QPushButton(u"&Cerrar"_s, this);
    btnMostrar->setGeometry(18, 120, 90, 28);
    btnImprimir->setGeometry(118, 120, 90, 28);
    btnCerrar->setGeometry(218, 120, 90, 28);
    btnMostrar->setDefault(true);
    FijarBotonCancelar(btnCerrar);
    lblFormato = new QLabel(u"Formato de salida"_s, this);
    cbFormato = new QComboBox(this);
    cbFormato->addItems({u"Impresora"_s, u"Documento MS Excel"_s});
    lblFormato->hide();
    cbFormato->hide();
    connect(btnMostrar, &QPushButton::clicked, this, [this] { Ejecutar(false); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Ejecutar(true); });
    // "Cerrar" ends the modal loop with code 2, which is neither QDialog::Accepted (1) nor
    // Rejected (0).
    connect(btnCerrar, &QPushButton::clicked, this, [this] { done(2); });
}

// An invalid filter returns with nothing shown. Empty data shows a notice only when a Mensajes was
// given. MostrarInforme runs only once data is loaded.
void TfrmFiltroBase::Ejecutar(bool imprimir) {
    if (!FiltroValido())
        return;
    if (!DatosInforme()) {
        if (mensajes_)
            mensajes_->MostrarAviso(QString(), u"No hay datos para mostrar."_s);
        return;
    }
    MostrarInforme(imprimir);
}

}  // namespace qv
