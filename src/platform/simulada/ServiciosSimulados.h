#pragma once
// The services of the simulated platform. None touches the machine: each
// action the real system would take is written to the journal, and what the
// system would report comes from a little state kept here or from
// environment variables (QV_SIM_*), so end-to-end tests can pick it.
#include "platform/Archivos.h"
#include "platform/Audio.h"
#include "platform/Energia.h"
#include "platform/Entrada.h"
#include "platform/Pantalla.h"
#include "platform/Procesos.h"
#include "platform/Red.h"
#include "platform/Reloj.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/Ventanas.h"

#include <QElapsedTimer>
#include "platform/simulada/EntradaSimulada.h"

#include <QHash>
#include <QList>

namespace qv {

class Diario;

// Real time plus an offset that fijarHoraLocal moves.
// Records the settings; the wired connection always exists.
class RedSimulada : public Red {
public:
    explicit RedSimulada(Diario& d) : diario_(d) {}
    bool configurarCableada(const ConfiguracionRed& c) override;

private:
    Diario& diario_;
};

class RelojSimulado : public Reloj {
public:
    explicit RelojSimulado(Diario& d) : diario_(d) {}
    QDateTime ahora() override;
    bool fijarHoraLocal(const QDateTime& hora) override;

private:
    Diario& diario_;
    qint64 desfaseMs_ = 0;
};

// Lists only the processes its shell "started"; ending one only forgets it.
// They all belong to this program's user unless a test says otherwise.
class ProcesosSimulados : public Procesos {
public:
    explicit ProcesosSimulados(Diario& d) : diario_(d) {}
    qint64 pidPropio() override;
    qint64 usuarioPropio() override;
    bool fijarPrioridad(TPrioridadApp prioridad) override;
    QList<InfoProceso> listar() override { return procesos_; }
    QList<qint64> ids() override;
    std::optional<InfoProceso> info(qint64 pid) override;
    qint64 ultimoIdCreado() override { return siguientePid_ - 1; }
    // Each one journalled in the order given, found or not.
    QList<qint64> terminarVarios(const QList<InfoProceso>& procesos) override;
    // Adds a process as if it had been started; returns its made-up id, which
    // lies above any real process id.
    qint64 anadir(const QString& ruta);
    // The same with the fields a test chooses (parent, owner, script); the
    // id, name and start are filled in when left empty.
    qint64 anadir(InfoProceso proceso);

private:
    Diario& diario_;
    QList<InfoProceso> procesos_;
    qint64 siguientePid_ = 5000000;
};

class ShellSimulado : public Shell {
public:
    ShellSimulado(Diario& d, ProcesosSimulados& p) : diario_(d), procesos_(p) {}

protected:
    // The journal keeps the parameters as the caller gave them, in either form.
    qint64 iniciar(const QString& programa, const QString& parametros, const QString& carpeta, ModoMostrar modo,
                   FormaParametros forma) override;

private:
    Diario& diario_;
    ProcesosSimulados& procesos_;
};

// The program's own Qt windows as they are, plus made-up windows of other
// programs that tests add; every change is only written down.
class VentanasSimuladas : public Ventanas {
public:
    explicit VentanasSimuladas(Diario& d) : diario_(d) {}
    void fijarSiempreEncima(IdVentana ventana, bool encima) override;
    void traerAlFrente(IdVentana ventana) override;
    void restaurar(IdVentana ventana) override;
    void fijarBotonTareas(IdVentana ventana, bool visible) override;
    void pedirAtencion(IdVentana ventana) override;
    QList<InfoVentana> listar() override;
    bool cerrar(IdVentana ventana) override;
    IdVentana ventanaActiva() override;
    QString tituloVentana(IdVentana ventana) override;
    void mostrarBarraYEscritorio(bool mostrar) override;
    IdVentana padre(IdVentana ventana) override;
    // The simulated shell has every part until a test takes one away.
    void mostrarParte(ParteShell parte, bool mostrar) override;
    void habilitarParte(ParteShell parte, bool habilitar) override;
    void refrescarParte(ParteShell parte) override;
    // A window of another program; its id is returned when ventana.id is 0.
    IdVentana anadir(InfoVentana ventana);
    // A desktop without that part (a shell without a clock, say).
    void quitarParte(ParteShell parte) { sinParte_ << parte; }

private:
    Diario& diario_;
    QList<InfoVentana> ajenas_;
    QList<ParteShell> sinParte_;
    IdVentana activa_ = 0;
    IdVentana siguienteId_ = 0x7000000;
};

class EnergiaSimulada : public Energia {
public:
    explicit EnergiaSimulada(Diario& d) : diario_(d) {}
    bool apagar() override;
    bool reiniciar() override;
    bool cerrarSesion() override;

private:
    Diario& diario_;
};

// QV_SIM_INACTIVO: seconds since the last input (0 by default); tests set
// the idle time directly, and it then grows as time passes.
class PantallaSimulada : public Pantalla {
public:
    explicit PantallaSimulada(Diario& d);
    ModoPantalla modoActual() override { return modo_; }
    bool fijarModo(const ModoPantalla& modo) override;
    QRect areaTrabajo() override;
    int segundosInactivo() override;
    void fijarSalvapantallasSistema(bool activo) override;
    int tiempoSalvapantallas() override { return tiempo_; }
    bool fijarTiempoSalvapantallas(int segundos) override;
    qint64 msInactivo() override;
    bool iniciarSalvapantallasSistema() override;
    void fijarAlPedirSalvapantallas(std::function<bool()> pedido) override { pedido_ = std::move(pedido); }

