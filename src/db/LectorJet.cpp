// The Jet reader module: mdbtools behind the functions of ModuloJet.h.
#include "db/ModuloJet.h"

#include <mdbtools.h>
#include <QDateTime>
#include <QFile>

#include <vector>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

MdbHandle* manejador(void* p) { return static_cast<MdbHandle*>(p); }

// A bound column's text as the library gives it, typed by the column's Jet
// type. Jet 4 keeps text as UCS-2, which the library hands over as UTF-8.
QVariant valorColumna(int tipo, const char* texto, int longitud) {
    const QString t = QString::fromUtf8(texto, longitud);
    switch (tipo) {
        case MDB_BOOL:
            return t.trimmed() != u"0"_s && !t.trimmed().isEmpty();
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
            return longitud == 0 ? QVariant() : QVariant(t.toLongLong());
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_MONEY:
        case MDB_NUMERIC:
            return longitud == 0 ? QVariant() : QVariant(t.toDouble());
        case MDB_DATETIME:
            return longitud == 0 ? QVariant() : QVariant(QDateTime::fromString(t, Qt::ISODate));
        default:
            return longitud == 0 ? QVariant() : QVariant(t);
    }
}

bool abrir(const QString& ruta, void** lector, QString* error) {
    // The database password of a Jet file guards Access's own screens only;
    // the pages themselves are not enciphered, so the reader needs none.
    MdbHandle* mdb = mdb_open(QFile::encodeName(ruta).constData(), MDB_NOFLAGS);
    if (mdb) {
        // One date format the reading side parses back.
        mdb_set_date_fmt(mdb, "%Y-%m-%dT%H:%M:%S");
        if (mdb_read_catalog(mdb, MDB_TABLE)) {
            *lector = mdb;
            return true;
        }
        mdb_close(mdb);
    }
    *error = u"No se puede leer la base de datos \"%1\"."_s.arg(ruta);
    return false;
}

void cerrar(void* lector) { mdb_close(manejador(lector)); }

void tablas(void* lector, QStringList* r) {
    MdbHandle* mdb = manejador(lector);
    for (unsigned int i = 0; i < mdb->num_catalog; ++i) {
        const auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && !mdb_is_system_table(const_cast<MdbCatalogEntry*>(e)))
            *r << QString::fromUtf8(e->object_name);
    }
}

bool leer(void* lector, const QString& tabla, QList<FilaJet>* filas, QString* error) {
    MdbHandle* mdb = manejador(lector);
    QByteArray nombre = tabla.toUtf8();
    MdbTableDef* t = mdb_read_table_by_name(mdb, nombre.data(), MDB_TABLE);
    if (!t) {
        *error = u"no such table: "_s + tabla;
        return false;
    }
    if (!mdb_read_columns(t)) {
        mdb_free_tabledef(t);
        *error = u"No se puede leer la tabla "_s + tabla;
        return false;
    }
    mdb_rewind_table(t);
    const size_t tamano = mdb->bind_size;
    std::vector<std::vector<char>> valores(t->num_cols, std::vector<char>(tamano + 1, 0));
    std::vector<int> longitudes(t->num_cols, 0);
    for (unsigned int i = 0; i < t->num_cols; ++i)
        mdb_bind_column(t, int(i) + 1, valores[i].data(), &longitudes[i]);
    while (mdb_fetch_row(t)) {
        FilaJet f;
        f.reserve(t->num_cols);
        for (unsigned int i = 0; i < t->num_cols; ++i) {
            const auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            const int largo = qBound(0, longitudes[i], int(tamano));
            f.append({QString::fromUtf8(c->name), valorColumna(c->col_type, valores[i].data(), largo)});
        }
        filas->append(std::move(f));
    }
    mdb_free_tabledef(t);
    return true;
}

const FuncionesJet kFunciones{abrir, cerrar, tablas, leer};

}  // namespace

}  // namespace qv

extern "C" Q_DECL_EXPORT const qv::FuncionesJet* qv_funciones_jet() { return &qv::kFunciones; }
