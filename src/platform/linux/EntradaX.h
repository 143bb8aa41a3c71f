#pragma once
// Input under X. Blocking is an active grab of keyboard and pointer on the
// root window: while it lasts no other program gets a key or a click, our
// own windows neither. The system key combinations are swallowed with
// passive key grabs on the root window; a combination the window manager
// has already taken (many take Alt+Tab) stays the window manager's.
#include "platform/Entrada.h"

#include <QList>
#include <QSet>

namespace qv {

class ConexionX;

class EntradaX : public Entrada {
public:
    enum Combinacion { AltTab, AltEsc, CtrlEsc, AltF4, Windows, Aplicaciones };

    explicit EntradaX(ConexionX& x) : x_(x) {}
    ~EntradaX() override;
    bool bloquear(bool bloquear) override;
    bool controlYMayusculasPulsadas() override;
    void desactivarTeclasSistema(bool desactivar) override;
    void activarAltTab(bool activar) override;

    // The combinations swallowed right now (those whose grab succeeded).
    QSet<Combinacion> tragadas() const { return tragadas_; }
    // Keys held in a keymap of 32 bytes (one bit per keycode).
    static bool pulsada(const QByteArray& mapa, const QList<quint8>& codigos);

private:
    void aplicar();
    struct Agarre {
        quint8 codigo;
        quint16 modificadores;
    };
    ConexionX& x_;
    QSet<Combinacion> pedidas_;
    QSet<Combinacion> tragadas_;
    QList<Agarre> agarres_;
};

}  // namespace qv
