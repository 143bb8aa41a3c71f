#pragma once
// One file copy of the database beside it ("Copia " + its name), and the
// restore of that copy when the database cannot be opened.
#include <QString>

namespace qv {

class TAplicacionBase;

class TCopiaSeguridad {
public:
    explicit TCopiaSeguridad(TAplicacionBase& app);
    // One for the database at rutaBD (AsignarBaseDatos done).
    static TCopiaSeguridad ParaBaseDatos(TAplicacionBase& app, const QString& rutaBD);
    virtual ~TCopiaSeguridad();

    // Fills the four names from the database path: the copy goes in the
    // database's own folder.
    void AsignarBaseDatos(const QString& rutaBD);

    // The database connection must be closed around both operations.
    // Copy failures leave a line in the error log and never raise; a backup
    // folder that cannot be created raises "El directorio \"%s\" no existe.".
    // The copy is taken through the engine (CopiarBaseDatos), so it holds
    // what is still only in the write-ahead log, and a damaged database
    // never replaces the last good copy.
    void HacerCopia();
    // Puts the copy in place only once a whole, sound copy of it lies beside
    // the database; until then the database and its journal files are left
    // as they are.
    void RestaurarCopia();
    virtual bool ExisteCopia();

    QString RutaCopia() const;
    QString RutaOrigen() const;

    QString NombreCopia;
    QString CarpetaCopia;
    QString NombreOrigen;
    QString CarpetaOrigen;
    // Key of the database and of its copy: the main database's.
    QString Password;

private:
    TAplicacionBase& app_;
};

}  // namespace qv
