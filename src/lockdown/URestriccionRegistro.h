#pragma once
// The policy engine: turns the restriction switches into shell, browser,
// Office and system policy values of the registry and takes them away
// again. It keeps no copy of what a value held before: locking deletes the
// policy keys wholesale and writes its own values, unlocking deletes the
// keys again (or writes a fixed value where a group has one). The
// configuration dialog and the server read these values back, so their
// keys, names and types are fixed.
//
// The registry is the platform's; on Linux it is the file store, so most
// values have no effect beyond it. What has one goes through the browser
// preferences (start page and download folder, see TPreferenciasNavegador).
#include "entorno/UWindowsVersion.h"
#include "platform/Registro.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

class TAppPermitidaList;
class TBDRestriccion;
class TPreferenciasNavegador;
class TUnidades;

class TRestriccionRegistro {
public:
    // unidades maps the hidden drives' letters to this system's disks (for
    // NoDrives); navegador, when given, receives the start page and the
    // download folder. Both must outlive the engine.
    TRestriccionRegistro(Registro& registro, const VersionWindows& version, const TUnidades& unidades,
                         TPreferenciasNavegador* navegador = nullptr);

    // Deletes the policy keys and the values earlier installations left.
    void Reiniciar();
    // Writes every group from the record's switches; always after Reiniciar.
    void Bloquear(const TBDRestriccion& restriccion, const QStringList& carpetasPermitidas, const QString& webInicio,
                  const QString& directorioDescargas);
    // Lifts every group; harmless when nothing is locked.
    void Desbloquear();
    // The shell's whitelist: this program, its three helpers, then the
    // catalogue's executables for the age, numbered from "1" without gaps.
    void BloquearEjecutables(const QString& programa, const TAppPermitidaList* aplicaciones, int edad);
    void DesbloquearEjecutables();
    // The NT family only, as the value exists there only.
    void BloquearAdminTareas();
    // Tells the running programs that settings changed; the store has no
    // listeners, so this reaches what aviso does (nothing by default).
    void AnunciarCambios();
    std::function<void()> aviso;

    // The control-panel applets of the "don't load" list: the *.cpl files of
    // the system folder (none on Linux) and the well-known ones, sorted and
    // without duplicates, letter case ignored.
    static QStringList ArchivosPanelControl(const QString& carpetaSistema = {});
    // The class identifiers of the special icons, in the order they are
    // written; with their switch positions of row 6.
    struct IconoEspecial {
        int posicion;
        const char16_t* clsid;
    };
    static const QList<IconoEspecial>& IconosEspeciales();

    static QString ClavePoliticas();    // "\Software\Microsoft\Windows\CurrentVersion\Policies\"
    static QString ClaveExplorer();     // its "Explorer\" subkey
    static QString ClaveRestrictRun();  // the whitelist's key

private:
    void advanced();
    void ieControlPanel(const TBDRestriccion& r);
    void ieMain(const TBDRestriccion& r, const QString& webInicio, const QString& descargas);
    void ieRestricciones(const TBDRestriccion& r);
    void nameSpace(const TBDRestriccion& r, const QString& clave);
    // Without a record: the unlock's Show := 1.
    void office(const TBDRestriccion* r);
    void panelControl();
    void politicasActiveDesktop(const TBDRestriccion& r);
    void politicasComdlg32(const TBDRestriccion& r);
    void politicasExplorer(const TBDRestriccion& r, const QStringList& carpetas, const QString& descargas);
    void unidadesOcultas(const TBDRestriccion& r, const QStringList& carpetas, const QString& descargas);
    void politicasRed(const TBDRestriccion& r);
    void politicasSistema(const TBDRestriccion& r);
    void varios(const TBDRestriccion& r, const QString& descargas);
    void modoSeguro(bool bloquear);
    // Copies values and subkeys when the source exists and the target does not.
    void moverClave(RaizRegistro raiz, const QString& origen, const QString& destino);
    void copiarClave(RaizRegistro raiz, const QString& origen, const QString& destino);

    Registro& registro_;
    TWindowsVersion version_;
    const TUnidades& unidades_;
    TPreferenciasNavegador* navegador_;
};

}  // namespace qv
