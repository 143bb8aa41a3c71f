#pragma once
// The executable whitelist. Windows enforces it in its shell; Linux has no
// shell policy that does, so this engine enforces it while a customer
// session runs: it looks at the processes several times a second, judges
// only those it has not seen before, and ends this user's processes that may
// not run. A process may run when it is
//   - this program, or runs this program's own executable;
//   - on the spared list of Config.ini;
//   - one of this program's helpers in its Bin folder (explorer, popup);
//   - an allowed application for the customer's age, shown in the menus or
//     not (by the catalogue's executable, see TEntradaExe);
//   - a document opener (xdg-open and its kind), which the explorer and the
//     shell use to open files;
//   - named like a process that ran at the first session start;
//   - started by an allowed application (or by what one started): what an
//     allowed program runs is its own (a browser's helpers, an office suite
//     started through a script), as Windows' whitelist, too, governs only
//     what the shell starts. The chain ends at a document opener: what it
//     opens is judged again, and so is whatever the explorer starts.
// Processes running when the watch begins are not judged: the whitelist
// governs what starts, not what already runs (a program the server just
// started through the remote execution keeps running).
//
// A look first asks the system for the last id it gave: when that has not
// changed, nothing started, and the look ends there.
//
// A process found not allowed is ended at the next look if it still runs
// then, and is still not allowed: the short helpers a document opener runs
// (grep, sed, xprop...) are gone by then, and a shell that has replaced
// itself with an allowed program meanwhile is let be. With a look every
// 400 ms a program is gone within a second of its start. The error log says
// which programs were ended.
#include "lockdown/UCerrarExes.h"

#include <QHash>
#include <QList>
#include <QTimer>

namespace qv {

class TAppPermitidaList;

class TRestriccionEjecutables {
public:
    static constexpr int kPeriodoMs = 400;

    // cerrarExes supplies the spared list, the initial process set and the
    // forced end; it must outlive this object.
    TRestriccionEjecutables(TAplicacionBase& base, TRestriccionCerrarExes& cerrarExes);

    // Builds the whitelist for the age (TAppPermitida::EjecutablePara; no
    // catalogue allows no application).
    // During a session the watch starts over: what runs now is not judged.
    void Bloquear(const TAppPermitidaList* aplicaciones, int edad);
    // Removes the whitelist; the watch stops.
    void Desbloquear();
    // The session's bounds: the watch runs while a session runs and the
    // whitelist is built.
    void EmpezarSesion();
    void TerminarSesion();

    bool Bloqueado() const { return bloqueado_; }
    bool Vigilando() const { return bloqueado_ && enSesion_; }
    // One look, as the timer takes it (tests and benchmarks call it directly).
    void Revisar();
    // Processes of any user that the looks found new, since the object was made.
    qint64 NuevosVistos() const { return nuevosVistos_; }

    // What the guardian's exec gate needs to judge execs as this watch
    // judges processes: the allowed programs by path (none while the list
    // is off), the interpreters' and spared patterns, and the programs of
    // the session's first start by path.
    struct ReglasGuardian {
        QStringList programas;
        QStringList interpretes;
        QStringList respetados;
        QStringList iniciales;
        bool operator==(const ReglasGuardian&) const = default;
    };
    ReglasGuardian Reglas() const;

    // How a process is judged.
    enum class Veredicto { Prohibido, Permitido, Heredable };
    Veredicto Juzgar(const InfoProceso& proceso) const;

private:
    void empezarVigilancia();
    bool enBin(const QString& ruta) const;

    TAplicacionBase& base_;
    TRestriccionCerrarExes& cerrarExes_;
    QTimer reloj_;
    bool bloqueado_ = false;
    bool enSesion_ = false;
    QList<TEntradaExe> permitidas_;
    QStringList carpetasBin_;  // as written and with links resolved
    QString programa_;         // this program's executable, links resolved
    qint64 pidPropio_ = 0;
    qint64 usuarioPropio_ = -1;
    QList<qint64> conocidos_;  // ids seen at the last look, ascending
    qint64 marca_ = 0;         // the last id the system gave, at the last look
    qint64 nuevosVistos_ = 0;
    // Allowed applications and what they started: their children may run.
    QHash<qint64, quint64> heredables_;
    struct Sospechoso {
        InfoProceso proceso;
        int intentos = 0;
    };
    // Found not allowed; ended at the next look.
    QHash<qint64, Sospechoso> sospechosos_;
};

}  // namespace qv
