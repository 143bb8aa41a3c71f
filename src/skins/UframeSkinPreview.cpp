/*
 * Builds a 217x258 skin preview: a sunken box frame, a 201x151 picture area, a centred title label
 * and three radio buttons that choose which of the skin's backgrounds Mostrar shows.
 */
#include "skins/UframeSkinPreview.h"

#include "skins/ESkin.h"
#include "skins/Imagen.h"
#include "skins/USkin.h"
#include "platform/Pantalla.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace qv {

TframeSkinPreview::TframeSkinPreview(QWidget* padre) : QWidget(padre) {
    resize(217, 258);
    marco_ = new QFrame(this);
    marco_->setObjectName(u"bvlMarco"_s);
    marco_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    marco_->setGeometry(0, 0, 217, 258);
    imagen_ = new TImagen(this);
    imagen_->setObjectName(u"imgPreview"_s);
    imagen_->setGeometry(8, 8, 201, 151);
    imagen_->fijarCentrada(true);
    imagen_->fijarProporcional(true);
    imagen_->fijarEstirada(true);
    nombre_ = new QLabel(this);
    nombre_->setObjectName(u"lblNombre"_s);
    nombre_->setAlignment(Qt::AlignCenter);
    nombre_->setGeometry(8, 162, 201, 20);
    carga_ = new QRadioButton(u"Pantalla carga"_s, this);
    carga_->setObjectName(u"rbCarga"_s);
    carga_->setGeometry(16, 186, 185, 22);
    // Carga starts checked so Mostrar finds a choice at first, and the three buttons share one
    // parent, so Qt's auto-exclusivity keeps at most one checked.
    carga_->setChecked(true);
    bloqueo_ = new QRadioButton(u"Pantalla bloqueo"_s, this);
    bloqueo_->setObjectName(u"rbBloqueo"_s);
    bloqueo_->setGeometry(16, 208, 185, 22);
    seleccion_ = new QRadioButton(u"Pantalla selección"_s, this);
    seleccion_->setObjectName(u"rbSeleccion"_s);
    seleccion_->setGeometry(16, 230, 185, 22);
}

void TframeSkinPreview::Mostrar(const TSkinBase& skin) {
    // The checked button becomes the kind passed to ObtenerFondo: carga 0, bloqueo 1, seleccion 2.
    int tipo = -1;
    if (carga_->isChecked())
        tipo = 0;
    else if (bloqueo_->isChecked())
        tipo = 1;
    else if (seleccion_->isChecked())
        tipo = 2;
    // When no button is checked, nothing is changed before the exception.
    if (tipo < 0)
        throw ESkin(u"No hay marcada ninguna opción."_s);
    imagen_->fijarImagen(skin.ObtenerFondo(tipo));
    nombre_->setText(skin.Titulo());
}

}  // namespace qv
