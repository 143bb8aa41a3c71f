#pragma once
// Who is at the other end of a connection to the guardian. The kernel's
// credentials of the socket (SO_PEERCRED) and the executable of that process
// decide it, never anything the peer says.
//
// The client of an account runs as the account's user with the client
// group as its gid, which only the guardian gives (it starts the clients so),
// from the account's own client program. The launcher is any process of the
// account: it may only announce the login session.
#include "guardian/Anfitrion.h"
#include "guardian/Cuentas.h"

#include <QList>
#include <optional>

namespace qv::guardian {

struct Credenciales {
    pid_t pid = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

enum class Papel { Ninguno, Cliente, Lanzador };

struct Identidad {
    Papel papel = Papel::Ninguno;
    QString usuario;  // the account, for the client and the launcher
    Credenciales credenciales;
};

// The credentials of the connected Unix socket's peer.
std::optional<Credenciales> CredencialesDe(int descriptor);

class Par {
public:
    Par(const Anfitrion& anfitrion, gid_t grupoCliente) : anfitrion_(anfitrion), grupoCliente_(grupoCliente) {}

    Identidad Identificar(const Credenciales& c, const QList<Cuenta>& cuentas) const;

private:
    bool esPrograma(pid_t pid, const QString& programa) const;

    const Anfitrion& anfitrion_;
    gid_t grupoCliente_;
};

}  // namespace qv::guardian
