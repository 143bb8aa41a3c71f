/*
 * Draws a one-pixel bevel whose colours follow estado_: nothing for Ninguno, a light top-left edge
 * for Caliente, and the colours reversed for Presionado. Enter, leave, press, release and hide
 * events drive the state. Press and release shift the linked label and picture by one pixel, and
 * desplazados_ makes sure each shift is undone once. Mouse events are re-emitted as signals, and
 * clic fires only on a left-button release inside the widget.
 */
#include "skins/UQVBevel.h"

#include <QMouseEvent>
#include <QPainter>

namespace qv {

TQVBevel::TQVBevel(QWidget* padre) : QWidget(padre) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void TQVBevel::fijarEstado(Estado e) {
    // Skipping an unchanged state avoids needless repaints.
    if (e == estado_)
        return;
    estado_ = e;
    update();
}

void TQVBevel::desplazar(int dx) {
    // QPointer reads null once its widget is deleted, so a destroyed label or picture is skipped.
    for (QWidget* w : {etiqueta_.data(), imagen_.data()})
        if (w)
            w->move(w->x() + dx, w->y());
}

void TQVBevel::paintEvent(QPaintEvent*) {
    if (estado_ == Ninguno)
        return;
    QPainter p(this);
    const QColor sombra = palette().color(QPalette::Dark);
    const QColor luz = palette().color(QPalette::Light);
    const QColor arribaIzq = estado_ == Presionado ? sombra : luz;
    const QColor abajoDer = estado_ == Presionado ? luz : sombra;
    const int r = width() - 1, b = height() - 1;
    p.setPen(arribaIzq);
    p.drawLine(0, 0, r, 0);
    p.drawLine(0, 0, 0, b);
    p.setPen(abajoDer);
    p.drawLine(r, 0, r, b);
    p.drawLine(0, b, r, b);
}

void TQVBevel::enterEvent(QEnterEvent*) { fijarEstado(Caliente); }

void TQVBevel::leaveEvent(QEvent*) {
    // While the button is pressed, leaving it keeps the sunken edge until release.
    if (!desplazados_)
        fijarEstado(Ninguno);
}

void TQVBevel::mousePressEvent(QMouseEvent* e) {
    if (!desplazados_) {
        desplazar(1);
        desplazados_ = true;
    }
    fijarEstado(Presionado);
    emit ratonAbajo(e);
}

void TQVBevel::mouseMoveEvent(QMouseEvent* e) { emit ratonMovido(e); }

void TQVBevel::mouseReleaseEvent(QMouseEvent* e) {
    if (desplazados_) {
        desplazar(-1);
        desplazados_ = false;
    }
    const bool dentro = rect().contains(e->position().toPoint());
    fijarEstado(dentro ? Caliente : Ninguno);
    emit ratonArriba(e);
    if (dentro && e->button() == Qt::LeftButton)
        emit clic();
}

void TQVBevel::hideEvent(QHideEvent*) {
    if (desplazados_) {
        desplazar(-1);
        desplazados_ = false;
    }
    // No update() is called here, because a hidden widget is not painted.
    estado_ = Ninguno;
}

}  // namespace qv
