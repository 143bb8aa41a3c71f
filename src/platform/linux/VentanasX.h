#pragma once
// Window control through the window manager's EWMH protocol: topmost is
// _NET_WM_STATE_ABOVE, the taskbar button _NET_WM_STATE_SKIP_TASKBAR, the
// foreground _NET_ACTIVE_WINDOW plus a raise, the list _NET_CLIENT_LIST.
// The desktop and the panels are the windows of type DESKTOP and DOCK; they
// are left out of the list (they are the shell, as Explorer's windows are on
// Windows) and hidden by unmapping them, marked so that any later run of
// the program can show them again.
#include "platform/Ventanas.h"

#include <QByteArrayList>
#include <QHash>

namespace qv {

class ConexionX;

class VentanasX : public Ventanas {
public:
    explicit VentanasX(ConexionX& x) : x_(x) {}
    void fijarSiempreEncima(IdVentana ventana, bool encima) override;
    void traerAlFrente(IdVentana ventana) override;
    void restaurar(IdVentana ventana) override;
    void fijarBotonTareas(IdVentana ventana, bool visible) override;
    void pedirAtencion(IdVentana ventana) override;
    QList<InfoVentana> listar() override;
    bool cerrar(IdVentana ventana) override;
    IdVentana ventanaActiva() override;
    QString tituloVentana(IdVentana ventana) override;
    void mostrarBarraYEscritorio(bool mostrar) override;
    // WM_TRANSIENT_FOR; the root window counts as none.
    IdVentana padre(IdVentana ventana) override;
    // The taskbar is every panel (DOCK window), the desktop's icon list the
    // DESKTOP window, the notification area the system tray (the owner of
    // _NET_SYSTEM_TRAY_S0) and its icons the windows embedded in it. Clock,
    // quick-launch bar and start button are drawn inside a panel on every
    // X desktop, never windows of their own: those parts are passed over.
    // Hiding unmaps and marks the windows, so that a later run of the
    // program can show them again; disabling lays an input-only window
    // over the part that lets no pointer or key event through to it (it
    // goes with this program's connection, so a crash never leaves a part
    // dead); refreshing sends F5, as a desktop's icon view reloads with it.
    void mostrarParte(ParteShell parte, bool mostrar) override;
    void habilitarParte(ParteShell parte, bool habilitar) override;
    void refrescarParte(ParteShell parte) override;

    // Names of the window's _NET_WM_STATE atoms, as the window manager set them.
    QByteArrayList estados(IdVentana ventana);
    // The windows of a part of the shell, shown or hidden.
    QList<IdVentana> ventanasDeParte(ParteShell parte);
    // The input-only window that disables a window of a part; 0 when none.
    IdVentana cubierta(IdVentana ventana) const { return cubiertas_.value(ventana, 0); }

private:
    void cambiarEstado(IdVentana ventana, bool anadir, const char* estado, const char* otro = nullptr);
    ConexionX& x_;
    QHash<IdVentana, IdVentana> cubiertas_;
};

}  // namespace qv
