#include "aplicacion/Secuencias.h"

#include <QTimer>

namespace qv {

void TSecuencias::salir() {
    if (--abiertas_ > 0)
        return;
    abiertas_ = 0;
    // From the event loop: the sequence that just ended is still unwinding.
    QTimer::singleShot(0, this, [this] {
        if (EnCurso())
            return;
        emit libre();
        ejecutarPendientes();
    });
}

void TSecuencias::CuandoLibre(std::function<void()> fn) {
    pendientes_.push_back(std::move(fn));
    if (!EnCurso())
        QTimer::singleShot(0, this, [this] { ejecutarPendientes(); });
}

void TSecuencias::ejecutarPendientes() {
    // One at a time: each may start a sequence of its own, and the rest then
    // waits for that one.
    while (!pendientes_.empty() && !EnCurso()) {
        auto fn = std::move(pendientes_.front());
        pendientes_.erase(pendientes_.begin());
        fn();
    }
}

}  // namespace qv
