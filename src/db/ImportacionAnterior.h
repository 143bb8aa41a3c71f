#pragma once
// Brings an older installation's program list and configuration over to
// this terminal: table Juegos becomes the catalogue, the first row of table
// Terminal the live configuration. Windows paths in the rows are mapped to
// this PC's folders.
#include "db/BDAnterior.h"
#include "db/MapaRutas.h"

#include <QStringList>
#include <functional>

namespace qv {

class TAplicacionBase;
class TBDConfiguracion;

// An older program path split into executable and parameters: after the
// last "\", the first ".exe" ends the executable and one separating
// character later the parameters begin. Without a lower-case ".exe" one in
// any case is taken; without any, the executable ends at the first blank
// after the last separator ("\" or "/"), so a program without extension
// (or a Linux path) keeps its executable whole.
struct RutaAnterior {
    QString ejecutable;
    QString parametros;
};
RutaAnterior dividirRutaAnterior(const QString& ruta);

class ImportacionAnterior {
public:
    ImportacionAnterior(BDAnterior& anterior, TAplicacionBase& base, MapaRutas mapa);

    // The map for an older database found in carpetaAnterior on this PC:
    // the older installation's own folder (as its rows name it, "C:\Zovarovezi"
    // unless carpetaWindows names another) leads there, and the drive of that
    // folder to the root of the drive that holds this program.
    static MapaRutas mapaPorDefecto(const TAplicacionBase& base, const QString& carpetaAnterior,
                                    const QString& carpetaWindows = QString());

    // Replaces the catalogue with the older programs (the current rows are
    // deleted first when borrarActuales). Every older row is read and mapped
    // before anything is written, and the writing is one transaction: a
    // failure raises and leaves the catalogue as it was. A program whose
    // executable does not exist on this PC is imported hidden; their names
    // are returned. Pictures that exist are moved into the program folder
    // once the rows are in.
    QStringList importarProgramas(TBaseDatos& bd, bool borrarActuales);

    // Sets the live configuration from the older terminal row. Every column
    // is read before any value is set: a missing one raises and changes
    // nothing. The password is held without writing its registry copy; the
    // caller writes that once the record is saved.
    void importarConfiguracion(TBDConfiguracion& config) { leerConfiguracion()(config); }
    // The reading half alone: raises as above, else returns the step that
    // sets the values read. Read before the programs are written, a bad
    // terminal row stops the whole import with nothing changed.
    std::function<void(TBDConfiguracion&)> leerConfiguracion();

private:
    BDAnterior& anterior_;
    TAplicacionBase& base_;
    MapaRutas mapa_;
};

}  // namespace qv
