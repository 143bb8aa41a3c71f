#pragma once
// The lines the guardian (a root service, one per PC) and the programs of a
// prepared account exchange over its Unix socket. One message a line:
//   ORDEN<TAB>clave=valor<TAB>clave=valor...<LF>
// UTF-8; a key is [A-Za-z0-9_]+, a value holds no tab, LF or CR. A peer that
// breaks these rules, or sends a line longer than MaxLinea, is dropped.
//
// From the launcher of a login session (any process of the account):
//   SESION   DISPLAY=… XAUTHORITY=… XDG_SESSION_ID=… …   this login session
//            is graphical and active: keep a client running in it.
// From the client (its credentials and executable are checked):
//   HOLA     version=… pid=…          first line after connecting
//   SESION   as above                 the environment it runs in
//   ESTADO   estado=bloqueado|sesion|arrancando|cerrando|configurando
//            escucha=0|1  lista=0|1 (in a session: the executable list applies)
//   REGLAS   programa=<path>…  interprete=<pattern>…  respetado=<pattern>…
//            inicial=<path>…                       what the account may run:
//                                     the catalogue's programs for the
//                                     customer's age, which of them are
//                                     interpreters, the desktop's spared
//                                     programs and those of the session's
//                                     first start (each key repeated)
//   LATIDO                            from the event loop, every IntervaloLatidoMs
//   FIN      motivo=…                 the exit that follows was chosen (unlock
//                                     and close, power action, second start):
//                                     not to be undone
// The guardian answers each line with OK or ERROR<TAB>motivo=….
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace qv::guardian {

inline constexpr const char* RutaSocketPredeterminada = "/run/qvcyber/guardian.sock";
// Tells a client started by the guardian where to report.
inline constexpr const char* VariableSocket = "QV_GUARDIAN";
inline constexpr int MaxLinea = 64 * 1024;
inline constexpr int IntervaloLatidoMs = 500;

// The variables of a login session that a client started again needs, and
// the only ones SESION keeps.
const QList<QByteArray>& VariablesSesion();

struct Mensaje {
    QByteArray orden;
    QList<QPair<QByteArray, QByteArray>> campos;

    QByteArray valor(const QByteArray& clave) const;
    bool operator==(const Mensaje&) const = default;
};

// The line with its final LF; nothing when an order, key or value breaks the rules.
std::optional<QByteArray> Codificar(const Mensaje& m);
// A line without its LF; nothing when it breaks the rules.
std::optional<Mensaje> Decodificar(const QByteArray& linea);

}  // namespace qv::guardian

namespace qv::guardian {

// The socket of a local display (":N" or ":N.M" gives <carpetaX11>/XN);
// empty for any other form (a remote display).
QString SocketPantalla(const QString& carpetaX11, const QByteArray& display);
// Whether the X display a session names still takes connections: a
// non-blocking connect to its socket (a full backlog still counts). A
// display that is not local counts as running.
bool PantallaAcepta(const QByteArray& display, const QString& carpetaX11 = QStringLiteral("/tmp/.X11-unix"));

}  // namespace qv::guardian
