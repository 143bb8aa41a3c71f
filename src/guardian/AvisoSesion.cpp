/*
 * Sends a SESION message carrying whichever session variables are set in this process's
 * environment, encoded as one line, over a local socket, then waits for one reply line. Only a
 * reply that decodes to OK returns true. A failed encoding, no connection, a timeout or a refusal
 * puts the reason in error and returns false.
 */
#include "guardian/AvisoSesion.h"

#include "base/ProtocoloGuardian.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace qv::guardian {

bool AvisarSesion(const QString& socket, QString* error, int esperaMs) {
    Mensaje m{"SESION", {}};
    // Variables that are not set are left out, not sent empty.
    for (const QByteArray& k : VariablesSesion())
        if (qEnvironmentVariableIsSet(k.constData()))
            m.campos.append({k, qgetenv(k.constData())});
    const std::optional<QByteArray> linea = Codificar(m);
    if (!linea) {
        *error = u"el entorno de la sesión no se puede enviar"_s;
        return false;
    }
    QLocalSocket s;
    s.connectToServer(socket);
    if (!s.waitForConnected(esperaMs)) {
        *error = u"no hay guardián en %1: %2"_s.arg(socket, s.errorString());
        return false;
    }
    s.write(*linea);
    // The reply gets its own deadline, counted from the write, so a reply split over several reads
    // still has esperaMs in all.
    const QDeadlineTimer plazo(esperaMs);
    while (!s.canReadLine()) {
        // The remaining time is raised to at least 1 ms, so the value passed is always a finite
        // positive wait.
        if (plazo.hasExpired() || !s.waitForReadyRead(static_cast<int>(qMax<qint64>(1, plazo.remainingTime())))) {
            *error = u"el guardián no respondió"_s;
            return false;
        }
    }
    QByteArray respuesta = s.readLine();
    // The trailing newline is dropped before decoding.
    respuesta.chop(1);
    const std::optional<Mensaje> r = Decodificar(respuesta);
    if (!r || r->orden != "OK") {
        *error = u"el guardián rechazó la sesión: %1"_s.arg(r ? QString::fromUtf8(r->valor("motivo"))
                                                              : QString::fromUtf8(respuesta));
        return false;
    }
    return true;
}

}  // namespace qv::guardian
