#pragma once
// A lockdown of its own for one test: a program folder, the simulated
// platform (with the real processes when the test asks), the application
// base, an empty restriction record, a catalogue filled by the test,
// Config.ini and the configuration, and TRestricciones made from them as
// the application object makes it.
#include "comun/CarpetaPrueba.h"
#include "comun/Falsos.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDRestriccion.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/URestricciones.h"
#include "platform/linux/ProcesosLinux.h"
#include "platform/simulada/PlataformaSimulada.h"
#include "platform/Procesos.h"
#include "platform/Ventanas.h"

#include <memory>

namespace qv::prueba {

// The machine's processes, seen as a user may pretend to be (-1: the real
// one). A user that runs nothing makes a watch whose look finds nothing of
// its own, whatever else the machine starts.
class ProcesosDeUsuario : public ProcesosLinux {
public:
    ProcesosDeUsuario(EnviarSenal enviar, int esperaMs, qint64 usuario)
        : ProcesosLinux(std::move(enviar), esperaMs), usuario_(usuario) {}
    qint64 usuarioPropio() override { return usuario_ >= 0 ? usuario_ : ProcesosLinux::usuarioPropio(); }

private:
    qint64 usuario_;
};

// The simulated system with the machine's real processes: nothing but the
// process list is real, and every signal goes through enviar, which the
// test keeps to the processes it started itself.
class PlataformaProcesosReales : public PlataformaSimulada {
public:
    PlataformaProcesosReales(const QString& diario, EnviarSenal enviar, int esperaMs, qint64 usuario,
                             bool comoLinux = false)
        : PlataformaSimulada(diario), procesosReales_(std::move(enviar), esperaMs, usuario), comoLinux_(comoLinux) {}
    Procesos& procesos() override { return procesosReales_; }
    // Passes for the real machine where the lockdown asks which it is.
    QString nombre() const override { return comoLinux_ ? QStringLiteral("linux") : PlataformaSimulada::nombre(); }

private:
    ProcesosDeUsuario procesosReales_;
    bool comoLinux_;
};

struct MundoRestricciones {
    // enviar: when given, the processes are the machine's own (see above).
    explicit MundoRestricciones(EnviarSenal enviar = {}, int esperaMs = 1000, qint64 usuario = -1,
                                bool comoLinux = false)
        : simulada(enviar ? std::make_unique<PlataformaProcesosReales>(carpeta.diario(), std::move(enviar), esperaMs,
                                                                       usuario, comoLinux)
                          : std::make_unique<PlataformaSimulada>(carpeta.diario())),
          base(plataforma(), carpeta.archivo(QStringLiteral("qvterminales"))),
          bd(carpeta.archivo(QStringLiteral("QVTerminales")), QStringLiteral("x")),
          aplicaciones(bd),
          ini(carpeta.archivo(QStringLiteral("QVTerminales")), carpeta.archivo(QStringLiteral("Config.ini"))),
          configuracion(&bd, base),
          r(restriccion, base, aplicaciones, ini, configuracion) {}

    Plataforma& plataforma() { return *simulada; }
    ProcesosSimulados& procesos() { return simulada->procesosSimulados(); }
    VentanasSimuladas& ventanas() { return simulada->ventanasSimuladas(); }

    // A catalogue entry; edad is the minimum age.
    void anadirAplicacion(const QString& ruta, int edad = 3, bool visible = true) {
        auto a = std::make_unique<TAppPermitida>(bd, base);
        a->Aux().Ejecutable.SetRuta(ruta);
        a->Aux().Edad = qint16(edad - 3);
        a->Aux().Visible = visible;
        aplicaciones.Agregar(std::move(a));
    }

    CarpetaPrueba carpeta;
    std::unique_ptr<PlataformaSimulada> simulada;
    TAplicacionBase base;
    TBaseDatos bd;  // never opened: the catalogue lives in memory
    TAppPermitidaList aplicaciones;
    TBDRestriccion restriccion;
    TFicheroIni ini;
    TBDConfiguracion configuracion;
    TRestricciones r;
    EsperaFalsa espera;
};

}  // namespace qv::prueba
