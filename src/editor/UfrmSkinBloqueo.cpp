/*
 * Gives the editor a window for the lock screen. It creates its own lock-screen frame, lowered
 * below the selection outline, and through the three hooks makes it the edited frame, takes
 * imgFondoBloqueo as the background picture and fills the screen rectangle.
 */
#include "editor/UfrmSkinBloqueo.h"

#include "skins/Imagen.h"
#include "skins/UframeSkinBloqueo.h"

using namespace Qt::StringLiterals;

namespace qv {

TfrmSkinBloqueo::TfrmSkinBloqueo(const EntornoVentanas& entorno, QWidget* parent) : TfrmSkin(entorno, parent) {
    setObjectName(u"frmSkinBloqueo"_s);
    frameSkinBloqueo = new TframeSkinBloqueo(this);
    frameSkinBloqueo->setObjectName(u"frameSkinBloqueo"_s);
    frameSkinBloqueo->lower();
}

void TfrmSkinBloqueo::AsignarFrame() { frame_ = frameSkinBloqueo; }

void TfrmSkinBloqueo::AsignarImagenes() { fondo_ = frameSkinBloqueo->control<TImagen>(u"imgFondoBloqueo"_s); }

void TfrmSkinBloqueo::AjustarPantalla() { setGeometry(RectPantalla()); }

}  // namespace qv
