#pragma once
// The small desktop-style session screen: the cafe's and the customer's
// names, a drop-down list of the allowed applications with "Iniciar", and a
// toolbar (and pop-up menu) with the customer's actions. It leaves the
// desktop usable and can be dragged by its frame, logo and names.
#include "screens/UfrmSeleccionBase.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;

namespace qv {

class TLanzador;

class TfrmSeleccionEscritorio : public TfrmSeleccionBase {
    Q_OBJECT

public:
    explicit TfrmSeleccionEscritorio(const EntornoVentanas& entorno, TAplicacion& aplicacion,
                                     QWidget* parent = nullptr);
    ~TfrmSeleccionEscritorio() override;

    QLabel* imgLogo;
    QLabel* jvlblEmpresa;
    QLabel* jvlblCliente;
    QLabel* lblLista;
    QComboBox* cbApps;
    QPushButton* bbtnInicio;
    QWidget* shpLine;
    QToolBar* tlbBotones;
    QMenu* pmnuAcciones;
    QAction* actTiempo;
    QAction* actPassword;
    QAction* actVolumen;
    QAction* actDescargas;
    QAction* actSalir;
    // The separator after "&Volumen" and "&Carpetas" (toolbar and menu).
    QAction* sepOpciones;
    QAction* sepMenuOpciones;

    void SetNombreCliente(const QString& valor) override;
    void SetNombreEmpresa(const QString& valor) override;
    void CargarAplicaciones() override;
    void ActualizarOpciones() override;
    // MinimizarAlInicio of Config.ini: the screen starts minimised.
    void Maximizar() override;

    // "Iniciar": the application of the selected row; nothing without one.
    void Iniciar();
    // The folders action: the explorer with the downloads folder.
    void Descargas();

protected:
    void CargarImagenes() override;
    void AlCrear() override;
    void keyPressEvent(QKeyEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;

private:
    TLanzador& lanzador();
    void ajustarBarra();
    std::unique_ptr<TLanzador> lanzador_;
};

}  // namespace qv
