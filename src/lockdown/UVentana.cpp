/*
 * Thin wrappers that pass shell-part and window requests to the shared Ventanas object, and the
 * lock's taskbar engine built on top of them. TRestriccionVentana::BloquearVentanas first disables
 * the notification icons and the clock, then hides the parts named by the record's switches,
 * writing each step's name into the Espera window. DesbloquearVentanas shows and enables every
 * part that sequence can reach, so the two are meant to be called as a pair.
 */
#include "lockdown/UVentana.h"

#include "db/UBDRestriccion.h"
#include "entorno/ServiciosVentanas.h"
#include "platform/Ventanas.h"
#include "platform/Reloj.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace qv {

void TVentana::MostrarParte(ParteShell parte, bool mostrar) { ventanas_.mostrarParte(parte, mostrar); }

void TVentana::HabilitarParte(ParteShell parte, bool habilitar) {
    ventanas_.habilitarParte(parte, habilitar);
    if (habilitar)
        RefrescarParte(parte);
}

void TVentana::RefrescarParte(ParteShell parte) { ventanas_.refrescarParte(parte); }

void TVentana::EncimaDeTodas(IdVentana ventana, bool encima) { ventanas_.fijarSiempreEncima(ventana, encima); }

void TVentana::TraerAlFrente(IdVentana ventana) {
    // An id of 0 means no window; a window that is already in front is not raised again.
    if (ventana != 0 && ventanas_.ventanaActiva() != ventana)
        ventanas_.traerAlFrente(ventana);
}

QString TVentana::TituloVentanaActiva(bool nivelSuperior) {
    IdVentana v = ventanas_.ventanaActiva();
    if (v == 0)
        return {};
    // A chain that loops back (a window that says it belongs to its own
    // dialog) must not hold the caller for ever.
    QSet<IdVentana> vistas{v};
    // Each pass climbs to the parent and stops at a window with none (padre 0) or at one already
    // seen, so a chain A→B→A ends on B and returns B's title.
    while (nivelSuperior) {
        const IdVentana padre = ventanas_.padre(v);
        if (padre == 0 || vistas.contains(padre))
            break;
        vistas.insert(padre);
        v = padre;
    }
    return ventanas_.tituloVentana(v);
}

void TRestriccionVentana::BloquearVentanas(Espera& espera, const TBDRestriccion& r) {
    const auto paso = [&espera](const QString& nombre) { espera.AnadirTexto(nombre); };
    paso(u" TrayNotifyIcons"_s);
    // These two disables run whatever the record says; the hiding below depends on the switches,
    // so a part's name can appear twice in the wait text.
    HabilitarParte(ParteShell::IconosNotificacion, false);
    paso(u" Clock"_s);
    HabilitarParte(ParteShell::Reloj, false);
    if (r.Valor(TRestriccion::chkBTOcultarSysTray)) {
        paso(u" TrayNotifyIcons"_s);
        MostrarParte(ParteShell::IconosNotificacion, false);
    }
    if (r.Valor(TRestriccion::chkBTOcultarReloj)) {
        paso(u" Clock"_s);
        MostrarParte(ParteShell::Reloj, false);
    }
    if (r.Valor(TRestriccion::chkBTOcultarToolBar)) {
        paso(u" QuickLaunch"_s);
        MostrarParte(ParteShell::InicioRapido, false);
    }
    if (r.Valor(TRestriccion::chkBTOcultarMenuInicio)) {
        paso(u" StartButton"_s);
        MostrarParte(ParteShell::BotonInicio, false);
    }
}

void TRestriccionVentana::BloquearVentanas(Espera& espera) {
    // One default-built record, shared by every call on an engine created without a record.
    static const TBDRestriccion ninguna;
    BloquearVentanas(espera, restriccion_ ? *restriccion_ : ninguna);
}

void TRestriccionVentana::DesbloquearVentanas() {
    // Enabling also refreshes each part (see HabilitarParte); quick launch and the start button
    // are only shown, because BloquearVentanas only ever hides them.
    for (ParteShell p : {ParteShell::AreaNotificacion, ParteShell::IconosNotificacion, ParteShell::Reloj}) {
        MostrarParte(p, true);
        HabilitarParte(p, true);
    }
    MostrarParte(ParteShell::InicioRapido, true);
    MostrarParte(ParteShell::BotonInicio, true);
}

void TRestriccionVentana::OcultarBarraYEscritorio(bool ocultar) { ventanas_.mostrarBarraYEscritorio(!ocultar); }

}  // namespace qv
