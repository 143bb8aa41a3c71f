#pragma once
// Keeps the lock screen over the whole X desktop while it is shown.
//
// The lock window bypasses the window manager (override-redirect, as X
// screen lockers do): no window manager rule, layer or workspace can then
// put it anywhere else, and it covers the whole root window, every monitor
// included. It is made so before it maps, on the connection that maps it.
//
// A connection of its own watches the root's children (SubstructureNotify)
// and XRandR: whenever a window maps, rises or changes size, or the root
// changes size, one pass puts the lock back above every other program's
// window and sizes it to the root. Windows of other programs that also
// bypass the window manager (notifications, menus) are overtaken the same
// way. Our own windows (dialogs opened from the lock) belong above it: those
// the window manager stacks are asked to rise through it.
#include "platform/linux/PilaX.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

namespace qv {

class ConexionX;

class SostenX {
public:
    // app: the connection that owns the lock window (Qt's); vigia: one of
    // this object's own, whose events it is handed (atender).
    // propias: the top-level windows this program shows right now.
    SostenX(ConexionX& app, ConexionX& vigia, std::function<QList<quint32>()> propias);
    ~SostenX();
    SostenX(const SostenX&) = delete;
    SostenX& operator=(const SostenX&) = delete;

    void sostener(quint32 ventana);
    void soltar();
    quint32 ventana() const { return ventana_; }

    // The held window has mapped: the grabs can be made now.
    std::function<void()> alMapear;
    // The held window is gone (destroyed).
    std::function<void()> alPerder;

    // An event of the watching connection (an xcb_generic_event_t).
    void atender(const void* evento);
    // One pass at once: size and stacking.
    void revisar();

private:
    void pedirRevision();
    void seguirRaiz(quint32 raiz);
    void vigilar(bool si);

    ConexionX& app_;
    ConexionX& vigia_;
    std::function<QList<quint32>()> propias_;
    quint32 ventana_ = 0;
    bool mapeada_ = false;
    bool pendiente_ = false;
    quint8 eventoRandr_ = 0;
    QObject contexto_;
    // A window manager that raises its frames again after each of our
    // passes must not turn the two into a busy loop.
    QElapsedTimer segundo_;
    int pasadas_ = 0;
    // Raise requests already sent through the window manager, by window.
    QHash<quint32, qint64> pedidas_;
    QElapsedTimer reloj_;
};

}  // namespace qv
