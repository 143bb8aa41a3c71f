#pragma once
// The customer's session as the terminal runs it: the usage tick every 3
// seconds (time used and left, the bonus query, both warnings, the end at the
// maximum, the guard against the clock being turned back), the Explorer
// tick, the customer's actions and the end-of-session sequence. The session
// screen only shows what this object tells it and forwards the clicks.
//
// One object for the whole run (owned by the application object): a screen
// freed under an open question can never take the session's rules with it.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

namespace qv {

class TAplicacion;
struct TContexto;

class TSesion : public QObject {
    Q_OBJECT
public:
    explicit TSesion(TAplicacion& aplicacion);

    // Minutes as "01h15m", or "1d01h00m" with whole days.
    static QString TextoTiempo(int minutos);
    // The visual warning's text for a lead of that many minutes.
    static QString TextoAvisoVisual(int antelacion);

    // The names the screen shows: the record's customer, else "USO GRATUITO"
    // for free use or "ADMINISTRADOR"; the cafe's name, else "CYBER SALA".
    QString NombreClienteMostrado() const;
    QString NombreEmpresaMostrado() const;

    // Session start, step "Cargando pantalla de selección": fresh counters
    // and a new session screen.
    void Crear(bool escritorio);
    // Shows the screen, stores the start time when there is none, starts
    // both timers, runs one tick and reports the state to the server.
    void Mostrar();
    // A session screen is open.
    bool Abierta() const;

    // The usage tick; the server's time changes also run it. Errors propagate.
    void Tick();
    void TickExplorer();
    // The end-of-session sequence; a call while one runs only disables the screen.
    void FinalizarSesion();

    // The customer's actions (the screens forward their clicks here).
    void Salir();
    void CambiarPassword();
    void Carpetas();
    // The customer's actions as a click asks for them: run from the event
    // loop once no long sequence runs, never inside the screen's own handler.
    void Pedir(void (TSesion::*accion)());

    // After the server set the clock, so the guard does not undo the change.
    void SetUltimaFechaHoraAhora();
    void SetBono(const QString& texto);
    void PublicidadCambiada();

    QDateTime UltimaFechaHora() const { return ultimaFechaHora_; }
    void SetUltimaFechaHora(const QDateTime& valor) { ultimaFechaHora_ = valor; }
    qint64 UltimoTiempoUsado() const { return ultimoTiempoUsado_; }
    // A question, dialog or the time warning of the session is open: the
    // floating windows do not force themselves over it meanwhile.
    bool DialogoAbierto() const { return dialogoAbierto_; }
    // Sessions opened in this run; a question answered after its session
    // ended must not act on the next one.
    quint64 Numero() const { return numero_; }

    QTimer tmrUsoTerminal;
    QTimer tmrCerrarExplorer;

private:
    TContexto& contexto() const;
    QDateTime ahora() const;
    void avisoVisual(int usado, int maximo);
    void avisoSonoro(int usado, int maximo);
    void tickProtegido();
    void pasosFinalizar();

    TAplicacion& aplicacion_;
    QDateTime ultimaFechaHora_;
    qint64 ultimoTiempoUsado_ = 0;
    bool dialogoAbierto_ = false;
    quint64 numero_ = 0;
};

}  // namespace qv
