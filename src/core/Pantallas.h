#pragma once
// The screens the core drives without knowing their widgets: the lock screen,
// the session screen, and a factory that makes them and the administrator's
// dialogs. The window library supplies the real ones; until a screen exists
// its stand-in (the smallest thing that lets the sequences run) is used.
#include <QString>
#include <memory>

namespace qv {

class TAplicacion;

// The process-wide lock screen.
class PantallaBloqueo {
public:
    virtual ~PantallaBloqueo() = default;
    // Reloads the session record and sets the terminal state from its Estado.
    virtual void ActualizarEstado() = 0;
    // What the lock screen does when the assigned customer confirms.
    virtual void Aceptar() = 0;
    virtual void AplicarSkin() = 0;
    virtual void Mostrar() = 0;
    // Hides the screen and stops its watchdog.
    virtual void Ocultar() = 0;
    // Lets the screen close, stops its watchdog and frees it.
    virtual void CerrarBloqueo() = 0;
    virtual void SetNombreCliente(const QString& nombre) = 0;
    virtual void SetNumTerminal(int numero) = 0;
};

// The process-wide session screen (menu and usage timer).
class PantallaSeleccion {
public:
    virtual ~PantallaSeleccion() = default;
    virtual void Mostrar() = 0;
    virtual void Maximizar() = 0;
    // Ends the customer's session and brings back the lock screen.
    virtual void FinalizarSesion() = 0;
    // One usage tick right now (after the start time changed).
    virtual void TickUso() = 0;
    virtual void SetUltimaFechaHoraAhora() = 0;
    virtual void SetBono(const QString& texto) = 0;
    virtual void PublicidadCambiada() = 0;
};

// The application's own windows as the system sees them: stacking, focus and
// the taskbar button apply to all of the client's top-level windows.
class VentanaAplicacion {
public:
    virtual ~VentanaAplicacion() = default;
    virtual void SiempreEncima(bool encima) = 0;
    virtual void TraerAlFrente() = 0;
    virtual void BotonTareas(bool visible) = 0;
    virtual void CursorEspera(bool espera) = 0;
};

class FabricaPantallas {
public:
    virtual ~FabricaPantallas() = default;
    // The hidden main window that refuses every close request.
    virtual void CrearPrincipal(TAplicacion& aplicacion) = 0;
    virtual std::unique_ptr<PantallaBloqueo> CrearBloqueo(TAplicacion& aplicacion) = 0;
    // escritorio: the small desktop-style session screen instead of the full-screen menu.
    virtual std::unique_ptr<PantallaSeleccion> CrearSeleccion(TAplicacion& aplicacion, bool escritorio) = 0;
    // The first-run wizard; false when it was cancelled.
    virtual bool EjecutarAsistente(TAplicacion& aplicacion) = 0;
    // The configuration dialog; true when it was accepted.
    virtual bool MostrarConfiguracion(TAplicacion& aplicacion) = 0;
    // Help windows 0..3.
    virtual void MostrarAyuda(TAplicacion& aplicacion, int tipo) = 0;
};

}  // namespace qv
