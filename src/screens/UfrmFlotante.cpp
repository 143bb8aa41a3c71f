/*
 * Implements the frameless floating window that other screens derive from. Dragging comes from
 * three handlers. They receive the window's own mouse events and, through the event filter, those
 * of the frame lines and of any control passed to ConectarArrastre. These handlers move the window
 * and snap it to the edges of the work area. One timer closes the window after its interval, and
 * another emits the time every second while active; SostenerEncima adds a third that keeps raising
 * the window. The frame lines are laid along the edges on construction and on each resize, and
 * they are raised above the controls on each show.
 */
#include "screens/UfrmFlotante.h"

#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "platform/Ventanas.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// Distance at which a dragged window snaps to the edges of the work area.
constexpr int kAtraccion = 20;

// Each frame line is a black-filled child; colocarMarco places and sizes it later.
QWidget* lineaMarco(QWidget* padre) {
    auto* l = new QWidget(padre);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::black);
    l->setPalette(p);
    return l;
}
}  // namespace

TfrmFlotante::TfrmFlotante(const EntornoVentanas& entorno, QWidget* parent)
    : TfrmBase(entorno, parent),
      shpTop(lineaMarco(this)),
      shpLeft(lineaMarco(this)),
      shpRight(lineaMarco(this)),
      shpBottom(lineaMarco(this)),
      timerCerrar_(new QTimer(this)),
      timerReloj_(new QTimer(this)) {
    // A tool window gets no taskbar entry, and the frameless hint removes the system border, which
    // the black lines replace.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFB, 0xFB, 0xFB));
    setPalette(p);
    resize(397, 116);

    // The auto-close timer fires after 10 s and the clock ticks every second; neither timer runs
    // until its property turns it on.
    timerCerrar_->setInterval(10000);
    connect(timerCerrar_, &QTimer::timeout, this, &TfrmFlotante::tickCerrar);
    timerReloj_->setInterval(1000);
    connect(timerReloj_, &QTimer::timeout, this, &TfrmFlotante::tickReloj);

    // The frame lines cover the window's edges, so they are wired to drag like the body;
    // colocarMarco then sizes them to the initial 397 x 116.
    for (QWidget* l : {shpTop, shpLeft, shpRight, shpBottom})
        ConectarArrastre(l);
    colocarMarco();
}

bool TfrmFlotante::TimerCerrarActive() const { return timerCerrar_->isActive(); }

void TfrmFlotante::SetTimerCerrarActive(bool activo) {
    if (activo)
        timerCerrar_->start();
    else
        timerCerrar_->stop();
}

int TfrmFlotante::TimerCerrarInterval() const { return timerCerrar_->interval(); }
void TfrmFlotante::SetTimerCerrarInterval(int milisegundos) { timerCerrar_->setInterval(milisegundos); }

void TfrmFlotante::ReiniciarTimerCerrar() {
    timerCerrar_->stop();
    timerCerrar_->start();
}

bool TfrmFlotante::ShowTimeActive() const { return timerReloj_->isActive(); }

void TfrmFlotante::SetShowTimeActive(bool activo) {
    if (activo)
        timerReloj_->start();
    else
        timerReloj_->stop();
}

void TfrmFlotante::OcultarMarco() {
    shpTop->hide();
    shpLeft->hide();
    shpRight->hide();
}

void TfrmFlotante::ConectarArrastre(QWidget* control) {
    // A null control, or one already wired, is ignored, so each control appears only once in the
    // list.
    if (!control || arrastre_.contains(control))
        return;
    // TfrmBase's application-wide event filter already sees its mouse events.
    arrastre_.append(control);
}

void TfrmFlotante::RatonPulsado(Qt::MouseButton boton, int x, int y) {
    if (fijo_ || boton != Qt::LeftButton)
        return;
    // Records the press point in the pressed control's own coordinates; RatonMovido measures each
    // move against it.
    arrastrando_ = true;
    pulsadoX_ = x;
    pulsadoY_ = y;
}

void TfrmFlotante::RatonMovido(int x, int y) {
    // arrastrePermitido_ starts false and is set by showEvent or by a release, so moves before
    // either are ignored.
    if (fijo_ || !arrastrando_ || !arrastrePermitido_)
        return;
    // The pressed control moves with the window, so the offset from the
    // press point is the mouse displacement since the last move.
    int izq = pos().x() + x - pulsadoX_;
    int arr = pos().y() + y - pulsadoY_;
    const QRect area = RectTrabajo();
    const int ancho = frameGeometry().width();
    const int alto = frameGeometry().height();
    // Each axis snaps when it is within kAtraccion pixels of a work-area edge, left and top
    // checked first. With a work area from 0 to 1920 and a 400-pixel window, izq 15 becomes 0, and
    // izq 1510 (right edge 1910) becomes 1520.
    if (qAbs(izq - area.left()) <= kAtraccion)
        izq = area.left();
    else if (qAbs(area.left() + area.width() - (izq + ancho)) <= kAtraccion)
        izq = area.left() + area.width() - ancho;
    if (qAbs(arr - area.top()) <= kAtraccion)
        arr = area.top();
    else if (qAbs(area.top() + area.height() - (arr + alto)) <= kAtraccion)
        arr = area.top() + area.height() - alto;
    move(izq, arr);
}

