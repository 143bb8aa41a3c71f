#pragma once
// Which of an account's processes belong to the customer, told by their
// control groups. On a systemd desktop every process sits in a unit:
//   .../session-<id>.scope                 what the login started: the
//                                          desktop session and what its
//                                          panel and menus launch;
//   .../user@<uid>.service/.../<x>.scope   an application the desktop or a
//                                          terminal launched in a scope of
//                                          its own (app-*.scope, vte-spawn-*);
//   .../user@<uid>.service/.../<x>.service the desktop's own services and
//                                          what D-Bus activates (portals,
//                                          gvfs, the sound server, at-spi);
//   anything else                          the system's, another login's.
// The customer's are the first two and whatever runs below the client's
// own group (what its menus start). A service is the desktop's, except a
// terminal, a shell or an interpreter, or a program the account could have
// put there itself: a desktop starts those over D-Bus for the customer all
// the same (gnome-terminal-server and its shells). Those checks need the
// file and the account, so they are the callers'.
#include <QString>
#include <QStringList>

namespace qv {

enum class Ambito {
    Desconocido,  // no control group to go by: only the owner tells
    Cliente,      // the customer's login session
    Servicio,     // a unit of the user's service manager that is not a scope
    Fuera         // neither: another login session, the system
};

class TAmbitoSesion {
public:
    // grupoPropio: the client's control group; idSesion: its XDG_SESSION_ID.
    TAmbitoSesion(QString grupoPropio, QString idSesion);
    Ambito De(const QString& grupo) const;
    // Whether groups tell anything: the client's own is known and is not
    // the root (a machine without systemd keeps everything there).
    bool Conocido() const;

private:
    QString grupoPropio_;
    QString sesion_;
};

// The control group in the text of /proc/<pid>/cgroup: the unified
// hierarchy's, or systemd's own named one where the unified one says only
// the root. Empty when neither says.
QString GrupoDeControl(const QByteArray& texto);
// The group is a unit of a user's service manager other than a scope (the
// manager's own init.scope counts as a service).
bool EsServicioDeUsuario(const QString& grupo);
// The group is a login session of the account other than idSesion: a
// session scope right under the user's slice, where logind makes them and
// the account cannot (it may make groups only under its service manager).
bool EsOtraSesion(const QString& grupo, const QString& idSesion);
// File-name patterns of terminal emulators, which a desktop may start as
// services of its own.
const QStringList& TerminalesConocidos();
// Programs that open a document with the program the desktop chooses for
// it; what they start is judged on its own.
const QStringList& LanzadoresDocumentos();

}  // namespace qv
