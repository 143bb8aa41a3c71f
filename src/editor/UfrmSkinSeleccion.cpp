#include "editor/UfrmSkinSeleccion.h"

#include "skins/Imagen.h"
#include "skins/UframeSkinSeleccion.h"

#include <QKeyEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

TfrmSkinSeleccion::TfrmSkinSeleccion(const EntornoVentanas& entorno, QWidget* parent) : TfrmSkin(entorno, parent) {
    setObjectName(u"frmSkinSeleccion"_s);
    frameSkinSeleccion = new TframeSkinSeleccion(this);
    frameSkinSeleccion->setObjectName(u"frameSkinSeleccion"_s);
    frameSkinSeleccion->lower();
    // No news reader runs beside the editor: sample lines show where and
    // in which letter the customers will read the cafe's news.
    frameSkinSeleccion->MostrarNoticias(NoticiasDeMuestra(), QString());
}

QStringList TfrmSkinSeleccion::NoticiasDeMuestra() {
    return {u"Aquí se leen las noticias del local."_s, u"Cada noticia ocupa una línea."_s};
}

void TfrmSkinSeleccion::AsignarFrame() { frame_ = frameSkinSeleccion; }

void TfrmSkinSeleccion::AsignarImagenes() {
    fondo_ = frameSkinSeleccion->control<TImagen>(u"imgFondoSeleccion"_s);
    segunda_ = frameSkinSeleccion->control<TImagen>(u"imgCuadroImg"_s);
}

void TfrmSkinSeleccion::AjustarPantalla() {
    setGeometry(RectPantalla());
    mostrarCuadro();
}

void TfrmSkinSeleccion::AlternarCuadro() {
    cuadroVisible_ = !cuadroVisible_;
    mostrarCuadro();
}

void TfrmSkinSeleccion::mostrarCuadro() {
    if (cuadroVisible_)
        frameSkinSeleccion->MostrarDescripcion();
    else
        frameSkinSeleccion->OcultarDescripcion();
    // The client hides the box after a while; the editor keeps it on screen.
    frameSkinSeleccion->tmrImagen()->stop();
}

void TfrmSkinSeleccion::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_F3 && evento->modifiers() == Qt::NoModifier) {
        AlternarCuadro();
        return;
    }
    TfrmSkin::keyPressEvent(evento);
}

}  // namespace qv
