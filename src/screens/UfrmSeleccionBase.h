#pragma once
// The common base of the session screens: shows the names, the used or
// remaining time and the bonus that the session (TSesion) gives it, the
// warning before the end, and forwards the customer's clicks to the session.
//
// Create a concrete screen with TfrmSeleccionBase::Crear<T>(entorno, aplicacion, ...):
// it builds the window, runs the base creation (which reaches the concrete
// setters and CargarAplicaciones) and then the concrete screen's AlCrear.
#include "aplicacion/Pantallas.h"
#include "screens/UfrmFlotante.h"
#include "screens/UfrmMensaje.h"
#include "screens/UfrmTiempo.h"
#include "screens/UfrmVolumen.h"

#include <QPointer>
#include <functional>

namespace qv {

class TAplicacion;

class TfrmSeleccionBase : public TfrmFlotante {
    Q_OBJECT

public:
    explicit TfrmSeleccionBase(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent = nullptr);
    ~TfrmSeleccionBase() override;

    template <class T, class... A>
    static T* Crear(const EntornoVentanas& entorno, TAplicacion& aplicacion, A&&... args) {
        T* v = TfrmBase::Crear<T>(entorno, aplicacion, std::forward<A>(args)...);
        TfrmSeleccionBase* b = v;
        b->CrearBase();
        b->AlCrear();
        return v;
    }

    TAplicacion& Aplicacion() const { return *aplicacion_; }
    void SetAplicacion(TAplicacion& aplicacion) { aplicacion_ = &aplicacion; }

    const QString& Bono() const { return bono_; }
    const QString& BonoTexto() const { return bonoTexto_; }
    const QString& NombreCliente() const { return nombreCliente_; }
    const QString& NombreEmpresa() const { return nombreEmpresa_; }
    const QString& Tiempo() const { return tiempo_; }
    const QString& TiempoTexto() const { return tiempoTexto_; }

    // Each concrete screen also writes the value into its own labels.
    virtual void SetBono(const QString& valor);
    virtual void SetBonoTexto(const QString& valor);
    virtual void SetNombreCliente(const QString& valor);
    virtual void SetNombreEmpresa(const QString& valor);
    virtual void SetTiempo(const QString& valor);
    virtual void SetTiempoTexto(const QString& valor);

    // Fills the screen's list of allowed applications (end of creation).
    virtual void CargarAplicaciones() = 0;
    // After the server replaced the advertising texts.
    virtual void PublicidadCambiada() {}
    // Shows or hides options that depend on the configuration.
    virtual void ActualizarOpciones() {}
    // Gives the screen its working size; last step of the session start.
    virtual void Maximizar() {}

    // The warning before the end, in the screen's own message window.
    void MostrarAviso(const QString& titulo, const QString& texto, std::function<void()> alCerrar);
    // Lets the screen close and closes it.
    void Cerrar();

    // The customer's actions, bound to buttons by the concrete screens. Those
    // that the session decides run from the event loop, after the click.
    void MostrarTiempo();
    void CambiarPassword();
    void Volumen();
    void Carpetas();
    void Salir();

    // A question, dialog or the time warning of the session is open: the
    // floating windows do not force themselves over it meanwhile.
    bool DialogoAbierto() const;

    // The volume window, once the customer has opened it.
    TfrmVolumen* ventanaVolumen() const { return volumen_w_; }

protected:
    // The concrete screen's own creation steps, after the base creation.
    virtual void AlCrear() {}
    // The volume window (created on first use and owned by the screen).
    virtual void MostrarVolumen();

    void closeEvent(QCloseEvent* evento) override;

private:
    void CrearBase();

    TAplicacion* aplicacion_;
    QString bono_, bonoTexto_, nombreCliente_, nombreEmpresa_, tiempo_, tiempoTexto_;
    bool puedeCerrar_ = false;
    QPointer<TfrmTiempo> tiempo_w_;
    QPointer<TfrmVolumen> volumen_w_;
    QPointer<TfrmMensaje> aviso_;
};

// The session screen as the core sees it. Freeing it frees the window later.
class TPantallaSeleccionVentana : public PantallaSeleccion {
public:
    explicit TPantallaSeleccionVentana(TfrmSeleccionBase* ventana) : ventana_(ventana) {}
    ~TPantallaSeleccionVentana() override;
    void Mostrar() override;
    void Maximizar() override;
    void Deshabilitar() override;
    void Cerrar() override;
    void SetNombreCliente(const QString& texto) override;
    void SetNombreEmpresa(const QString& texto) override;
    void SetTiempo(const QString& texto) override;
    void SetTiempoTexto(const QString& texto) override;
    void SetBono(const QString& texto) override;
    void PublicidadCambiada() override;
    void MostrarAviso(const QString& titulo, const QString& texto, std::function<void()> alCerrar) override;
    bool SolicitarSalvapantallas() override;

    TfrmSeleccionBase* ventana() const { return ventana_; }

private:
    QPointer<TfrmSeleccionBase> ventana_;
};

}  // namespace qv
