#pragma once
#include "platform/ModoMostrar.h"
#include "platform/Tipos.h"

#include <QString>
#include <functional>
#include <memory>

namespace qv {

// The jobs: each caller includes the header of the jobs it uses.
class Ajustes;
class Archivos;
class Audio;
class Energia;
class Entrada;
class Hardware;
class Inhibicion;
class Pantalla;
class Procesos;
class Red;
class Registro;
class Reloj;
class Shell;
class Sistema;
class Ventanas;

// Gathers the platform services; hands out references, owns nothing it was
// not given. One per process, created by the program's main() and passed down.
class Plataforma {
public:
    virtual ~Plataforma() = default;
    virtual Registro& registro() = 0;
    virtual Reloj& reloj() = 0;
    virtual Procesos& procesos() = 0;
    virtual Ventanas& ventanas() = 0;
    virtual Entrada& entrada() = 0;
    virtual Energia& energia() = 0;
    virtual Pantalla& pantalla() = 0;
    virtual Audio& audio() = 0;
    virtual Shell& shell() = 0;
    virtual Archivos& archivos() = 0;
    virtual Sistema& sistema() = 0;
    virtual Red& red() = 0;
    virtual Hardware& hardware() = 0;
    virtual Inhibicion& inhibicion() = 0;
    virtual Ajustes& ajustes() = 0;
    // "linux" or "simulada".
    virtual QString nombre() const = 0;
    // Where the platform reports faults that no call can return (a registry
    // store file that cannot be parsed); the core sends them to its error log.
    virtual void fijarAvisoError(std::function<void(const QString&)> aviso) { (void)aviso; }
};

// QV_PLATAFORMA=simulada selects the simulated system; anything else the real one.
// carpetaPrograma is where the simulated journal goes by default.
std::unique_ptr<Plataforma> crearPlataforma(const QString& carpetaPrograma);

// Folder of the registry store files: QV_REGISTRO when set, else the user's
// configuration folder (~/.config/QVCyber/registro).
QString carpetaRegistro();
// Folder of the local machine's store file: QV_REGISTRO when set, else
// /var/lib/QVCyber/registro, which only root may write.
QString carpetaRegistroMaquina();

}  // namespace qv
