#pragma once
// The user's folders the lockdown works on, from the home folder and the
// XDG variables; tests give a scratch home so nothing of their own user is
// ever touched.
#include <QString>

namespace qv {

struct TCarpetasUsuario {
    QString home;
    QString configuracion;  // XDG_CONFIG_HOME, default home/.config
    QString datos;          // XDG_DATA_HOME, default home/.local/share

    // From HOME, XDG_CONFIG_HOME and XDG_DATA_HOME.
    static TCarpetasUsuario DelEntorno();
    // The defaults under the given home, whatever the environment says.
    static TCarpetasUsuario DeHome(const QString& home);
    // The real user's on the real platform; on the simulated one, which
    // never touches the machine, a home of its own in the program folder.
    static TCarpetasUsuario DePlataforma(const QString& nombrePlataforma, const QString& carpetaPrograma);

    // XDG_DESKTOP_DIR of user-dirs.dirs in the configuration folder, else
    // home/Desktop. It may be the home folder itself (desktops without icons
    // set it so).
    QString Escritorio() const;
};

}  // namespace qv
