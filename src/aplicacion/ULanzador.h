#pragma once
// How a start request from the session screens becomes a process: an
// allowed application by its row in the menu, an executable description
// (a quick-access slot), or the shared-folder explorer. Every start goes
// through the lockdown's Ejecutar; nothing is kept about what was started.
#include <QString>

namespace qv {

class Mensajes;
class TAplicacionBase;
class TAppPermitidaList;
class TBDConfiguracion;
class TFicheroIni;
class TFileDatos;
class TRestricciones;

class TLanzador {
public:
    // mensajes may be null (no window to show errors on).
    TLanzador(TRestricciones& restricciones, Mensajes* mensajes);

    // The folder and the file name joined with one separator; empty when
    // either is blank.
    static QString RutaEjecutable(const TFileDatos& ejecutable);
    // A parameter string that the desktop's command-line splitting hands to
    // the program as exactly one argument (quoted only when it must be).
    static QString ArgumentoUnico(const QString& texto);

    // An executable description: nothing for an empty path, the error
    // "El archivo \"%s\" no existe." for a missing file, else started shown.
    void EjecutarArchivo(const TFileDatos& ejecutable);
    // The application whose menu row is clave; nothing when none has it.
    void EjecutarAplicacion(const TAppPermitidaList& lista, int clave);
    // The explorer of the "Bin" folder with the downloads folder as its one
    // argument, after the shared folders were exported to the registry store
    // it reads. The notice "Esta opción no está disponible." when the
    // configuration hides the folders.
    void EjecutarExplorador(TAplicacionBase& base, const TBDConfiguracion& config, const TFicheroIni& ini);

    static QString NombreExplorador();  // "qvexplorador"

private:
    TRestricciones& restricciones_;
    Mensajes* mensajes_;
};

}  // namespace qv
