#pragma once
// The common base of the session screens: counts the session's time every
// 3 seconds from the start time in the session record, shows used or
// remaining time and the bonus, gives the two warnings before the end, ends
// the session when the time is used up, guards the count against the clock
// being turned back, and runs the end-of-session sequence.
//
// Create a concrete screen with TfrmSeleccionBase::Crear<T>(aplicacion, ...):
// it builds the window, runs the base creation (which reaches the concrete
// setters and CargarAplicaciones) and then the concrete screen's AlCrear.
#include "core/Pantallas.h"
#include "screens/UfrmFlotante.h"
#include "screens/UfrmMensaje.h"
#include "screens/UfrmTiempo.h"

#include <QDateTime>
#include <QPointer>

class QTimer;

namespace qv {

class TAplicacion;

class TfrmSeleccionBase : public TfrmFlotante {
    Q_OBJECT

public:
    explicit TfrmSeleccionBase(TAplicacion& aplicacion, QWidget* parent = nullptr);
    ~TfrmSeleccionBase() override;

    template <class T, class... A>
    static T* Crear(TAplicacion& aplicacion, A&&... args) {
        T* v = TfrmBase::Crear<T>(aplicacion, std::forward<A>(args)...);
        TfrmSeleccionBase* b = v;
        b->CrearBase();
        b->AlCrear();
        return v;
    }

    TAplicacion& Aplicacion() const { return *aplicacion_; }
    void SetAplicacion(TAplicacion& aplicacion) { aplicacion_ = &aplicacion; }

    QTimer* tmrUsoTerminal;
    QTimer* tmrCerrarExplorer;

    const QString& Bono() const { return bono_; }
    const QString& BonoTexto() const { return bonoTexto_; }
    const QString& NombreCliente() const { return nombreCliente_; }
    const QString& NombreEmpresa() const { return nombreEmpresa_; }
    const QString& Tiempo() const { return tiempo_; }
    const QString& TiempoTexto() const { return tiempoTexto_; }
    QDateTime UltimaFechaHora() const { return ultimaFechaHora_; }
    void SetUltimaFechaHora(const QDateTime& valor) { ultimaFechaHora_ = valor; }
    qint64 UltimoTiempoUsado() const { return ultimoTiempoUsado_; }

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

    // The usage tick; the server's time changes also run it directly.
    void TickUso();
    void TickExplorer();
    // The end-of-session sequence; a call while one runs only disables the screen.
    void FinalizarSesion();

    // The customer's actions, bound to buttons by the concrete screens.
    void MostrarTiempo();
    void CambiarPassword();
    void Volumen();
    void Carpetas();
    void Salir();

    // A question, dialog or the time warning of this screen is open: the
    // floating windows do not force themselves over it meanwhile.
    bool DialogoAbierto() const { return dialogoAbierto_; }
    TfrmTiempo* VentanaTiempo() const { return tiempo_w_; }
    TfrmMensaje* MensajeAviso() const { return aviso_; }

    // Minutes as "01h15m", or "1d01h00m" with whole days.
    static QString TextoTiempo(int minutos);
    // The visual warning's text for a lead of that many minutes.
    static QString TextoAvisoVisual(int antelacion);

protected:
    // The concrete screen's own creation steps, after the base creation.
    virtual void AlCrear() {}
    // The volume window (created on first use and owned by the screen).
    virtual void MostrarVolumen() {}

    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void CrearBase();
    void avisoVisual(int usado, int maximo);
    void avisoSonoro(int usado, int maximo);
    QDateTime ahora() const;

    TAplicacion* aplicacion_;
    QString bono_, bonoTexto_, nombreCliente_, nombreEmpresa_, tiempo_, tiempoTexto_;
    QDateTime ultimaFechaHora_;
    qint64 ultimoTiempoUsado_ = 0;
    bool puedeCerrar_ = false;
    bool dialogoAbierto_ = false;
    QPointer<TfrmTiempo> tiempo_w_;
    QPointer<TfrmMensaje> aviso_;
};

// The session screen as the core sees it. Freeing it frees the window later
// (the end may have been asked from inside the window itself).
class TPantallaSeleccionVentana : public PantallaSeleccion {
public:
    explicit TPantallaSeleccionVentana(TfrmSeleccionBase* ventana) : ventana_(ventana) {}
    ~TPantallaSeleccionVentana() override;
    void Mostrar() override;
    void Maximizar() override;
    void FinalizarSesion() override;
    void TickUso() override;
    void SetUltimaFechaHoraAhora() override;
    void SetBono(const QString& texto) override;
    void PublicidadCambiada() override;

    TfrmSeleccionBase* ventana() const { return ventana_; }

private:
    QPointer<TfrmSeleccionBase> ventana_;
};

}  // namespace qv
