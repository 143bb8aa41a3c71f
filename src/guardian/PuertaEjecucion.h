#pragma once
// The exec gate: the kernel asks the guardian before any file is run from a
// filesystem it marked (fanotify's exec permission events), and waits for
// the answer. Root's and other users' execs are let through at once; an
// exec of a watched account is decided by its rules (ReglasEjecucion).
//
// Its own thread reads and answers, so the guardian's other work (a slow
// loginctl, a client to start) never holds an exec up; a second one answers
// for it, denying, any exec of an account left unanswered past the bound.
// When the guardian ends, the kernel drops its marks and lets waiting execs
// go on: the machine never stays blocked behind it.
#include "guardian/ReglasEjecucion.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <unordered_set>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qv::guardian {

class PuertaEjecucion {
public:
    struct Opciones {
        // Marks each mount of the guardian's mount namespace rather than
        // each filesystem: what a test in a private namespace uses, so that
        // nothing outside it is ever held.
        bool montajes = false;
        // Only the mounts at these points (tests: a scratch filesystem of
        // their own); empty: every one.
        QStringList soloEn;
        qint64 limiteMs = 250;
        // Called on the gate's thread before each decision for an account
        // (tests: a decision that takes too long).
        std::function<void()> antesDeDecidir;
    };

    explicit PuertaEjecucion(Opciones opciones);
    ~PuertaEjecucion();
    PuertaEjecucion(const PuertaEjecucion&) = delete;
    PuertaEjecucion& operator=(const PuertaEjecucion&) = delete;

    // Marks the filesystems and starts answering; false with the reason
    // (no fanotify, no right to it).
    bool Iniciar(QString* error);
    void Detener();

    // From any thread.
    void Fijar(const ReglasCuenta& reglas);
    void FijarModo(uid_t uid, ModoCuenta modo);
    void Quitar(uid_t uid);
    ModoCuenta Modo(uid_t uid);
    // The session container (a cgroup folder, and its path in the
    // hierarchy) where the account's customer programs go before their
    // exec goes on; empty: none.
    void FijarContenedor(uid_t uid, const QString& carpeta, const QString& grupoControl);

    quint64 Permitidas() const { return permitidas_; }
    quint64 Denegadas() const { return denegadas_; }

private:
    // One exec of an account waiting for its answer. Whoever moves it from
    // waiting to answered (the gate, or the watch when it is late) writes
    // the answer: no lock on the way of an exec.
    // The state's low bits, under a count of the slot's uses: a watch that
    // read a slot before it was used again cannot answer the new exec.
    enum EstadoRanura : quint64 { Libre = 0, Esperando = 1, Respondida = 2 };
    struct Ranura {
        std::atomic<int> fd{-1};
        std::atomic<qint64> desde{0};
        std::atomic<quint64> estado{Libre};
    };
    // More than one read of the gate can hold (16 KiB of events).
    static constexpr size_t MaxRanuras = 1024;

    void bucle();
    void decidir();
    void vigilar();
    void marcar();
    void atender(Ranura& ranura, pid_t pid);
    void responder(int fd, bool permitir);
    void anotarDenegada(uid_t uid, pid_t pid, const ArchivoEjecutado& a, const QString& motivo);
    void contener(uid_t uid, pid_t pid, bool abridor);

    Opciones opciones_;
    int fan_ = -1;
    int parar_ = -1;
    int montajesFd_ = -1;
    QSet<QByteArray> marcados_;
    std::thread hilo_;
    std::thread decisor_;
    std::thread perro_;
    std::atomic<bool> fin_{false};

    std::mutex mutex_;  // the rules, containers and scopes
    ReglasEjecucion reglas_;
    std::unordered_map<uid_t, std::string> contenedores_;
    std::unordered_map<uid_t, Alcance> alcances_;

    // Which users are watched: all the reading thread asks, under a lock of
    // its own that nothing slow ever holds.
    std::mutex mutexVigiladas_;
    std::unordered_set<uid_t> vigiladas_;

    std::array<Ranura, MaxRanuras> ranuras_;
    size_t siguienteRanura_ = 0;  // the reading thread's
    // Slots handed from the reading thread to the deciding one.
    std::mutex mutexCola_;
    std::condition_variable avisoCola_;
    std::deque<std::pair<size_t, pid_t>> cola_;
    // Execs of accounts in the slots; the watch sleeps while it is 0.
    std::atomic<int> activas_{0};

    // Denials are logged one a line, at most this many in each window.
    qint64 ventanaDiario_ = 0;
    int lineasVentana_ = 0;
    int calladas_ = 0;

    std::atomic<quint64> permitidas_{0};
    std::atomic<quint64> denegadas_{0};
};

}  // namespace qv::guardian