    // Tests: the last input was that long ago (0: input just now).
    void fijarInactivo(qint64 milisegundos);
    // Tests: the system's own saver asks to start; returns whether it may.
    bool pedirSalvapantallas() { return pedido_ ? pedido_() : true; }

private:
    Diario& diario_;
    ModoPantalla modo_;
    int tiempo_ = 600;
    qint64 inactivoBase_ = -1;
    QElapsedTimer desde_;
    std::function<bool()> pedido_;
};

class AudioSimulado : public Audio {
public:
    explicit AudioSimulado(Diario& d) : diario_(d) {}
    bool reproducir(const QString& archivo) override;
    int volumen() override { return volumen_; }
    bool fijarVolumen(int volumen) override;
    bool silenciado() override { return silencio_; }
    bool silenciar(bool silencio) override;
    bool igualarCanales() override;
    // Tests: a balance set elsewhere (left and right apart).
    void fijarBalance(bool desigual) { desigual_ = desigual; }
    bool balanceDesigual() const { return desigual_; }

private:
    Diario& diario_;
    int volumen_ = 50;
    bool silencio_ = false;
    bool desigual_ = false;
};

// Network share and drive root are the real checks on the path (they only
// read); attribute changes are written down and remembered, never made.
class ArchivosSimulados : public Archivos {
public:
    explicit ArchivosSimulados(Diario& d) : diario_(d) {}
    bool enRed(const QString& ruta) override;
    QString raizUnidad(const QString& ruta) override;
    bool soloLectura(const QString& ruta) override;
    bool fijarSoloLectura(const QString& ruta, bool soloLectura) override;
    bool fijarOculto(const QString& ruta, bool oculto) override;
    bool oculto(const QString& ruta) const { return ocultos_.value(ruta, false); }

private:
    Diario& diario_;
    QHash<QString, bool> soloLectura_;
    QHash<QString, bool> ocultos_;
};

// QV_SIM_WINDOWS=95|98|ME|NT4|2000|XP (XP by default); QV_SIM_INTERNET=0: no connection.
class SistemaSimulado : public Sistema {
public:
    VersionWindows version() override;
    bool conectadoInternet() override;
    QString nombreEquipo() override;
    QString nombreUsuario() override;
    static VersionWindows versionDe(const QString& nombre);
};

}  // namespace qv
