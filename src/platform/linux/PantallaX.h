#pragma once
// The display under X: the mode through XRandR (the primary output's CRTC),
// idleness through the screen-saver extension, the work area from
// _NET_WORKAREA. The X screen saver has one setting, its timeout, 0 being
// off; switching it off remembers the timeout so switching on restores it.
#include "platform/Pantalla.h"

#include <memory>

namespace qv {

class ConexionX;

class PantallaX : public Pantalla {
public:
    explicit PantallaX(ConexionX& x);
    ModoPantalla modoActual() override;
    // Only width and height are chosen (the colour depth of X is fixed); of
    // the modes of that size, the one nearest the asked frequency.
    bool fijarModo(const ModoPantalla& modo) override;
    QRect areaTrabajo() override;
    int segundosInactivo() override;
    void fijarSalvapantallasSistema(bool activo) override;
    int tiempoSalvapantallas() override;
    bool fijarTiempoSalvapantallas(int segundos) override;
    qint64 msInactivo() override;
    // The desktop's saver daemon through xdg-screensaver, else the X
    // server's own saver.
    bool iniciarSalvapantallasSistema() override;
    // Listens for the X screen-saver extension's notice on the root window;
    // a refused start is reset at once (X has no request to refuse).
    void fijarAlPedirSalvapantallas(std::function<bool()> pedido) override;
    ~PantallaX() override;

    struct Filtro;

private:
    void alEncenderse();

    ConexionX& x_;
    int tiempoGuardado_ = 0;
    std::function<bool()> pedido_;
    std::unique_ptr<Filtro> filtro_;
};

}  // namespace qv
