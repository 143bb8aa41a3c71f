#pragma once
// A plain session screen on the common base: the customer's and the cafe's
// names, the time and the bonus, and the five customer actions. It stands in
// until the skinned and the desktop-style menus are in place.
#include "screens/UfrmSeleccionBase.h"

class QLabel;
class QPushButton;

namespace qv {

class TfrmSeleccionMinima : public TfrmSeleccionBase {
    Q_OBJECT

public:
    explicit TfrmSeleccionMinima(TAplicacion& aplicacion, QWidget* parent = nullptr);

    QLabel* lblEmpresa;
    QLabel* lblCliente;
    QLabel* lblTiempo;
    QLabel* lblBono;
    QPushButton* btnTiempo;
    QPushButton* btnPassword;
    QPushButton* btnVolumen;
    QPushButton* btnCarpetas;
    QPushButton* btnSalir;

    void SetBono(const QString& valor) override;
    void SetBonoTexto(const QString& valor) override;
    void SetNombreCliente(const QString& valor) override;
    void SetNombreEmpresa(const QString& valor) override;
    void SetTiempo(const QString& valor) override;
    void SetTiempoTexto(const QString& valor) override;
    void CargarAplicaciones() override {}

protected:
    void CargarImagenes() override {}
    void AlCrear() override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void textos();
};

}  // namespace qv
