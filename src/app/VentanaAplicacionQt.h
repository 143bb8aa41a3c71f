#pragma once
// The client's top-level windows as one "application window": stacking,
// focus and the taskbar button go to every visible top-level widget, through
// the platform's window service.
#include "aplicacion/Pantallas.h"

#include <QObject>

namespace qv {

class Plataforma;

class VentanaAplicacionQt : public QObject, public VentanaAplicacion {
public:
    // Windows shown after SiempreEncima(true) are put on top as well: the
    // dialogs and windows opened over the lock screen belong there too.
    explicit VentanaAplicacionQt(Plataforma& plataforma);
    void SiempreEncima(bool encima) override;
    void TraerAlFrente() override;
    void BotonTareas(bool visible) override;
    void CursorEspera(bool espera) override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    Plataforma& plataforma_;
    bool encima_ = false;
    bool boton_ = true;
};

}  // namespace qv
