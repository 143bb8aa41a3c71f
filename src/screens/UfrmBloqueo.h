#pragma once
// The full-screen lock screen: the skin's lock picture, the terminal number,
// the contact line and the two entries. From it a customer logs in against
// the server, an assigned customer starts the session and the staff reach
// the administrator's options. While shown it ends the programs that open
// windows over it (when configured) and restores the display mode.
#include "aplicacion/Pantallas.h"
#include "screens/UfrmBase.h"

#include <QPointer>

class QTimer;

namespace qv {

class TAplicacion;
class TframeSkinBloqueo;

class TfrmBloqueo : public TfrmBase {
    Q_OBJECT

public:
    explicit TfrmBloqueo(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent = nullptr);

    TAplicacion& Aplicacion() const { return *aplicacion_; }
    void SetAplicacion(TAplicacion& aplicacion) { aplicacion_ = &aplicacion; }

    TframeSkinBloqueo* frameSkinBloqueo;
    QTimer* tmrMostrarPorEncima;

    const QString& NombreCliente() const { return nombreCliente_; }
    void SetNombreCliente(const QString& nombre);
    int NumTerminal() const { return numTerminal_; }
    void SetNumTerminal(int numero);

    void AplicarSkin();
    // "Aceptar" and "Cancelar" go to the application object, from the event
    // loop: the administrator's options open a loop of their own, in which a
    // close command may free this window.
    void Aceptar();
    void Cancelar();
    // Hides the window and stops the watchdog.
    void Ocultar();
    void PararVigilancia();
    // Closes the window for good.
    void CerrarBloqueo();
    bool PuedeCerrar() const { return puedeCerrar_; }

    // One watchdog pass (every 2 s while shown).
    void TickVigilancia();

protected:
    void CargarImagenes() override;
    void showEvent(QShowEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    TAplicacion* aplicacion_;
    QString nombreCliente_;
    int numTerminal_ = 0;
    bool puedeCerrar_ = false;
};

// The lock screen as the core sees it.
class TPantallaBloqueoVentana : public PantallaBloqueo {
public:
    explicit TPantallaBloqueoVentana(TfrmBloqueo* ventana) : ventana_(ventana) {}
    ~TPantallaBloqueoVentana() override;
    void AplicarSkin() override;
    void Mostrar() override;
    void Ocultar() override;
    void CerrarBloqueo() override;
    QString NombreCliente() const override;
    void SetNombreCliente(const QString& nombre) override;
    void SetNumTerminal(int numero) override;
    QString Usuario() const override;
    QString Password() const override;
    void LimpiarPassword() override;
    void LimpiarEntradas() override;
    bool SolicitarSalvapantallas() override;

    TfrmBloqueo* ventana() const { return ventana_; }

private:
    QPointer<TfrmBloqueo> ventana_;
};

}  // namespace qv
