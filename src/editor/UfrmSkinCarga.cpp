/*
 * Gives the editor a window for the loading picture. It works the same way with its own loading
 * frame and imgFondoCarga, and sets no second picture.
 */
#include "editor/UfrmSkinCarga.h"

#include "skins/Imagen.h"
#include "skins/UframeSkinCarga.h"

using namespace Qt::StringLiterals;

namespace qv {

TfrmSkinCarga::TfrmSkinCarga(const EntornoVentanas& entorno, QWidget* parent) : TfrmSkin(entorno, parent) {
    setObjectName(u"frmSkinCarga"_s);
    frameSkinCarga = new TframeSkinCarga(this);
    frameSkinCarga->setObjectName(u"frameSkinCarga"_s);
    frameSkinCarga->lower();
}

void TfrmSkinCarga::AsignarFrame() { frame_ = frameSkinCarga; }

void TfrmSkinCarga::AsignarImagenes() { fondo_ = frameSkinCarga->control<TImagen>(u"imgFondoCarga"_s); }

void TfrmSkinCarga::AjustarPantalla() { setGeometry(RectPantalla()); }

}  // namespace qv
