#pragma once
// Small types shared by the platform services and the core.
#include <QString>
#include <QtGlobal>

namespace qv {

// Handle of a top-level window as the window system knows it (X11 window id
// on Linux, a number given out by the simulated platform).
using IdVentana = quintptr;

enum class RaizRegistro { UsuarioActual, MaquinaLocal, DatosDinamicos };

// Process priority as the application object asks for it.
enum class TPrioridadApp { paIdle = 0, paNormal = 1, paHigh = 2, paRealtime = 3 };

// Windows family the system reports (the simulated platform can pretend either).
struct VersionWindows {
    int plataforma = 2;  // 1 = the 95 family, 2 = the NT family
    int mayor = 5;
    int menor = 1;
    QString nombre;  // the system's own name
};

struct ModoPantalla {
    int ancho = 0;
    int alto = 0;
    int bits = 32;
    int frecuencia = 60;
    bool operator==(const ModoPantalla&) const = default;
};

struct InfoProceso {
    qint64 pid = 0;
    QString nombre;       // executable name without folder
    QString ruta;         // full path of the executable, empty when unknown
    qint64 usuario = -1;  // owner (uid), -1 when unknown
    quint64 inicio = 0;   // start time in the system's own unit; with pid, tells a reused id apart
    qint64 padre = 0;     // parent's id, 0 when unknown
    // The script an interpreter runs when the process was started from the
    // script's own file (a "#!" line): the interpreter is the executable, the
    // script is what was started. Empty otherwise.
    QString guion;
    // Its control group as the kernel names it ("/user.slice/.../x.scope"),
    // empty when unknown.
    QString grupo;
};

// The parts of the desktop shell the lockdown hides or disables: the
// taskbar (the desktop's panels), its notification area and icons, clock,
// quick-launch bar and start button, and the desktop's icon list. A desktop
// may lack any of them; then acting on it does nothing.
enum class ParteShell {
    Barra,
    AreaNotificacion,
    IconosNotificacion,
    Reloj,
    InicioRapido,
    BotonInicio,
    IconosEscritorio
};

// The part's name in the simulated journal.
inline QString nombreParteShell(ParteShell parte) {
    switch (parte) {
        case ParteShell::Barra:
            return QStringLiteral("barra");
        case ParteShell::AreaNotificacion:
            return QStringLiteral("area-notificacion");
        case ParteShell::IconosNotificacion:
            return QStringLiteral("iconos-notificacion");
        case ParteShell::Reloj:
            return QStringLiteral("hora");  // the clock; "reloj" names the clock service
        case ParteShell::InicioRapido:
            return QStringLiteral("inicio-rapido");
        case ParteShell::BotonInicio:
            return QStringLiteral("boton-inicio");
        case ParteShell::IconosEscritorio:
            return QStringLiteral("iconos-escritorio");
    }
    return {};
}

struct InfoVentana {
    IdVentana id = 0;
    qint64 pid = 0;
    QString titulo;
    QString clase;
    bool visible = false;
    IdVentana dueno = 0;       // the window it belongs to (a dialog's main window), 0 for none
    bool herramienta = false;  // a tool window: no taskbar button of its own
};

}  // namespace qv