void TfrmFlotante::RatonSoltado(Qt::MouseButton boton) {
    if (fijo_)
        return;
    if (boton == Qt::LeftButton)
        arrastrando_ = false;
    // A release of any button allows dragging again; only a left release ends the drag.
    arrastrePermitido_ = true;
}

bool TfrmFlotante::eventFilter(QObject* objeto, QEvent* evento) {
    const auto tipo = evento->type();
    if ((tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseMove || tipo == QEvent::MouseButtonRelease) &&
        objeto->isWidgetType() && arrastre_.contains(static_cast<QWidget*>(objeto))) {
        auto* m = static_cast<QMouseEvent*>(evento);
        // The position is relative to the control that got the event, the same frame in which
        // RatonPulsado recorded the press.
        const QPoint p = m->position().toPoint();
        if (tipo == QEvent::MouseButtonPress)
            RatonPulsado(m->button(), p.x(), p.y());
        else if (tipo == QEvent::MouseMove)
            RatonMovido(p.x(), p.y());
        else
            RatonSoltado(m->button());
        // Consumed: an ignored press would reach the window a second time.
        return true;
    }
    // Events of other types, or for objects that are not wired, go to the base filter.
    return TfrmBase::eventFilter(objeto, evento);
}

void TfrmFlotante::mousePressEvent(QMouseEvent* evento) {
    const QPoint p = evento->position().toPoint();
    // Presses that a child ignored reach the window too; only the window's
    // own surface and the wired controls drag it.
    if (!childAt(p))
        RatonPulsado(evento->button(), p.x(), p.y());
    TfrmBase::mousePressEvent(evento);
}

void TfrmFlotante::mouseMoveEvent(QMouseEvent* evento) {
    const QPoint p = evento->position().toPoint();
    // RatonMovido ignores this move unless a press started a drag.
    RatonMovido(p.x(), p.y());
    TfrmBase::mouseMoveEvent(evento);
}

void TfrmFlotante::mouseReleaseEvent(QMouseEvent* evento) {
    RatonSoltado(evento->button());
    TfrmBase::mouseReleaseEvent(evento);
}

void TfrmFlotante::colocarMarco() {
    const int w = width();
    const int h = height();
    // Each line is one pixel thick along an edge; on a 397 x 116 window the bottom one lies at y
    // 115 and the right one at x 396.
    shpTop->setGeometry(0, 0, w, 1);
    shpBottom->setGeometry(0, h - 1, w, 1);
    shpLeft->setGeometry(0, 0, 1, h);
    shpRight->setGeometry(w - 1, 0, 1, h);
}

void TfrmFlotante::resizeEvent(QResizeEvent* evento) {
    // The lines follow the new size before the base handles the resize.
    colocarMarco();
    TfrmBase::resizeEvent(evento);
}

void TfrmFlotante::showEvent(QShowEvent* evento) {
    // A drag left over from before hiding is dropped, and dragging is allowed again.
    arrastrando_ = false;
    arrastrePermitido_ = true;
    // Above the controls a descendant added after the base was built.
    for (QWidget* l : {shpTop, shpLeft, shpRight, shpBottom})
        l->raise();
    TfrmBase::showEvent(evento);
    // Restarts the raise timer that closeEvent stopped, but only if SostenerEncima created it.
    if (tmrMostrarEncima)
        tmrMostrarEncima->start();
}

void TfrmFlotante::SostenerEncima() {
    tmrMostrarEncima = new QTimer(this);
    tmrMostrarEncima->setInterval(300);
    connect(tmrMostrarEncima, &QTimer::timeout, this, &TfrmFlotante::tickEncima);
    tmrMostrarEncima->start();
}

void TfrmFlotante::tickEncima() {
    // The tick is skipped while the window is hidden or while puedeSubir, when set, answers false;
    // an unset puedeSubir allows it.
    if (!isVisible() || (puedeSubir && !puedeSubir()))
        return;
    TAplicacionBase* base = AppBase();
    if (!base)
        return;
    Ventanas& v = base->plataforma().ventanas();
    // When the active window's title equals tituloSesion, the window is not raised; an empty
    // tituloSesion disables this check.
    if (!tituloSesion.isEmpty() && v.tituloVentana(v.ventanaActiva()) == tituloSesion)
        return;
    // The window already carries the stay-on-top hint; raising it again
    // puts it back above programs that made themselves topmost later,
    // without taking the focus from the customer's program.
    raise();
}

void TfrmFlotante::tickCerrar() {
    // The timer is stopped first, so the auto-close fires once; ReiniciarTimerCerrar or the
    // property starts it again.
    timerCerrar_->stop();
    close();
}

// Ahora supplies the clock, and the text reads like "Hora 14:05:09".
void TfrmFlotante::tickReloj() { emit OnShowTime(u"Hora "_s + Ahora().time().toString(u"hh:mm:ss"_s)); }

void TfrmFlotante::closeEvent(QCloseEvent* evento) {
    // Stops the auto-close and raise timers, so a closed window is not closed or raised again by
    // them.
    timerCerrar_->stop();
    if (tmrMostrarEncima)
        tmrMostrarEncima->stop();
    TfrmBase::closeEvent(evento);
}

void TfrmFlotante::done(int resultado) {
    timerCerrar_->stop();
    TfrmBase::done(resultado);
}

}  // namespace qv
