/*
 * Floating progress window for a file reception. The constructor fills its labels and bar from the
 * reception's current state and follows its status, percentage and end signals; the end signal
 * finishes the dialog with 1 when complete and 2 otherwise. Mostrar runs it modally and deletes it
 * afterwards, and any close request tells the reception to stop.
 */
#include "screens/UfrmRecibirArchivos.h"

#include "comm/RecepcionArchivos.h"
#include "screens/UdmIconos.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

TfrmRecibirArchivos::TfrmRecibirArchivos(const EntornoVentanas& entorno, TRecepcionArchivos& recepcion, QWidget* parent)
    : TfrmFlotante(entorno, parent), recepcion_(recepcion) {
    setWindowTitle(recepcion.Titulo);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The window lives on the caller's stack frame.
    SetLiberarAlCerrar(false);
    setFixedSize(369, 89);

    imgIcono = new QLabel(this);
    imgIcono->setGeometry(12, 20, 48, 48);
    lblEstado = new QLabel(recepcion.Estado(), this);
    QFont negrita = lblEstado->font();
    negrita.setBold(true);
    lblEstado->setFont(negrita);
    lblEstado->setGeometry(72, 10, 285, 18);
    lblCompletado = new QLabel(this);
    QPalette paleta = lblCompletado->palette();
    paleta.setColor(QPalette::WindowText, ColorTitulo());
    lblCompletado->setPalette(paleta);
    lblCompletado->setGeometry(72, 32, 285, 18);
    pgbBarra = new QProgressBar(this);
    pgbBarra->setGeometry(72, 56, 285, 18);
    pgbBarra->setRange(0, 100);
    pgbBarra->setTextVisible(false);
    // A negative percentage at start shows as 0.
    porcentaje(recepcion.Porcentaje() < 0 ? 0 : recepcion.Porcentaje());

    connect(&recepcion, &TRecepcionArchivos::estadoCambiado, lblEstado, &QLabel::setText);
    connect(&recepcion, &TRecepcionArchivos::porcentajeCambiado, this, &TfrmRecibirArchivos::porcentaje);
    connect(&recepcion, &TRecepcionArchivos::terminada, this, &TfrmRecibirArchivos::terminada);
}

bool TfrmRecibirArchivos::Mostrar(const EntornoVentanas& entorno, TRecepcionArchivos& recepcion) {
    TfrmRecibirArchivos* v = TfrmBase::Crear<TfrmRecibirArchivos>(entorno, recepcion);
    // Deleting through the QPointer is a no-op if the window was already destroyed during exec.
    QPointer<TfrmRecibirArchivos> vivo(v);
    const int resultado = v->exec();
    delete vivo.data();
    // Both are needed: result 1 alone, or a completed reception after a close with result 2, gives
    // false.
    return resultado == 1 && recepcion.Completado();
}

void TfrmRecibirArchivos::CargarImagenes() {
    QPixmap p;
    // With no icon module or no icon 312, the label stays empty.
    if (Iconos() && Iconos()->GetBitmap(312, p))
        imgIcono->setPixmap(p);
}

void TfrmRecibirArchivos::porcentaje(int valor) {
    // Only the bar is clamped: 120 fills the bar while the text reads "Completado al 120%".
    pgbBarra->setValue(qBound(0, valor, 100));
    lblCompletado->setText(u"Completado al %1%"_s.arg(valor));
}

void TfrmRecibirArchivos::showEvent(QShowEvent* evento) {
    TfrmFlotante::showEvent(evento);
    // A reception that could not start, or ended before the window came up,
    // closes it at once.
    if (recepcion_.Terminada())
        QTimer::singleShot(0, this, [this] { terminada(recepcion_.Completado()); });
}

void TfrmRecibirArchivos::terminada(bool completado) { done(completado ? 1 : 2); }

void TfrmRecibirArchivos::closeEvent(QCloseEvent* evento) {
    // The reception is told to stop before the base close handling, on every close request that
    // reaches the window.
    recepcion_.Cerrar();
    TfrmFlotante::closeEvent(evento);
}

}  // namespace qv
