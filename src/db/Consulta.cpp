/*
 * Wraps one SQLite prepared statement on a raw connection. The constructor prepares the SQL and
 * records a lower-cased column-name-to-index map. Parametro binds values through enlazar.
 * Siguiente, Ejecutar and Reiniciar step or rewind the statement. The typed readers resolve a
 * column name through indice and read the current row. Each engine failure raises EBDException
 * with the engine's message; prepare and step failures are first passed to NotarFalloMotor.
 */
#include "db/Consulta.h"

#include "db/UBaseDatos.h"

#include "db/AveriasConexion.h"
#include "db/Motor.h"

using namespace Qt::StringLiterals;

namespace qv {

namespace {
QString mensajeMotor(sqlite3* c) { return QString::fromUtf8(sqlite3_errmsg(c)); }
}  // namespace

QString TextoISO(const QDateTime& fecha) { return fecha.toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s); }

QDateTime LeerISO(const QString& texto) {
    QDateTime r = QDateTime::fromString(texto, u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    // Text without the fixed pattern, such as text with no milliseconds or with a zone offset,
    // falls back to Qt's ISO parser. When both fail the result is an invalid QDateTime, which is
    // also what empty text gives.
    if (!r.isValid())
        r = QDateTime::fromString(texto, Qt::ISODateWithMs);
    return r;
}

TConsulta::TConsulta(const TBaseDatos& bd, const QString& sql) : TConsulta(bd.conexion(), sql) {}

TConsulta::TConsulta(sqlite3* conexion, const QString& sql) : conexion_(conexion) {
    // A null connection is refused before any engine call is made with it.
    if (!conexion_)
        throw EBDException(u"La base de datos no está conectada."_s);
    const QByteArray texto = sql.toUtf8();
    // Only the first statement in sql is compiled; with a null tail pointer any text after it is
    // ignored.
    if (const int rc = sqlite3_prepare_v2(conexion_, texto.constData(), int(texto.size()), &sentencia_, nullptr);
        rc != SQLITE_OK) {
        NotarFalloMotor(conexion_, rc);
        const QString m = mensajeMotor(conexion_);
        // The constructor throws, so the destructor never runs; the statement (null after a failed
        // prepare, which finalize accepts) must be finalized here. The message is read before
        // this.
        sqlite3_finalize(sentencia_);
        throw EBDException(m);
    }
    const int n = sqlite3_column_count(sentencia_);
    for (int i = 0; i < n; ++i) {
        const QString nombre = QString::fromUtf8(sqlite3_column_name(sentencia_, i)).toLower();
        // On a duplicate name the first index wins: "select a.ID, b.ID" maps "id" to 0 only.
        if (!columnas_.contains(nombre))
            columnas_.insert(nombre, i);
    }
}

TConsulta::~TConsulta() { sqlite3_finalize(sentencia_); }

void TConsulta::enlazar(int posicion, const QVariant& valor) {
    int rc = SQLITE_OK;
    // Both an invalid QVariant and a typed null bind SQL NULL.
    if (!valor.isValid() || valor.isNull()) {
        rc = sqlite3_bind_null(sentencia_, posicion);
    } else {
        switch (valor.typeId()) {
            case QMetaType::Bool:
                // Yes/No columns keep -1 for true, so an ascending sort puts true first.
                rc = sqlite3_bind_int(sentencia_, posicion, valor.toBool() ? -1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::Long:
            case QMetaType::ULong:
                // Every integer width goes through one 64-bit bind.
                rc = sqlite3_bind_int64(sentencia_, posicion, valor.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(sentencia_, posicion, valor.toDouble());
                break;
            case QMetaType::QDateTime: {
                const QByteArray t = TextoISO(valor.toDateTime()).toUtf8();
                // SQLITE_TRANSIENT makes the engine copy the bytes, because t is destroyed when
                // this block ends.
                rc = sqlite3_bind_text(sentencia_, posicion, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = valor.toString().toUtf8();
                rc = sqlite3_bind_text(sentencia_, posicion, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
        }
    }
    // For example, a position beyond the statement's parameter count fails here and raises.
    if (rc != SQLITE_OK)
        throw EBDException(mensajeMotor(conexion_));
}

TConsulta& TConsulta::Parametro(const QString& nombre, const QVariant& valor) {
    const QByteArray n = (u':' + nombre).toUtf8();
    // Callers pass the name without its colon. Index 0 is the engine's answer for no such
    // parameter.
    const int i = sqlite3_bind_parameter_index(sentencia_, n.constData());
    if (i == 0)
        throw EBDException(u"Parámetro desconocido: "_s + nombre);
    enlazar(i, valor);
    return *this;
}

TConsulta& TConsulta::Parametro(int posicion, const QVariant& valor) {
    enlazar(posicion, valor);
    return *this;
}

bool TConsulta::Siguiente() {
    const int rc = sqlite3_step(sentencia_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    NotarFalloMotor(conexion_, rc);
    // Any result other than a row or done is an error, so a busy or locked database also raises.
    throw EBDException(mensajeMotor(conexion_));
}

void TConsulta::Ejecutar() {
    // Steps to completion, discarding any rows.
    while (Siguiente()) {
    }
}

// The reset keeps earlier bindings, so a parameter not bound again reuses its last value.
void TConsulta::Reiniciar() { sqlite3_reset(sentencia_); }

int TConsulta::indice(const QString& columna) const {
    const auto it = columnas_.constFind(columna.toLower());
    if (it == columnas_.cend())
        throw EBDException(u"Columna desconocida: "_s + columna);
    return *it;
}

bool TConsulta::TieneColumna(const QString& columna) const { return columnas_.contains(columna.toLower()); }

QStringList TConsulta::Columnas() const {
    QStringList r;
    const int n = sqlite3_column_count(sentencia_);
    for (int i = 0; i < n; ++i)
        r << QString::fromUtf8(sqlite3_column_name(sentencia_, i));
    return r;
}

bool TConsulta::EsNulo(const QString& columna) const {
    return sqlite3_column_type(sentencia_, indice(columna)) == SQLITE_NULL;
}

qint64 TConsulta::Entero(const QString& columna) const { return sqlite3_column_int64(sentencia_, indice(columna)); }

// Any nonzero value is true, so the -1 written by enlazar reads back true and NULL reads false.
bool TConsulta::Booleano(const QString& columna) const { return Entero(columna) != 0; }

QString TConsulta::Texto(const QString& columna) const {
    const int i = indice(columna);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(sentencia_, i));
    // The text is fetched before its byte count, and the length is passed explicitly, so the bytes
    // are not cut at a terminating NUL. A NULL column gives a null pointer, and with it an empty
    // QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(sentencia_, i)) : QString();
}

QDateTime TConsulta::FechaHora(const QString& columna) const { return LeerISO(Texto(columna)); }

QVariant TConsulta::Valor(const QString& columna) const {
    const int i = indice(columna);
    switch (sqlite3_column_type(sentencia_, i)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(sentencia_, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(sentencia_, i));
        case SQLITE_NULL:
            return QVariant();
        // A BLOB or any other type falls here and is read as text.
        default:
            return QVariant(Texto(columna));
    }
}

}  // namespace qv
