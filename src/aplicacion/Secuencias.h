#pragma once
// Long sequences (startup, close, session start and end) pump events through
// the wait window, so the server's commands and the screens' clicks would
// otherwise run in the middle of them. While one runs, those wait here and
// run, in order, once the last sequence has finished.
#include <QObject>
#include <functional>
#include <vector>

namespace qv {

class TSecuencias : public QObject {
    Q_OBJECT
public:
    // Marks a sequence as running for as long as it lives (also through an exception).
    class Guarda {
    public:
        explicit Guarda(TSecuencias& s) : s_(s) { s_.entrar(); }
        ~Guarda() { s_.salir(); }
        Guarda(const Guarda&) = delete;
        Guarda& operator=(const Guarda&) = delete;

    private:
        TSecuencias& s_;
    };

    bool EnCurso() const { return abiertas_ > 0; }
    // Runs fn from the event loop once no sequence runs; dropped with this object.
    void CuandoLibre(std::function<void()> fn);

signals:
    // The last running sequence has finished: whatever waited may go on.
    void libre();

private:
    void entrar() { ++abiertas_; }
    void salir();
    void ejecutarPendientes();

    int abiertas_ = 0;
    std::vector<std::function<void()>> pendientes_;
};

}  // namespace qv
