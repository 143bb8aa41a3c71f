#pragma once
// Console switching (Ctrl+Alt+F1..F12) and the server zap
// (Ctrl+Alt+Backspace) are XKB actions bound to keys of the server's keymap,
// not key combinations a grab can take: the server acts on them before any
// client sees the key. So they are turned into no action while the terminal
// is locked or in a session, and put back afterwards.
//
// The keymap lives in the X server, not in this process: after an abnormal
// end it stays as it was left. The restart that the service manager does
// locks again, and the next release rebuilds the actions from the keymap's
// own rules when none of the saved ones is left to put back.
#include <QList>
#include <QtGlobal>

struct xcb_connection_t;

namespace qv {

class TecladoXkb {
public:
    TecladoXkb() = default;
    ~TecladoXkb() = default;
    TecladoXkb(const TecladoXkb&) = delete;
    TecladoXkb& operator=(const TecladoXkb&) = delete;

    // The connection the keymap is read and written on; nullptr forgets it.
    // Returns whether the server has the XKB extension.
    bool usar(xcb_connection_t* c);
    // Takes the actions away (true) or puts them back (false). Taking them
    // again picks up the keys of a keymap loaded meanwhile.
    void desactivar(bool desactivar);
    bool desactivado() const { return desactivado_; }
    // The keys whose actions switch the console or end the server, as the
    // server holds them right now.
    int accionesConsola();
    // The XKB event code of this connection (0 without XKB): a keymap
    // change while disabled calls for desactivar(true) again.
    quint8 primerEvento() const { return primerEvento_; }

private:
    struct Guardada {
        quint8 tecla;
        quint8 indice;
        QByteArray accion;  // the 8 bytes of the XKB action
    };
    xcb_connection_t* c_ = nullptr;
    quint8 primerEvento_ = 0;
    bool desactivado_ = false;
    QList<Guardada> guardadas_;
};

}  // namespace qv
