#pragma once
#include "aplicacion/Pantallas.h"
#include "screens/EntornoVentanas.h"

#include <QPointer>
#include <QWidget>

namespace qv {

// Makes the client's screens and dialogs.
class FabricaVentanas : public FabricaPantallas {
public:
    // Every window it makes gets the entorno, and passes it on.
    explicit FabricaVentanas(const EntornoVentanas& entorno) : entorno_(entorno) {}
    ~FabricaVentanas() override;
    void CrearPrincipal(TAplicacion& aplicacion) override;
    std::unique_ptr<PantallaBloqueo> CrearBloqueo(TAplicacion& aplicacion) override;
    std::unique_ptr<PantallaSeleccion> CrearSeleccion(TAplicacion& aplicacion, bool escritorio) override;
    bool EjecutarAsistente(TAplicacion& aplicacion) override;
    bool MostrarConfiguracion(TAplicacion& aplicacion, bool conProgreso) override;
    void MostrarAyuda(TAplicacion& aplicacion, int tipo) override;
    int MostrarOpcionesAdmin(TAplicacion& aplicacion) override;
    void MostrarCambioPassword(TAplicacion& aplicacion) override;
    bool MostrarRecepcion(TRecepcionArchivos& recepcion) override;
    VentanaPublicidad* CrearPublicidad(int tipo, int minutos, const QString& ruta) override;

    // Runs when the hidden main window is closed after all (the full close).
    std::function<void()> alCerrarPrincipal;

private:
    EntornoVentanas entorno_;
    QPointer<QWidget> principal_;
};

}  // namespace qv
