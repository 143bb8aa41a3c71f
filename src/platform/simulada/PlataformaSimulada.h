#pragma once
// The complete simulated system (QV_PLATAFORMA=simulada): it never touches
// the machine; what it would have done goes to the journal. Its registry is
// the same file store as the real one, all three roots in carpetaRegistro();
// QV_SIM_ADMIN=0 makes the local machine's root unwritable (no administrator).
#include "platform/Ajustes.h"
#include "platform/Archivos.h"
#include "platform/Audio.h"
#include "platform/Energia.h"
#include "platform/Entrada.h"
#include "platform/Hardware.h"
#include "platform/Inhibicion.h"
#include "platform/Pantalla.h"
#include "platform/Plataforma.h"
#include "platform/Procesos.h"
#include "platform/Red.h"
#include "platform/Registro.h"
#include "platform/RegistroArchivo.h"
#include "platform/Reloj.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/Ventanas.h"
#include "platform/simulada/AjustesSimulados.h"
#include "platform/simulada/Diario.h"
#include "platform/simulada/HardwareSimulado.h"
#include "platform/simulada/ServiciosSimulados.h"

namespace qv {

class PlataformaSimulada : public Plataforma {
public:
    // archivoDiario: where the journal goes.
    explicit PlataformaSimulada(const QString& archivoDiario);

    Registro& registro() override { return registro_; }
    Reloj& reloj() override { return relojPropio_ ? *relojPropio_ : reloj_; }
    Procesos& procesos() override { return procesos_; }
    Ventanas& ventanas() override { return ventanas_; }
    Entrada& entrada() override { return entrada_; }
    Energia& energia() override { return energia_; }
    Pantalla& pantalla() override { return pantalla_; }
    Audio& audio() override { return audio_; }
    Shell& shell() override { return shell_; }
    Archivos& archivos() override { return archivos_; }
    Sistema& sistema() override { return sistema_; }
    Red& red() override { return red_; }
    Hardware& hardware() override { return hardware_; }
    Inhibicion& inhibicion() override { return inhibicion_; }
    Ajustes& ajustes() override { return ajustes_; }
    QString nombre() const override { return QStringLiteral("simulada"); }
    void fijarAvisoError(std::function<void(const QString&)> aviso) override;

    // What the simulated system recorded, for tests; not part of the seam.
    Diario& diario() { return diario_; }
    // The concrete services, for tests that prepare the simulated world.
    ProcesosSimulados& procesosSimulados() { return procesos_; }
    VentanasSimuladas& ventanasSimuladas() { return ventanas_; }
    ArchivosSimulados& archivosSimulados() { return archivos_; }
    PantallaSimulada& pantallaSimulada() { return pantalla_; }
    AudioSimulado& audioSimulado() { return audio_; }
    AjustesSimulados& ajustesSimulados() { return ajustes_; }
    EntradaSimulada& entradaSimulada() { return entrada_; }
    // Another clock in place of the simulated one (tests drive time by hand);
    // nullptr gives the simulated one back.
    void usarReloj(Reloj* reloj) { relojPropio_ = reloj; }

private:
    Diario diario_;
    RegistroArchivo registro_;
    RelojSimulado reloj_;
    Reloj* relojPropio_ = nullptr;
    ProcesosSimulados procesos_;
    ShellSimulado shell_;
    VentanasSimuladas ventanas_;
    EntradaSimulada entrada_;
    EnergiaSimulada energia_;
    PantallaSimulada pantalla_;
    AudioSimulado audio_;
    ArchivosSimulados archivos_;
    SistemaSimulado sistema_;
    RedSimulada red_;
    InhibicionSimulada inhibicion_;
    AjustesSimulados ajustes_;
    // The hardware as the simulated registry describes it, in the layout of
    // the reported Windows version.
    HardwareSimulado hardware_{registro_, sistema_};
};

}  // namespace qv
