/*
 * Builds the loading frame, whose only child is a full 1024x768 background image created in the
 * constructor.
 */
#include "skins/UframeSkinCarga.h"

#include "skins/Imagen.h"

using namespace Qt::StringLiterals;

namespace qv {

TframeSkinCarga::TframeSkinCarga(QWidget* padre) : TframeSkinBase(padre) {
    fondo_ = crearImagen(u"imgFondoCarga"_s, QRect(0, 0, 1024, 768), true, false);
}

}  // namespace qv
