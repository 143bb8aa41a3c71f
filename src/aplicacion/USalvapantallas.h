#pragma once
// The client's own screen saver. At start it saves the system's idle timeout
// once (registry, "Salvapantallas\TiempoEspera" under the settings key) and
// puts the configured minutes in its place; when the PC has sat idle that
// long it asks the screen on show for the saver, which starts the chosen
// kind: none, the desktop's own saver, or the advertising window (a local
// web page or the cafe's Flash movie). A session start or an assignment
// closes the advertising; the close puts the saved timeout back.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace qv {

class TAplicacionBase;
class FabricaPantallas;
class VentanaPublicidad;

class TSalvapantallas : public QObject {
    Q_OBJECT
public:
    // fabrica makes the advertising window; without one kinds 2 and 3 show nothing.
    TSalvapantallas(TAplicacionBase& base, FabricaPantallas* fabrica);
    ~TSalvapantallas() override;

    static QString claveSalvapantallas();  // settings key + "Salvapantallas"
    static constexpr int kTiempoPorDefecto = 600;

    void PrepararSalvapantallas(int tipo, int minutos);
    void MostrarSalvapantallas(int tipo, int minutos, const QString& ruta);
    void CerrarPublicidad();
    void RestaurarTiempoEspera();

    // The idle time was reached: asks the screen on show for the saver
    // (its screen-saver event). False when no screen took the request.
    std::function<bool()> alInactivo;

    // The application's screen-saver-shown flag.
    bool mostrado() const { return mostrado_; }
    // The advertising window on show, nullptr when none.
    VentanaPublicidad* publicidad() const { return ventana_; }
    // The idle watcher runs (from PrepararSalvapantallas to the restore).
    bool vigilando() const { return minutos_ > 0; }

private:
    void vigilar();
    bool pedidoSistema();

    TAplicacionBase& base_;
    FabricaPantallas* fabrica_;
    VentanaPublicidad* ventana_ = nullptr;
    bool mostrado_ = false;
    int minutos_ = 0;
    // The saver was started for this idle spell; the next input re-arms it.
    bool disparado_ = false;
    // The desktop's own saver was asked for (kind 1): the system may run it.
    bool sistemaPermitido_ = false;
    qint64 ultimoInactivo_ = 0;
    QTimer tmrInactivo_;
};

}  // namespace qv
