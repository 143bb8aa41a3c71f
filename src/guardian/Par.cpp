/*
 * Identifies a socket peer from its kernel credentials. The uid picks the account. The peer is the
 * client only when its gid is the client group and its executable, asked of the host, is the
 * account's program file. Any other process of the account is the launcher. A uid of no account
 * gets no role.
 */
#include "guardian/Par.h"

#include <QFileInfo>

#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace qv::guardian {

std::optional<Credenciales> CredencialesDe(int descriptor) {
    ucred c{};
    socklen_t largo = sizeof c;
    // A size mismatch or a pid of 0 means no usable credentials.
    if (getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &c, &largo) != 0 || largo != sizeof c || c.pid <= 0)
        return std::nullopt;
    return Credenciales{c.pid, c.uid, c.gid};
}

bool Par::esPrograma(pid_t pid, const QString& programa) const {
    const QString destino = anfitrion_.ejecutable(pid);
    // A program replaced or removed since that process started it is not the
    // account's client program any more, whatever its name.
    if (destino.isEmpty() || destino.endsWith(u" (deleted)"_s))
        return false;
    // canonicalFilePath resolves links on both sides and is empty when the file is gone.
    const QString real = QFileInfo(destino).canonicalFilePath();
    return !real.isEmpty() && real == QFileInfo(programa).canonicalFilePath();
}

Identidad Par::Identificar(const Credenciales& c, const QList<Cuenta>& cuentas) const {
    Identidad id;
    id.credenciales = c;
    for (const Cuenta& cuenta : cuentas) {
        if (cuenta.uid != c.uid)
            continue;
        id.usuario = cuenta.usuario;
        id.papel = c.gid == grupoCliente_ && esPrograma(c.pid, cuenta.programa()) ? Papel::Cliente : Papel::Lanzador;
        return id;
    }
    return id;
}

}  // namespace qv::guardian
