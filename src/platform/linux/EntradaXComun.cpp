// The half of EntradaX that asks nothing of the server: the combinations
// asked for and the rules read from the keymap's bytes or the session's
// environment. It is the same in a build without X.
#include "platform/linux/EntradaX.h"

// Complete for the members this constructor would destroy if it threw.
#include "platform/linux/ConexionX.h"
#include "platform/linux/SostenX.h"

using namespace Qt::StringLiterals;

namespace qv {

EntradaX::EntradaX(ConexionX& x) : x_(x) {
    reintento_.setSingleShot(true);
    QObject::connect(&reintento_, &QTimer::timeout, &reintento_, [this] {
        agarrar();
        enfocar();
    });
}

bool EntradaX::pulsada(const QByteArray& mapa, const QList<quint8>& codigos) {
    for (quint8 k : codigos)
        if (k / 8 < mapa.size() && (quint8(mapa[k / 8]) >> (k % 8)) & 1)
            return true;
    return false;
}

QString EntradaX::motivoSinBloqueo(const QByteArray& tipoSesion, const QByteArray& pantallaWayland) {
    if (tipoSesion.trimmed().toLower() != "wayland" && pantallaWayland.isEmpty())
        return {};
    return u"Este escritorio es una sesión Wayland, en la que ningún programa puede quedarse con el teclado y el "
           u"ratón, así que el terminal no se puede bloquear. Cierre la sesión y, en la pantalla de inicio, elija "
           u"una sesión X11 (por ejemplo «GNOME sobre Xorg», XFCE, MATE, LXQt o Cinnamon) antes de entrar."_s;
}

QString EntradaX::motivoSinBloqueo() const {
    return motivoSinBloqueo(qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"));
}

void EntradaX::desactivarTeclasSistema(bool desactivar) {
    if (desactivar)
        pedidas_ = {AltEsc, AltF4, AltTab, Aplicaciones, CtrlEsc, Windows};
    else
        pedidas_.clear();
    aplicar();
    teclado();
}

void EntradaX::activarAltTab(bool activar) {
    if (activar)
        pedidas_.remove(AltTab);
    else
        pedidas_.insert(AltTab);
    aplicar();
    teclado();
}

}  // namespace qv
