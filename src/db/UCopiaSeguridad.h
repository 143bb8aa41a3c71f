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
    void HacerCopia();
    void RestaurarCopia();
    virtual bool ExisteCopia();

    QString RutaCopia() const;
    QString RutaOrigen() const;

    QString NombreCopia;
    QString CarpetaCopia;
    QString NombreOrigen;
    QString CarpetaOrigen;

private:
    TAplicacionBase& app_;
};

}  // namespace qv
