#pragma once
// Where the lock screen must go in the stacking order of the root's
// children, decided from a snapshot of it, so the rule can be checked
// without a server.
//
// The lock goes directly above the highest window of another program that
// can be seen, not to the very top: a window manager keeps its own helper
// windows (off screen) at the top and stacks the frames it raises below
// them, so this program's own dialogs, raised through the window manager,
// still land above the lock.
//
// Our own windows never end below the lock: a dialog opened from it that
// nobody could see would leave the terminal stuck. Those that bypass the
// window manager are moved above it directly; those the window manager
// stacks are asked to rise through it, and while it keeps one under another
// program's window, the lock stays just below ours (that other window shows,
// but the grab keeps its keys and clicks from it).
#include <QList>
#include <QtGlobal>

namespace qv {

struct NivelPila {
    quint32 id = 0;
    bool visible = false;      // mapped and at least partly on the screen
    bool propia = false;       // this program's window, or a frame holding one
    bool sobrepuesta = false;  // override-redirect: no window manager between
};

struct ArreglosPila {
    quint32 encimaDe = 0;  // put the lock directly above this one
    quint32 debajoDe = 0;  // or directly below this one (0 for both: it stays)
    QList<quint32> subir;  // ours, bypassing the window manager: put above the lock, lowest first
    QList<quint32> pedir;  // ours, in the window manager's hands: ask it to raise them
    bool operator==(const ArreglosPila&) const = default;
};

// pila runs from the bottom to the top; bloqueo is the lock's entry.
ArreglosPila arreglarPila(const QList<NivelPila>& pila, quint32 bloqueo);

}  // namespace qv
