/*
 * Gathers the Linux implementations of every service behind the Plataforma interface, one owned
 * member per service. Each accessor returns a reference to that member, so the services live
 * exactly as long as this object and no reference may be kept past it. The window, input and
 * screen services share the single X connection x_, which the constructor hands them.
 */
#pragma once
// The real system on a Linux desktop with X11.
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
#include "platform/Reloj.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/Ventanas.h"
#include "platform/linux/AjustesLinux.h"
#include "platform/linux/AudioPulse.h"
#include "platform/linux/ConexionX.h"
#include "platform/linux/EntradaX.h"
#include "platform/linux/HardwareLinux.h"
#include "platform/linux/InhibicionLogind.h"
#include "platform/linux/PantallaX.h"
#include "platform/linux/ProcesosLinux.h"
#include "platform/linux/RedNetworkManager.h"
#include "platform/linux/RegistroLinux.h"
#include "platform/linux/ServiciosLinux.h"
#include "platform/linux/VentanasX.h"

namespace qv {

class PlataformaLinux : public Plataforma {
public:
    PlataformaLinux();

    Registro& registro() override { return registro_; }
    Reloj& reloj() override { return reloj_; }
    Procesos& procesos() override { return procesos_; }
    Ventanas& ventanas() override { return ventanas_; }
    Entrada& entrada() override { return entrada_; }
    Energia& energia() override { return energia_; }
    Pantalla& pantalla() override { return pantalla_; }
    Audio& audio() override { return audio_; }
    Shell& shell() override { return shell_; }
    Archivos& archivos() override { return archivos_; }
    Sistema& sistema() override { return sistema_; }
    Hardware& hardware() override { return hardware_; }
    Red& red() override { return red_; }
    Inhibicion& inhibicion() override { return inhibicion_; }
    Ajustes& ajustes() override { return ajustes_; }
    QString nombre() const override { return QStringLiteral("linux"); }
    // Only the registry receives the error callback; no other service is given one from here.
    void fijarAvisoError(std::function<void(const QString&)> aviso) override {
        registro_.fijarAvisoError(std::move(aviso));
    }

private:
    // Must stay declared before ventanas_, entrada_ and pantalla_. Members are built in
    // declaration order and those three are given x_ in the constructor's initializer list, so
    // moving it below them would pass them an unbuilt connection. Being first also means it is
    // destroyed after them.
    ConexionX x_;
    RegistroLinux registro_;
    RelojLinux reloj_;
    ProcesosLinux procesos_;
    VentanasX ventanas_;
    EntradaX entrada_;
    EnergiaLinux energia_;
    PantallaX pantalla_;
    AudioPulse audio_;
    ShellLinux shell_;
    ArchivosLinux archivos_;
    SistemaLinux sistema_;
    HardwareLinux hardware_;
    RedNetworkManager red_;
    InhibicionLogind inhibicion_;
    AjustesLinux ajustes_;
};

}  // namespace qv
