#pragma once
#include "platform/Archivos.h"
#include "platform/Audio.h"
#include "platform/Energia.h"
#include "platform/Entrada.h"
#include "platform/Hardware.h"
#include "platform/Pantalla.h"
#include "platform/Procesos.h"
#include "platform/Red.h"
#include "platform/Registro.h"
#include "platform/Reloj.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/Ventanas.h"

#include <QString>
#include <functional>
#include <memory>

namespace qv {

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
