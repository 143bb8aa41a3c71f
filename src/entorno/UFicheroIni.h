#pragma once
// The ini-file classes: a named file, a file with a read-only switch, an
// ini file read and written through an in-memory copy, and Config.ini.
#include "base/IniMemoria.h"
#include "platform/Archivos.h"
#include "platform/Registro.h"

#include <QString>
#include <QStringList>

namespace qv {

class TFicheroBase {
public:
    explicit TFicheroBase(QString nombreFichero = {});
    virtual ~TFicheroBase() = default;

    virtual void Guardar() = 0;
    virtual void GuardarComo(const QString& nombreFichero) = 0;
    virtual void Cargar() = 0;

    const QString& NombreFichero() const { return nombreFichero_; }
    void SetNombreFichero(const QString& nombreFichero) { nombreFichero_ = nombreFichero; }
    // The file name without its folder.
    QString GetNombre() const;
    // The section names of the file on disk, in file order.
    QStringList LeerSecciones() const;

private:
    QString nombreFichero_;
};

class TFichero : public TFicheroBase {
public:
    TFichero(Archivos& archivos, QString nombreFichero = {});

    void Guardar() override {}
    void GuardarComo(const QString&) override {}
    void Cargar() override {}

    // Both raise "Debe antes asignar un nombre al fichero." without a file name.
    void SetSoloLectura();
    // True when the attribute was set (and is now cleared).
    bool QuitarSoloLectura();

private:
    void exigirNombre() const;
    Archivos& archivos_;
};

class TFicheroIniBase : public TFicheroBase {
public:
    using TFicheroBase::TFicheroBase;

    // Loads the file as it is on disk, lets Escribir change it and writes it
    // back atomically; raises EError when it cannot be written.
    void Guardar() override;
    void GuardarComo(const QString& nombreFichero) override;
    // A missing or unreadable file reads as an empty one.
    void Cargar() override;

    virtual void Escribir(TIniMemoria& ini) = 0;
    virtual void Leer(const TIniMemoria& ini) = 0;
};

// Config.ini in the program folder.
class TFicheroIni : public TFicheroIniBase {
public:
    enum TProteccion { prDesktop = 1, prFavorites = 2, prStartMenu = 4, prQuickLaunch = 8 };

    // rutaBDPorDefecto: the program folder joined with "QVTerminales".
    TFicheroIni(QString rutaBDPorDefecto, QString nombreFichero);
    // The program folder's "Config.ini", which the client and its windows read.
    static QString RutaEn(const QString& carpetaPrograma);

    void Escribir(TIniMemoria& ini) override;
    void Leer(const TIniMemoria& ini) override;

    // The shared-folder list for the explorer, under the settings key of the
    // current user: "CarpetasCount" and the values "0", "1"... of "Carpetas".
    // Values of an earlier, longer list stay. False when a write failed.
    bool ExportarCarpetas(Registro& registro) const;

    // Defaults of the two lists; a list equal to its default is not written,
    // so an installation follows the defaults of later versions.
    static QStringList ProcesosRespetadosPorDefecto();
    static QStringList GestoresArchivosPorDefecto();
    static QStringList InterpretesPorDefecto();

    const QString& RutaBDPorDefecto() const { return rutaBDPorDefecto_; }
    bool Protege(TProteccion p) const { return (Protecciones & p) != 0; }
    void SetProtege(TProteccion p, bool activa);

    // [GuardarIconos]
    bool Copiados = false;
    bool Pegados = false;
    // [Configuracion]
    bool ApagarEquipo = false;
    QString BDRuta;
    bool CerrarVentanasExplorer = false;
    bool MinimizarAlInicio = false;
    bool MostrarListaProgramas = true;
    bool PreguntarRestaurar = false;
    int Protecciones = 0;  // TProteccion bits
    // Processes the lockdown never ends, whoever started them: the X
    // server, window managers, panels and desktops, the session's daemons.
    // Executable file names, "*" and "?" as wildcards, case ignored;
    // "ProcesosRespetados", names separated by ";".
    QStringList ProcesosRespetados;
    // The desktop's file managers, which stand for Windows' Explorer: their
    // windows are closed, never their processes ("GestoresArchivos").
    QStringList GestoresArchivos;
    // Programs that run whatever they are given (script interpreters,
    // shells, browsers): allowed in the catalogue, they run only as the
    // menu starts them or as an allowed program does ("Interpretes", same
    // form as the spared list).
    QStringList Interpretes;
    // [Configuracion-Carpetas], counted by "CarpetasPermitidas"
    QStringList Carpetas;

private:
    void valoresPorDefecto();
    QString rutaBDPorDefecto_;
};

}  // namespace qv
