#pragma once
#include "platform/Tipos.h"

#include <QList>

namespace qv {

// Window management beyond what Qt offers: stacking, focus stealing, taskbar
// presence, and other programs' windows.
class Ventanas {
public:
    virtual ~Ventanas() = default;
    virtual void fijarSiempreEncima(IdVentana ventana, bool encima) = 0;
    // Brings the window to the front and gives it the focus even when another
    // program holds it.
    virtual void traerAlFrente(IdVentana ventana) = 0;
    virtual void restaurar(IdVentana ventana) = 0;  // un-minimise
    virtual void fijarBotonTareas(IdVentana ventana, bool visible) = 0;
    virtual void pedirAtencion(IdVentana ventana) = 0;  // flash the taskbar button

    virtual QList<InfoVentana> listar() = 0;     // visible top-level windows
    virtual bool cerrar(IdVentana ventana) = 0;  // polite close request
    virtual IdVentana ventanaActiva() = 0;
    virtual QString tituloVentana(IdVentana ventana) = 0;

    // The desktop and the taskbar (panel) of the session.
    virtual void mostrarBarraYEscritorio(bool mostrar) = 0;

    // The window this one belongs to (a dialog's main window), 0 for none.
    virtual IdVentana padre(IdVentana ventana) {
        (void)ventana;
        return 0;
    }
    // One part of the desktop shell: shown or hidden, taking input or
    // ignoring it, told to refresh its contents. A part the desktop does
    // not have is passed over; so is everything on a platform without a
    // shell to act on (hence the empty defaults).
    virtual void mostrarParte(ParteShell parte, bool mostrar) { (void)parte, (void)mostrar; }
    virtual void habilitarParte(ParteShell parte, bool habilitar) { (void)parte, (void)habilitar; }
    virtual void refrescarParte(ParteShell parte) { (void)parte; }
};

}  // namespace qv
