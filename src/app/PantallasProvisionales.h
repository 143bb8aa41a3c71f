#pragma once
// Stand-ins for the lock screen and the session screen: the smallest windows
// that let the startup, the server commands and the close run for real. The
// skinned screens replace them.
#include "core/Pantallas.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qv {

class TAplicacion;

class BloqueoProvisional : public PantallaBloqueo {
public:
    explicit BloqueoProvisional(TAplicacion& aplicacion);
    ~BloqueoProvisional() override;
    void ActualizarEstado() override;
    void Aceptar() override;
    void AplicarSkin() override {}
    void Mostrar() override;
    void Ocultar() override;
    void CerrarBloqueo() override;
    void SetNombreCliente(const QString& nombre) override;
    void SetNumTerminal(int numero) override;

    QWidget* ventana() const { return ventana_; }

private:
    TAplicacion& aplicacion_;
    QPointer<QWidget> ventana_;
    QLabel* terminal_ = nullptr;
    QLabel* cliente_ = nullptr;
};

class SeleccionProvisional : public PantallaSeleccion {
public:
    explicit SeleccionProvisional(TAplicacion& aplicacion);
    ~SeleccionProvisional() override;
    void Mostrar() override;
    void Maximizar() override {}
    void FinalizarSesion() override;
    void TickUso() override {}
    void SetUltimaFechaHoraAhora() override {}
    void SetBono(const QString& texto) override;
    void PublicidadCambiada() override {}

private:
    TAplicacion& aplicacion_;
    QPointer<QWidget> ventana_;
    QLabel* bono_ = nullptr;
    bool finalizando_ = false;
};

}  // namespace qv
