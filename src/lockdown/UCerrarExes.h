#pragma once
// The process engine: closes the programs left open while the computer is
// locked, closes the file manager's windows, records which processes ran at
// the first customer session and ends what the customers started.
//
// A Linux desktop is not a Windows desktop: the X server, the window
// manager, the panels and the session's daemons are processes of the same
// user as the customer's programs. So a process is never ended when it is
// another user's, this program itself, outside the customer's login
// session (see TAmbitoSesion), a service of the desktop, or on the spared
// list of Config.ini.
#include "base/AmbitoSesion.h"
#include "platform/Procesos.h"
#include "platform/Tipos.h"
#include "platform/Ventanas.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

namespace qv {

class Procesos;
class TAplicacionBase;
class TAppPermitidaList;
class TFicheroIni;
class Ventanas;

// Two executable names match when they are equal, or their file names are
// (the part after the last separator, "/" or "\"), case ignored: a full
// path ending in nautilus and the name NAUTILUS match. Empty names match
// nothing.
bool CoincideNombreExe(const QString& a, const QString& b);
// The file name matches one of Config.ini's patterns ("gvfsd*"), case ignored.
bool CoincidePatron(const QStringList& patrones, const QString& nombre);

// An executable of the catalogue as it is met among the processes: by its
// file name, by the name of the file a link leads to (/usr/bin/firefox is
// often a link to the real program), or, for a script, by the script
// itself (its interpreter is the process's executable).
struct TEntradaExe {
    QString ruta;
    QString canonica;  // the file the links lead to; empty when it does not exist
    static TEntradaExe De(const QString& ruta);
    bool Coincide(const InfoProceso& proceso) const;
    // Either name of the entry matches.
    bool CoincideNombre(const QString& nombre) const;
};

class TCerrarExe {
public:
    // ini may be null: the default lists then hold.
    TCerrarExe(TAplicacionBase& base, const TFicheroIni* ini);
    virtual ~TCerrarExe() = default;

    // Asks the window to close, as its close button would.
    void CerrarVentana(IdVentana ventana);
    // Up to three tries; true when one of them ended the process. A spared
    // process is never tried.
    bool TerminarProceso(const InfoProceso& proceso);
    // Several at once (they share the second each try gives); the ids ended.
    QList<qint64> TerminarProcesos(const QList<InfoProceso>& procesos);
    // Every process of that name in a new snapshot; the result of the last one.
    bool TerminarPorNombre(const QString& nombre);
    // The process that owns the window, as a snapshot would list it.
    std::optional<InfoProceso> ProcesoDeVentana(const InfoVentana& ventana);

    // Never ended: another user's process (or one whose owner is unknown),
    // this program, one outside the customer's login session, a service of
    // the desktop, or one on the spared list; on the real machine, nothing
    // while this program runs as root.
    bool Respetado(const InfoProceso& proceso);
    // Where the process stands towards the customer's login session, by its
    // control group (Desconocido where groups tell nothing).
    Ambito AmbitoDe(const InfoProceso& proceso);
    // A service of the desktop that is the customer's program all the same:
    // a terminal, a shell or interpreter without an installed script, or a
    // program the account could have put where it lies.
    bool ServicioDelCliente(const InfoProceso& proceso) const;
    // The file lies where packages install programs and neither it nor a
    // folder on its path is the user's to change: owned by the user, or
    // writable by the world or by a group (any group but root's may be the
    // user's).
    static bool ProgramaInstalado(const QString& ruta, qint64 usuario);
    // The helper processes of the client's own browser engine (the screen
    // saver's page): Qt's QtWebEngineProcess, which the lockdown spares as
    // it spares the client itself.
    static bool EsAyudanteNavegador(const InfoProceso& proceso);
    // The name is one of the desktop's file managers (Windows' Explorer).
    bool EsGestorArchivos(const QString& nombre) const;
    // Both lists as Config.ini holds them at the moment of the call.
    QStringList ProcesosRespetados() const;
    QStringList GestoresArchivos() const;
    QStringList Interpretes() const;

protected:
    Procesos& procesos() const;
    Ventanas& ventanas() const;
    // Visible top-level windows of their own: no owner, no tool window.
    QList<InfoVentana> ventanasCerrables();

    TAplicacionBase& base_;
    const TFicheroIni* ini_;

private:
    std::optional<TAmbitoSesion> ambito_;
};

class TRestriccionCerrarExes : public TCerrarExe {
public:
    // aplicaciones may be null: an empty catalogue.
    TRestriccionCerrarExes(TAplicacionBase& base, const TAppPermitidaList* aplicaciones, const TFicheroIni* ini);

    // One pass over the windows: while the computer is locked only the
    // client, the file manager (its windows are closed) and a screen saver
    // (a name ending in ".scr") may keep one; every other program ends,
    // all of its processes, not only the window's.
    void CerrarProgramas();
    // Closes every window of the file manager.
    void CerrarVentanasExplorer();
    // First call of the program's life: closes the file manager's windows
    // and records the names of this user's running processes. Later calls
    // do nothing. The set is kept in the program folder for the length of
    // the login session: a client started again in the middle of a session
    // takes the set of the session's first start, not what the customer
    // runs by then.
    void GuardarProcesosIniciales();
    // Where that set is kept, and what names the login session it belongs to.
    QString ArchivoProcesosIniciales() const;
    static QByteArray ClaveSesion();
    // End of a session: every process of an allowed application (the file
    // manager aside), then every process of this user whose name was not
    // running at the first session. Messages are pumped once per process.
    void CerrarProcesosSesion();

    bool ProcesosGuardados() const { return guardados_; }
    // Upper-case executable file names.
    const QSet<QString>& ProcesosIniciales() const { return iniciales_; }
    // The process ran at the first session: a script by its own path (its
    // interpreter's name would admit every script of that language), any
    // other program by its name.
    bool EsInicial(const InfoProceso& proceso) const;
    // The same processes by the file each started from: the executable, or
    // the script an interpreter runs. Those of this login session's first
    // start, read from where they are kept when this program has not made
    // the set itself (it started again in the middle of the login session);
    // empty before the first session.
    QStringList RutasIniciales();

private:
    bool leerGuardados();

    const TAppPermitidaList* aplicaciones_;
    bool guardados_ = false;
    bool buscados_ = false;  // RutasIniciales looked for a kept set once
    QSet<QString> iniciales_;
    QSet<QString> rutasIniciales_;
};

}  // namespace qv
