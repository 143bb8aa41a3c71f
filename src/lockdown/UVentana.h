#pragma once
// Window utilities of the lockdown: the parts of the desktop shell (hidden,
// shown, disabled, enabled, refreshed), the topmost band, the foreground
// window and its title; and the shell-window engine, which hides and
// disables the taskbar parts that the restriction record names.
#include "platform/Tipos.h"
#include "platform/Ventanas.h"

#include <QString>

namespace qv {

class Espera;
class TBDRestriccion;
class Ventanas;

class TVentana {
public:
    explicit TVentana(Ventanas& ventanas) : ventanas_(ventanas) {}
    virtual ~TVentana() = default;

    void MostrarParte(ParteShell parte, bool mostrar);
    // After enabling, the part is refreshed, so it draws itself as usable.
    void HabilitarParte(ParteShell parte, bool habilitar);
    void RefrescarParte(ParteShell parte);
    void EncimaDeTodas(IdVentana ventana, bool encima);
    // Only when it is not the foreground window already.
    void TraerAlFrente(IdVentana ventana);
    // Title of the foreground window; with nivelSuperior, of the window it
    // belongs to at the top of its chain (a dialog's main window).
    QString TituloVentanaActiva(bool nivelSuperior);

protected:
    Ventanas& ventanas_;
};

class TRestriccionVentana : public TVentana {
public:
    // restriccion may be null: no switch on.
    TRestriccionVentana(Ventanas& ventanas, const TBDRestriccion* restriccion)
        : TVentana(ventanas), restriccion_(restriccion) {}

    // Disables the notification icons and the clock, then hides the parts
    // that row 1 of the record asks to hide; each part's name is added to
    // the wait window's text before it is acted on.
    void BloquearVentanas(Espera& espera, const TBDRestriccion& restriccion);
    // With the record given at creation.
    void BloquearVentanas(Espera& espera);
    // Shows and enables everything BloquearVentanas may have touched.
    void DesbloquearVentanas();
    void OcultarBarra(bool ocultar) { MostrarParte(ParteShell::Barra, !ocultar); }
    void OcultarIconosEscritorio(bool ocultar) { MostrarParte(ParteShell::IconosEscritorio, !ocultar); }
    // The taskbar and the desktop's icons together, as the lock and the
    // session's start and end hide and show them.
    void OcultarBarraYEscritorio(bool ocultar);
    void RefrescarEscritorio() { RefrescarParte(ParteShell::IconosEscritorio); }

private:
    const TBDRestriccion* restriccion_;
};

}  // namespace qv
