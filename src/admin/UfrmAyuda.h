#pragma once
// The help windows of the lock screen and of the session screens: the
// program's name and version, the buttons of the screen explained, the
// terminal's address and, with Alt+F1, the state of the server link.
#include "screens/UfrmFlotante.h"

class QLabel;
class QTimer;
class QTreeWidget;
class QPushButton;

namespace qv {

class TAplicacion;

class TfrmAyuda : public TfrmFlotante {
    Q_OBJECT

public:
    // tipo 0 lock screen, 1 skinned menu, 2 desktop-style menu, 3 administrator mode.
    TfrmAyuda(const EntornoVentanas& entorno, TAplicacion* aplicacion, int tipo, QWidget* parent = nullptr);

    QLabel* imgLogo;
    QLabel* lblProducto;
    QLabel* lblVersion;
    QLabel* lblWeb;
    QTreeWidget* lvwBotones;
    QTreeWidget* lvwOtras;
    QLabel* lblIP;
    QLabel* shpConexion;
    QLabel* lblConexion;
    QLabel* lblReloj;
    QPushButton* bbtnCerrar;
    QTimer* tmrConexion;

    int Tipo() const { return tipo_; }
    // The (button, explanation) pairs of a help kind.
    static QList<std::pair<QString, QString>> Botones(int tipo);
    // Shows the link state and stops the self-closing (Alt+F1).
    void MostrarConexion();

    // Shows the help window of that kind modally; any other kind raises
    // "No existe el tipo de ayuda.".
    static void MostrarAyuda(const EntornoVentanas& entorno, TAplicacion* aplicacion, int tipo);

protected:
    void CargarImagenes() override;
    void keyPressEvent(QKeyEvent* evento) override;

    static void AjustarFilas(QTreeWidget& lista);

private:
    void refrescarConexion();

    TAplicacion* aplicacion_;
    int tipo_;
};

}  // namespace qv
