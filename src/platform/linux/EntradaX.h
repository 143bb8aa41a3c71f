#pragma once
// Input under X. This object is the only one that grabs keyboard and
// pointer, and it decides which grab stands:
// - input blocked (bloquear): an active grab on an input-only window of our
//   own, owner events off, so no program gets a key or a click, ours neither;
// - otherwise, while the lock screen is held: an active grab with the lock
//   window as the grab window and owner events on, so keys and clicks reach
//   our own windows (the lock's fields, a dialog opened from it) and nothing
//   of any other program;
// - otherwise none.
// A grab that fails (another program holds one, the window is not mapped
// yet) is tried again until it stands, and a standing grab is renewed now
// and then, since a grab of our own popups or of another client can replace
// it without telling us.
//
// The system key combinations are swallowed with passive key grabs on the
// root window; a combination the window manager has already taken (many
// take Alt+Tab and Alt+F4) stays the window manager's outside the lock (the
// active grab takes it while the lock is held). Console switching and the
// server zap are taken out of the keymap (TecladoXkb) while the keys are
// swallowed or the lock is held.
#include "platform/Entrada.h"
#include "platform/linux/TecladoXkb.h"

#include <QList>
#include <QSet>
#include <QTimer>
#include <memory>

namespace qv {

class ConexionX;
class SostenX;

class EntradaX : public Entrada {
public:
    enum Combinacion { AltTab, AltEsc, CtrlEsc, AltF4, Windows, Aplicaciones };

    explicit EntradaX(ConexionX& x);
    ~EntradaX() override;
    bool bloquear(bool bloquear) override;
    bool controlYMayusculasPulsadas() override;
    void desactivarTeclasSistema(bool desactivar) override;
    void activarAltTab(bool activar) override;
    void sostenerBloqueo(IdVentana ventana) override;
    void soltarBloqueo() override;
    void reservarPropias(bool reservar) override;
    QString motivoSinBloqueo() const override;

    // The combinations swallowed right now: those whose plain grab succeeded
    // (a window manager that holds one keeps it, outside the lock).
    QSet<Combinacion> tragadas() const { return tragadas_; }
    // Whether the grab that should stand, stands (true when none should).
    bool agarrado() const { return agarrado_; }
    // Keys held in a keymap of 32 bytes (one bit per keycode).
    static bool pulsada(const QByteArray& mapa, const QList<quint8>& codigos);
    // The reason the lock cannot hold in a session of that type and with
    // that Wayland display, or empty.
    static QString motivoSinBloqueo(const QByteArray& tipoSesion, const QByteArray& pantallaWayland);

private:
    void aplicar();
    bool agarrar();
    void enfocar();
    void teclado();
    bool abrirVigia();
    quint32 soloEntrada();
    struct Agarre {
        quint8 codigo;
        quint16 modificadores;
    };
    ConexionX& x_;
    QSet<Combinacion> pedidas_;
    QSet<Combinacion> tragadas_;
    QList<Agarre> agarres_;

    bool bloqueada_ = false;
    bool reservadas_ = false;
    bool retenidasRetiradas_ = false;
    IdVentana sostenida_ = 0;
    bool agarrado_ = true;
    quint32 soloEntrada_ = 0;
    QTimer reintento_;
    // The lock's watcher and the keymap go through a connection of their
    // own, whose events nobody else reads.
    std::unique_ptr<ConexionX> vigia_;
    std::unique_ptr<SostenX> sosten_;
    TecladoXkb xkb_;
    bool xkbListo_ = false;
};

}  // namespace qv
