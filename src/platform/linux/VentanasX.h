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

    // Names of the window's _NET_WM_STATE atoms, as the window manager set them.
    QByteArrayList estados(IdVentana ventana);

private:
    void cambiarEstado(IdVentana ventana, bool anadir, const char* estado, const char* otro = nullptr);
    ConexionX& x_;
};

}  // namespace qv
