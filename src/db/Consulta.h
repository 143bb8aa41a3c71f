#pragma once
// One short-lived prepared statement on the shared connection, with named
// parameters (":Nombre") and columns read by name. Every accessor opens its
// statements through this and frees them before returning.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

class TBaseDatos;

class TConsulta {
public:
    // Prepares the statement; an engine error raises EBDException with the
    // engine's message.
    TConsulta(const TBaseDatos& bd, const QString& sql);
    TConsulta(sqlite3* conexion, const QString& sql);
    ~TConsulta();
    TConsulta(const TConsulta&) = delete;
    TConsulta& operator=(const TConsulta&) = delete;

    // Binds ":nombre". Booleans are stored as -1/0 and date-times as
    // ISO-8601 text; a null QVariant binds NULL. An unknown name raises.
    TConsulta& Parametro(const QString& nombre, const QVariant& valor);
    // Binds by position (1-based), same conversions.
    TConsulta& Parametro(int posicion, const QVariant& valor);

    // Steps once: true while a row is available.
    bool Siguiente();
    // Runs a statement that returns no rows (or ignores them).
    void Ejecutar();
    // Rewinds the statement so it can run again with new parameters.
    void Reiniciar();

    // Columns of the current row, by name (case-insensitive as the engine's
    // names are). NULL reads as 0, false, empty text or an invalid date.
    bool EsNulo(const QString& columna) const;
    qint64 Entero(const QString& columna) const;
    bool Booleano(const QString& columna) const;
    QString Texto(const QString& columna) const;
    QDateTime FechaHora(const QString& columna) const;
    QVariant Valor(const QString& columna) const;
    bool TieneColumna(const QString& columna) const;
    QStringList Columnas() const;

private:
    int indice(const QString& columna) const;
    void enlazar(int posicion, const QVariant& valor);

    sqlite3* conexion_;
    sqlite3_stmt* sentencia_ = nullptr;
    QHash<QString, int> columnas_;
};

// Date-times are stored as ISO-8601 text with milliseconds, one format for
// every column and parameter so that text comparison orders them in time.
QString TextoISO(const QDateTime& fecha);
QDateTime LeerISO(const QString& texto);

}  // namespace qv
