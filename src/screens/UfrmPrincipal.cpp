#include "screens/UfrmPrincipal.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QSessionManager>

using namespace Qt::StringLiterals;

namespace qv {

TfrmPrincipal::TfrmPrincipal(const EntornoVentanas& entorno, QWidget* parent) : TfrmBase(entorno, parent) {
    // The design caption "Principal" gives way to the product's.
    setWindowTitle(u"Quelvo Cyber"_s);
    resize(271, 226);
    SetLiberarAlCerrar(false);
#ifndef QT_NO_SESSIONMANAGER
    // A log-off or shutdown started on the computer is refused while the
    // client runs; when the session manager allows no refusal the client
    // closes properly instead.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& sesion) {
            if (sesion.allowsInteraction())
                sesion.cancel();
            else
                CerrarForzado();
        });
    }
#endif
}

void TfrmPrincipal::closeEvent(QCloseEvent* evento) {
    if (!puedeCerrar_) {
        evento->ignore();
        return;
    }
    cerrar();
    TfrmBase::closeEvent(evento);
}

void TfrmPrincipal::CerrarForzado() { cerrar(); }

void TfrmPrincipal::cerrar() {
    if (cerrado_)
        return;
    cerrado_ = true;
    if (alCerrar)
        alCerrar();
}

}  // namespace qv
