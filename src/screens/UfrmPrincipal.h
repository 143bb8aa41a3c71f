#pragma once
// The application's main window: always hidden, and it can never be closed
// by the user or by the system while the client runs.
#include "screens/UfrmBase.h"

#include <functional>

namespace qv {

class TfrmPrincipal : public TfrmBase {
    Q_OBJECT

public:
    explicit TfrmPrincipal(const EntornoVentanas& entorno, QWidget* parent = nullptr);

    bool PuedeCerrar() const { return puedeCerrar_; }

    // The session is ending and cannot be refused (the session manager does
    // not let us ask): runs alCerrar once, as closing the main window would.
    void CerrarForzado();
    // The full close sequence; the program connects it.
    std::function<void()> alCerrar;

protected:
    void CargarImagenes() override {}
    void closeEvent(QCloseEvent* evento) override;

private:
    void cerrar();

    bool puedeCerrar_ = false;  // never set: every close request is refused
    bool cerrado_ = false;
};

}  // namespace qv
