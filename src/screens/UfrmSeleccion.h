#pragma once
// The full-screen session menu drawn by the skin: names, time and bonus, the
// list of games or programs for the customer's age, four quick-access slots,
// the description picture, news, the volume slider and the menu's buttons.
#include "db/UAplicacionPermitida.h"
#include "screens/UfrmSeleccionBase.h"

#include <memory>
#include <optional>

namespace qv {

class TframeSkinSeleccion;
class TLanzador;
class TQVVolCtrl;

class TfrmSeleccion : public TfrmSeleccionBase {
    Q_OBJECT

public:
    explicit TfrmSeleccion(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent = nullptr);
    ~TfrmSeleccion() override;

    TframeSkinSeleccion* frameSkinSeleccion = nullptr;

    void SetBono(const QString& valor) override;
    void SetBonoTexto(const QString& valor) override;
    void SetNombreCliente(const QString& valor) override;
    void SetNombreEmpresa(const QString& valor) override;
    void SetTiempo(const QString& valor) override;
    void SetTiempoTexto(const QString& valor) override;
    void CargarAplicaciones() override;
    void Maximizar() override;

    // 1 games, 2 programs: shows the list and rebuilds it; 0 hides it.
    void Filtrar(int filtro);
    // The application of the selected row, when the list is shown.
    void IniciarSeleccionada();
    // Quick-access slot 1..4; an empty slot does nothing.
    void IniciarAcceso(int slot);
    // What a slot starts (nothing when empty).
    const TFileDatos* Acceso(int slot) const;
    // The slider's position (0 loudest .. 255 silent).
    void CambiarVolumen(int posicion);
    // The folders action: the explorer with the downloads folder.
    void Descargas();
    // The wave volume of the slider (no label of its own).
    TQVVolCtrl* volCtrl() const { return volCtrl_; }

protected:
    void CargarImagenes() override;
    void AlCrear() override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void filaElegida();
    TLanzador& lanzador();

    std::optional<TFileDatos> accesos_[4];
    std::unique_ptr<TLanzador> lanzador_;
    bool fijandoVolumen_ = false;
    TQVVolCtrl* volCtrl_ = nullptr;
};

}  // namespace qv
