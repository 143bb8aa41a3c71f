#pragma once
// The one connection to the terminal's local database: a single SQLite file
// enciphered with SQLCipher and keyed with the database password.
#include "base/Excepciones.h"
#include "db/Esquema.h"

#include <QDateTime>
#include <QString>
#include <functional>

struct sqlite3;

namespace qv {

// The database cannot be opened (or an engine error reached an accessor);
// carries the engine's own message.
class EBDException : public EError {
public:
    using EError::EError;
};

class TBaseDatos {
public:
    // Password of the main database.
    static QString PasswordPrincipal() { return QStringLiteral("trezmal41"); }
    // Name of the compaction's temporary file, beside the database.
    static QString NombreTemporal() { return QStringLiteral("TmpBD.mdb"); }

    TBaseDatos(QString rutaArchivo, QString password);
    virtual ~TBaseDatos();
    TBaseDatos(const TBaseDatos&) = delete;
    TBaseDatos& operator=(const TBaseDatos&) = delete;

    // Compacts the file when it has free pages, opens it and checks it: its
    // tables always, every page (ComprobarBaseDatos) unless the last run
    // closed it cleanly, met no fault of the file, and no compaction failed
    // on it. Does nothing when
    // already open. Raises EBDException, and stays closed:
    // "La base de datos que está en \"%s\" no existe." for a missing file,
    // the engine's message for any other failure, a damaged file or a
    // missing table included.
    virtual void Conectar();
    // Closes the file; a clean close with no fault met in the run leaves the
    // marker (TMarcaCierre) that spares the next open its reading of every page.
    void Desconectar();
    bool Conectado() const { return conectado_; }
    const QString& RutaArchivo() const { return rutaArchivo_; }
    const QString& Ruta() const { return rutaArchivo_; }
    const QString& Password() const { return password_; }

    // Rewrites the whole file into TmpBD.mdb and renames that over the
    // database. False (and the database untouched) on any failure, and for
    // a file that lacks a table of the program: an empty or foreign file is
    // left as it is for the check to reject, not rebuilt into a clean one.
    bool Compactar();

    // The tables the check at the open asks for; the schema's by default.
    // An older installation's database, read once by the import, has tables
    // of its own, so its opener names them instead.
    const QStringList& TablasNecesarias() const { return tablas_; }
    void FijarTablasNecesarias(QStringList tablas) { tablas_ = std::move(tablas); }

    // How many opens of this object read every page; lets the tests see
    // which opens did.
    int ComprobacionesCompletas() const { return comprobacionesCompletas_; }

    // The open engine handle; nullptr while disconnected.
    sqlite3* conexion() const { return conexion_; }

    // Called once the compacted copy is complete and flushed, just before it
    // is renamed over the database; tests use it to stop there.
    std::function<void(const QString& temporal)> alCompactar;

private:
    QString temporalCompactacion() const;
    // Compactar on a handle already open on the file, with leave to create
    // files; closes it.
    bool compactar(sqlite3* origen);

    QString rutaArchivo_;
    QString password_;
    QStringList tablas_ = TablasEsquema();
    sqlite3* conexion_ = nullptr;
    bool conectado_ = false;
    int comprobacionesCompletas_ = 0;
};

// Opens an engine handle on an existing file with the key and checks that
// the key opens it. Raises EBDException with the engine's message.
sqlite3* AbrirConClave(const QString& ruta, const QString& password, bool crear = false);

// Raises EBDException unless the open handle holds a sound database (every
// page readable and deciphered, every b-tree well formed) with at least one
// table and each of tablas; the message is the engine's report.
void ComprobarBaseDatos(sqlite3* conexion, const QStringList& tablas = TablasEsquema());
// The same for a file, opened with the key and closed again.
void ComprobarArchivoBaseDatos(const QString& ruta, const QString& password,
                               const QStringList& tablas = TablasEsquema());

// Writes a copy of the database at origen to destino, keyed with the same
// password, through the engine: one consistent snapshot, whatever is still
// only in the write-ahead log included, even while another connection
// writes. A damaged database or one that lacks a table is not copied. The
// copy is built in a temporary file beside destino and renamed over it, so
// destino is always either the previous copy or the whole new one.
// Raises EBDException.
void CopiarBaseDatos(const QString& origen, const QString& password, const QString& destino);

// Several statements as one: either all of them reach the file or none.
// Nests (savepoints); rolls back unless Confirmar was called.
class TTransaccion {
public:
    explicit TTransaccion(const TBaseDatos& bd);
    explicit TTransaccion(sqlite3* conexion);
    ~TTransaccion();
    TTransaccion(const TTransaccion&) = delete;
    TTransaccion& operator=(const TTransaccion&) = delete;
    void Confirmar();

private:
    sqlite3* conexion_;
    bool abierta_ = true;
};

// Runs one or more statements that return no rows; raises EBDException.
void EjecutarSQL(sqlite3* conexion, const QString& sql);

}  // namespace qv
