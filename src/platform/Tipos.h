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
    int plataforma = 2;   // 1 = the 95 family, 2 = the NT family
    int mayor = 5;
    int menor = 1;
    QString nombre;       // the system's own name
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
    QString nombre;   // executable name without folder
    QString ruta;     // full path of the executable, empty when unknown
};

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
