#pragma once
// The client's top-level windows as one "application window": stacking,
// focus and the taskbar button go to every visible top-level widget, through
// the platform's window service.
#include "core/Pantallas.h"

namespace qv {

class Plataforma;

class VentanaAplicacionQt : public VentanaAplicacion {
public:
    explicit VentanaAplicacionQt(Plataforma& plataforma) : plataforma_(plataforma) {}
    void SiempreEncima(bool encima) override;
    void TraerAlFrente() override;
    void BotonTareas(bool visible) override;
    void CursorEspera(bool espera) override;

private:
    Plataforma& plataforma_;
    bool encima_ = false;
    bool boton_ = true;
};

}  // namespace qv
