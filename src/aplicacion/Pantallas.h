#pragma once
// The screens the core drives without knowing their widgets: the lock screen,
// the session screen, and a factory that makes them and the administrator's
// dialogs. The window library supplies the real ones; until a screen exists
// its stand-in (the smallest thing that lets the sequences run) is used.
#include <QString>
#include <functional>
#include <memory>

namespace qv {

class TAplicacion;
class TRecepcionArchivos;

// The process-wide lock screen. What its buttons do is the application
// object's business (AceptarBloqueo, CancelarBloqueo); the screen shows.
class PantallaBloqueo {
public:
    virtual ~PantallaBloqueo() = default;
    virtual void AplicarSkin() = 0;
    virtual void Mostrar() = 0;
    // Hides the screen and stops its watchdog.
    virtual void Ocultar() = 0;
    // Lets the screen close, stops its watchdog and closes it.
    virtual void CerrarBloqueo() = 0;
    virtual QString NombreCliente() const = 0;
    // Writes the name into both entries (disabled while a name is shown).
    virtual void SetNombreCliente(const QString& nombre) = 0;
    virtual void SetNumTerminal(int numero) = 0;
    // What is typed in the two entries.
    virtual QString Usuario() const = 0;
    virtual QString Password() const = 0;
    virtual void LimpiarPassword() = 0;
    virtual void LimpiarEntradas() = 0;
    // The system asks for its screen saver while this screen is on show: the
    // screen raises its screen-saver event. False when the screen is hidden.
    virtual bool SolicitarSalvapantallas() { return false; }
};

// The process-wide session screen (menu, names, times). The session's rules
// live in TSesion; the screen shows what it is told.
class PantallaSeleccion {
public:
    virtual ~PantallaSeleccion() = default;
    virtual void Mostrar() = 0;
    virtual void Maximizar() = 0;
    // First step of the end: the screen no longer answers the customer.
    virtual void Deshabilitar() = 0;
    // Lets the screen close and closes it; the window is freed from the event loop.
    virtual void Cerrar() = 0;
    virtual void SetNombreCliente(const QString& texto) = 0;
    virtual void SetNombreEmpresa(const QString& texto) = 0;
    virtual void SetTiempo(const QString& texto) = 0;
    virtual void SetTiempoTexto(const QString& texto) = 0;
    virtual void SetBono(const QString& texto) = 0;
    virtual void PublicidadCambiada() = 0;
    // The warning before the end, in the screen's own message window, which
    // stays over the customer's programs; alCerrar runs when it closes.
    virtual void MostrarAviso(const QString& titulo, const QString& texto, std::function<void()> alCerrar) = 0;
    // As the lock screen's: the screen-saver event of the session screen.
    virtual bool SolicitarSalvapantallas() { return false; }
};

// The full-screen advertising window of the screen saver. It frees itself
// when it closes (input, a click or CerrarPublicidad); alDestruir runs then.
class VentanaPublicidad {
public:
    virtual ~VentanaPublicidad() = default;
    virtual void Mostrar() = 0;
    // Closes the window at once, whatever its grace time.
    virtual void CerrarPublicidad() = 0;
    std::function<void()> alDestruir;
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
    // The configuration dialog; true when it was accepted. conProgreso: the
    // wait window reports the save (or the undo) and is left open for the
    // re-open that follows; the first-run wizard asks without it.
    virtual bool MostrarConfiguracion(TAplicacion& aplicacion, bool conProgreso) = 0;
    // Help windows 0..3.
    virtual void MostrarAyuda(TAplicacion& aplicacion, int tipo) = 0;
    // The administrator's options window (modal): 0 cancelled, 1 to 6 the choice.
    virtual int MostrarOpcionesAdmin(TAplicacion& aplicacion) = 0;
    // The customer's password change (modal).
    virtual void MostrarCambioPassword(TAplicacion& aplicacion) = 0;
    // The file-reception window, modal until the reception (already started)
    // ends; true when the file arrived. Without a window the reception runs
    // to its end all the same.
    virtual bool MostrarRecepcion(TRecepcionArchivos& recepcion);
    // The advertising window of the screen saver (kind 2 web page, 3 Flash
    // movie), not yet shown; nullptr where there is none.
    virtual VentanaPublicidad* CrearPublicidad(int tipo, int minutos, const QString& ruta) {
        (void)tipo;
        (void)minutos;
        (void)ruta;
        return nullptr;
    }
};

}  // namespace qv
