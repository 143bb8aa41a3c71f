#pragma once
// The terminal's communication controller: owns the transport and the
// keep-alive timer, builds every message the terminal sends to the cafe's
// server and dispatches every command the server sends.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace qv {

struct TContexto;
class TSocketVB;

class TComunicacion : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervaloPing = 500;
    // After the first file reception of a run.
    static constexpr int kIntervaloPingLento = 10000;

    // Not listening yet: Iniciar does that. The keep-alive timer runs from here on.
    TComunicacion(TContexto& contexto, int puerto);
    ~TComunicacion() override;

    // Listens for the server (again, after a reconfiguration) with the
    // allowed-server list of Config.ini as it stands now.
    void Iniciar();
    // Stops the timer, drops the server and stops listening.
    void Finalizar();
    void SetIntervaloPing(int milisegundos);
    void PararPing();
    int IntervaloPing() const { return ping_.interval(); }
    bool PingActivo() const { return ping_.isActive(); }
    bool Conectado() const;
    QString GetDireccionLocal() const;
    TSocketVB& Socket() const { return *socket_; }

    // One line to the server; false when no server is connected or the write failed.
    bool EnviarMensaje(const QString& comando, const QStringList& parametros = {});
    bool EnviarPing();
    bool EnviarEstadoTerminal();
    bool EnviarEstadoBono();
    bool EnviarLogin(const QString& usuario, const QString& password);
    bool EnviarCambiarPassword(const QString& anterior, const QString& nueva);
    bool EnviarRespuestaServidor(const QString& texto);
    bool EnviarHardwareTerminal();
    // The 14 fields of Estado_Terminal, in order.
    QStringList CamposEstadoTerminal() const;

    // Runs one server command. Errors of a handler reach the application's
    // error handler; they never leave this function.
    void ProcesarComando(const QString& comando, const QStringList& parametros);
    // "AsignarTerminal" followed by the first three numbers of the version.
    QString NombreAsignarTerminal() const;

private:
    void ejecutarComando(const QString& comando, const QStringList& parametros);
    void asignarTerminal(const QStringList& p);
    void cerrarPrograma(int accion);
    void mensajeTerminal(const QStringList& p);
    void cambiarConfigAccesoInternet(const QStringList& p);
    void respuestaConTerminal(const QString& patron);
    void registrar(const QString& mensaje);
    void informarError(const QString& mensaje);

    TContexto& contexto_;
    std::unique_ptr<TSocketVB> socket_;
    QTimer ping_;
    bool errorAbierto_ = false;
};

}  // namespace qv
