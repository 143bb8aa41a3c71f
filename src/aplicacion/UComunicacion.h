#pragma once
// The terminal's communication controller: owns the transport and the
// keep-alive timer, builds every message the terminal sends to the cafe's
// server and dispatches every command the server sends.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <span>

namespace qv {

struct TContexto;
class TSocketVB;
class PantallaBloqueo;
enum class TAccionSalir;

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
    // The command table (UComunicacionComandos.cpp).
    enum class TGuarda : int;
    enum class TRespuesta : int;
    struct TOrden;
    static std::span<const TOrden> ordenes();
    const TOrden* buscarOrden(const QString& comando) const;
    bool guardaCumplida(TGuarda guarda) const;
    void ejecutarComando(const QString& comando, const QStringList& parametros);

    // The handlers, one per command.
    void comunicarEstado(const QStringList& p);
    void apagar(const QStringList& p);
    void reiniciar(const QStringList& p);
    void cerrarSesionWindows(const QStringList& p);
    void desbloquear(const QStringList& p);
    void asignarTerminal(const QStringList& p);
    void inicializarTerminal(const QStringList& p);
    void cambiarHoraInicio(const QStringList& p);
    void cambiarHoraFin(const QStringList& p);
    void cambiarFechaHora(const QStringList& p);
    void iniciarSesion(const QStringList& p);
    void iniciarSesionCambiarHoraInicio(const QStringList& p);
    void finalizarSesion(const QStringList& p);
    void reanudarSesion(const QStringList& p);
    void modificarTiempoMaximo(const QStringList& p);
    void estadoBonos(const QStringList& p);
    void mensajeTerminal(const QStringList& p);
    void enviarPublicidad(const QStringList& p);
    void enviarRespuesta(const QStringList& p);
    void hardwareTerminal(const QStringList& p);
    void cambiarClaveTerminal(const QStringList& p);
    void cambiarConfigAccesoInternet(const QStringList& p);
    void actualizarTerminal(const QStringList& p);
    void enviarArchivoTerminal(const QStringList& p);
    void ejecutarArchivoTerminal(const QStringList& p);

    // File reception (UComunicacionArchivos.cpp): the command link is let go
    // for the transfer and taken up again afterwards, the keep-alive slower.
    // Returns the path of the file that arrived, or an empty text.
    QString recibirArchivo(const QString& titulo, const QString& carpeta);

    void cerrarPrograma(TAccionSalir accion);
    // The lock screen once it exists, else null.
    PantallaBloqueo* bloqueo() const;
    void respuestaConTerminal(const QString& patron);
    void registrar(const QString& mensaje);
    void informarError(const QString& mensaje);

    TContexto& contexto_;
    std::unique_ptr<TSocketVB> socket_;
    QTimer ping_;
    bool errorAbierto_ = false;
};

}  // namespace qv
