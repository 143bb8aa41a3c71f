#include "app/VentanaAplicacionQt.h"

#include "platform/Plataforma.h"
#include "screens/UfrmBase.h"

#include <QApplication>
#include <QWidget>

namespace qv {

namespace {
template <typename F>
void paraCadaVentana(F&& f) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
            f(static_cast<IdVentana>(w->winId()));
    }
}
}  // namespace

void VentanaAplicacionQt::SiempreEncima(bool encima) {
    encima_ = encima;
    paraCadaVentana([&](IdVentana id) { plataforma_.ventanas().fijarSiempreEncima(id, encima); });
}

void VentanaAplicacionQt::TraerAlFrente() {
    QWidget* activa = QApplication::activeWindow();
    if (!activa) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                activa = w;
                break;
            }
    }
    if (!activa)
        return;
    if (activa->isMinimized())
        plataforma_.ventanas().restaurar(static_cast<IdVentana>(activa->winId()));
    plataforma_.ventanas().traerAlFrente(static_cast<IdVentana>(activa->winId()));
    activa->raise();
    activa->activateWindow();
}

void VentanaAplicacionQt::BotonTareas(bool visible) {
    boton_ = visible;
    paraCadaVentana([&](IdVentana id) { plataforma_.ventanas().fijarBotonTareas(id, visible); });
}

void VentanaAplicacionQt::CursorEspera(bool espera) {
    TfrmBase::CursorEspera(espera);
}

}  // namespace qv
