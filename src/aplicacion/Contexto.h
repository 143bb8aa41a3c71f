#pragma once
// The process-wide objects of the terminal client, gathered in one place that
// is handed down instead of being reached through global names. The program's
// main() owns the context; each sequence fills and clears its slots as the
// objects are created and freed.
#include "aplicacion/Secuencias.h"

#include <memory>

namespace qv {

class Plataforma;
class TAplicacionBase;
class TAplicacion;
class TComunicacion;
class PantallaBloqueo;
class PantallaSeleccion;
class FabricaPantallas;
class VentanaAplicacion;
class TSkinBase;
class TEntornoSkin;
class Espera;
class Mensajes;
class Contrasena;

struct TContexto {
    Plataforma* plataforma = nullptr;
    TAplicacionBase* base = nullptr;
    Espera* espera = nullptr;
    Mensajes* mensajes = nullptr;
    Contrasena* contrasena = nullptr;
    FabricaPantallas* fabrica = nullptr;
    VentanaAplicacion* ventana = nullptr;

    std::unique_ptr<TAplicacion> aplicacion;
    // Created once by the startup and never freed before the process ends.
    std::unique_ptr<TComunicacion> comunicacion;
    std::unique_ptr<PantallaBloqueo> bloqueo;
    std::unique_ptr<PantallaSeleccion> seleccion;
    std::unique_ptr<TEntornoSkin> entornoSkin;
    std::unique_ptr<TSkinBase> skin;

    // Long sequences running now; commands and clicks wait for their end.
    TSecuencias secuencias;

    // Set by the close sequence when the program must leave its event loop.
    bool terminando = false;

    TContexto();
    ~TContexto();
    TContexto(const TContexto&) = delete;
    TContexto& operator=(const TContexto&) = delete;
};

}  // namespace qv
