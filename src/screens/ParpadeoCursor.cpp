/*
 * Turns the application's cursor blinking off after a quiet spell and back on at the next input.
 * The constructor records the system's blink period and starts the single-shot rest timer. The
 * application-wide filter restarts that timer on each key, click, focus change or input-method
 * event, and its timeout sets the blink period to zero.
 */
#include "screens/ParpadeoCursor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace qv {

ParpadeoCursor::ParpadeoCursor(int reposoMs, QObject* parent) : QObject(parent) {
    periodo_ = QGuiApplication::styleHints()->cursorFlashTime();
    reposo_.setSingleShot(true);
    reposo_.setInterval(reposoMs);
    connect(&reposo_, &QTimer::timeout, this, &ParpadeoCursor::detener);
    qApp->installEventFilter(this);
    reposo_.start();
}

ParpadeoCursor::~ParpadeoCursor() {
    // The application may already be gone when this object is destroyed.
    if (qApp)
        qApp->removeEventFilter(this);
    if (periodo_ > 0)
        QGuiApplication::styleHints()->setCursorFlashTime(periodo_);
}

bool ParpadeoCursor::eventFilter(QObject* objeto, QEvent* evento) {
    switch (evento->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::FocusIn:
        case QEvent::InputMethod:
            despertar();
            break;
        default:
            break;
    }
    return QObject::eventFilter(objeto, evento);
}

void ParpadeoCursor::despertar() {
    if (periodo_ > 0 && QGuiApplication::styleHints()->cursorFlashTime() == 0)
        QGuiApplication::styleHints()->setCursorFlashTime(periodo_);
    reposo_.start();
}

void ParpadeoCursor::detener() {
    // Zero is "no blinking": the fields draw the cursor and leave it shown.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

}  // namespace qv
