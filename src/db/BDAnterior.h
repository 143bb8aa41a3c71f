#pragma once
// An older installation's database, read once by the first-run wizard to
// bring its configuration and program list over. Two kinds exist: an older
// client on Linux (the same enciphered engine as today's database) and a
// cafe moving from Windows, whose database is a Jet (Access) file. Both are
// read the same way: whole tables, rows of named columns.
#include "db/UBaseDatos.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace qv {

// One row of an older table. Column names ignore case, as both engines do.
// Reading a column the row lacks raises EBDException ("no such column: X"):
// an older database without a column the import needs fails, never imports
// a silent zero.
class FilaAnterior {
public:
    void asignar(const QString& columna, const QVariant& valor) { valores_.insert(columna.toLower(), valor); }
    bool tiene(const QString& columna) const { return valores_.contains(columna.toLower()); }
    QVariant valor(const QString& columna) const;
    QString texto(const QString& columna) const;
    qint64 entero(const QString& columna) const;
    // Yes/No columns: -1/0 in the enciphered file, true/false from Jet; any
    // non-zero number is true.
    bool booleano(const QString& columna) const;

private:
    QHash<QString, QVariant> valores_;
};

class BDAnterior {
public:
    // The older database's file name, inside the older installation's folder.
    static QString nombreArchivo() { return QStringLiteral("Zovarovezi"); }
    static QString password() { return QStringLiteral("lumbiNa27"); }
    // The tables the import reads.
    static QStringList tablasImportacion() { return {QStringLiteral("Juegos"), QStringLiteral("Terminal")}; }

    virtual ~BDAnterior() = default;
    // Every row of the table, as "select * from" it gives them. Raises
    // EBDException, a missing table included.
    virtual QList<FilaAnterior> leer(const QString& tabla) = 0;
    // The rows were written on Windows: their paths are Windows paths.
    virtual bool rutasWindows() const = 0;
};

// The file begins as a Jet (Access) database does.
bool esArchivoJet(const QString& ruta);

// Opens the older database of the folder (its file nombreArchivo()), of
// whichever kind it is, requiring the tables of the import. Raises
// EBDException when the file is missing, unreadable or lacks a table.
std::unique_ptr<BDAnterior> abrirBDAnterior(const QString& carpeta);

}  // namespace qv
