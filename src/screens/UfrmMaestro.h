#pragma once
// The base of the administration windows: a status bar with today's date
// and the window's mode.
#include "screens/UfrmBase.h"

class QLabel;
class QStatusBar;

namespace qv {

class TfrmMaestro : public TfrmBase {
    Q_OBJECT

public:
    enum Modo { mEditando = 0, mInsertando = 1, mCargando = 2, mNormal = 3 };

    explicit TfrmMaestro(const EntornoVentanas& entorno, QWidget* parent = nullptr);

    QStatusBar* sbBarra;
    // The three status panels (65, 65 and 50 pixels wide).
    QLabel* Panel(int indice) const;

    int GetModo() const { return modo_; }
    // 0 "Editando", 1 "Insertando", 2 "Cargando" (hourglass cursor), 3 "Normal".
    void SetModo(int modo);
    static QString TextoModo(int modo);

protected:
    // Every concrete administration window supplies its images.
    void CargarImagenes() override = 0;
    void resizeEvent(QResizeEvent* evento) override;

private:
    QLabel* paneles_[3];
    int modo_ = mNormal;
};

}  // namespace qv
