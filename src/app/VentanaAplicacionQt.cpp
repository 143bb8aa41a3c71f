/*
 * Applies application-window requests to every visible, natively created top-level widget through
 * the platform's window service. The constructor installs the object as an application-wide event
 * filter. After SiempreEncima(true) sets encima_, each window shown later is also put on top, one
 * event-loop turn after its Show event. TraerAlFrente acts on the active window, or else on the
 * first visible top-level widget.
 */
#include "app/VentanaAplicacionQt.h"

#include "platform/Plataforma.h"
#include "screens/UfrmBase.h"
#include "platform/Ventanas.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qv {

namespace {
template <typename F>
void paraCadaVentana(F&& f) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The WA_WState_Created test keeps winId() from creating a native window for a widget that
        // has none yet.
        if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
            f(static_cast<IdVentana>(w->winId()));
    }
}
}  // namespace

VentanaAplicacionQt::VentanaAplicacionQt(Plataforma& plataforma) : plataforma_(plataforma) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool VentanaAplicacionQt::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::Show && encima_ && objeto->isWidgetType()) {
        auto* w = static_cast<QWidget*>(objeto);
        if (w->isWindow()) {
            // The window manager takes the state once the window is mapped,
            // which follows this event.
            QPointer<QWidget> ventana(w);
            // The guarded pointer and the second encima_ check cover a window that is destroyed or
            // hidden, or a SiempreEncima(false) call, before the queued call runs.
            QTimer::singleShot(0, this, [this, ventana] {
                if (ventana && ventana->isVisible() && encima_)
                    plataforma_.ventanas().fijarSiempreEncima(static_cast<IdVentana>(ventana->winId()), true);
            });
        }
    }
    return QObject::eventFilter(objeto, evento);
}

void VentanaAplicacionQt::SiempreEncima(bool encima) {
    encima_ = encima;
    paraCadaVentana([&](IdVentana id) { plataforma_.ventanas().fijarSiempreEncima(id, encima); });
}

void VentanaAplicacionQt::TraerAlFrente() {
    QWidget* activa = QApplication::activeWindow();
    // With no active window, the first visible top-level widget in Qt's list stands in.
    if (!activa) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) {
                activa = w;
                break;
            }
    }
    if (!activa)
        return;
    // A minimized window is restored first, because raising it alone would leave it iconified.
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

void VentanaAplicacionQt::CursorEspera(bool espera) { TfrmBase::CursorEspera(espera); }

}  // namespace qv
