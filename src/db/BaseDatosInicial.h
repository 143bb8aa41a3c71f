#pragma once
// The database a new installation starts with: every table, the one
// configuration row, the seven restriction rows, the advertising row and the
// version rows up to the program's. The client never creates it; qvinstalar
// does, through this.
#include <QDateTime>
#include <QString>

namespace qv {

struct OpcionesBaseDatosInicial {
    qint32 codigo = 0;                            // terminal number (Configuracion.Codigo)
    qint32 puerto = 130;                          // PuertoComunicacion
    QString password;                             // administrator password; empty: set by the wizard
    QString directorioDescargas;                  // DirectorioDescargas; empty: set by the wizard
    QString skin;                                 // skin file name in "Skins"; empty: none
    QString clave = QStringLiteral("trezmal41");  // database password
    bool familia95 = false;                       // restriction profile of the 95 family
    bool sobrescribir = false;                    // replace an existing file
    QDateTime ahora;                              // FechaActualizacion of the version rows; invalid: now
};

// The terminal still needs the first-run wizard unless it was given a usable
// password (4 characters or more) and a downloads folder.
bool NecesitaConfigurar(const OpcionesBaseDatosInicial& opciones);

// Creates the file (owner read/write only) through a temporary file and an
// atomic rename. Raises EBDException when the file already exists and
// sobrescribir is false, or with the engine's message.
void CrearBaseDatosInicial(const QString& ruta, const OpcionesBaseDatosInicial& opciones);

}  // namespace qv
