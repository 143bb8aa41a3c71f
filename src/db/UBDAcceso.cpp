/*
 * Turns the columns a subclass lists in AsignarCampos into SQL on its table: each column name goes
 * into the statement and each value is bound by position in the same order. Guardar keeps a
 * single-row table, inserting when it is empty and otherwise rewriting the row with the lowest
 * rowid, both in one transaction.
 */
#include "db/UBDAcceso.h"

#include "db/Consulta.h"
#include "db/UBaseDatos.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace qv {

// A repeated column replaces its value in place, so no column is named twice in the SQL and the
// first assignment fixes its position.
void TFila::Asignar(const QString& columna, const QVariant& valor) {
    for (auto& c : campos_)
        if (c.first == columna) {
            c.second = valor;
            return;
        }
    campos_.append({columna, valor});
}

TBDAcceso::TBDAcceso(TBaseDatos* bd, QString tabla) : bd_(bd), tabla_(std::move(tabla)) {}

TBDAcceso::~TBDAcceso() = default;

// Every statement goes through here, so an accessor built without a database throws on its first
// query.
TBaseDatos& TBDAcceso::bd() const {
    if (!bd_)
        throw EBDException(u"La base de datos no está conectada."_s);
    return *bd_;
}

void TBDAcceso::insertar(const TFila& fila) {
    QStringList columnas, marcas;
    for (const auto& c : fila.Campos()) {
        columnas << c.first;
        marcas << u"?"_s;
    }
    TConsulta q(bd(), u"insert into %1 (%2) values (%3)"_s.arg(tabla_, columnas.join(u", "_s), marcas.join(u", "_s)));
    int i = 1;
    for (const auto& c : fila.Campos())
        q.Parametro(i++, c.second);
    q.Ejecutar();
}

void TBDAcceso::actualizarPrimera(const TFila& fila) {
    QStringList asignaciones;
    for (const auto& c : fila.Campos())
        asignaciones << c.first + u" = ?"_s;
    // "The first row" of a table opened whole is the one stored first.
    TConsulta q(
        bd(), u"update %1 set %2 where rowid = (select min(rowid) from %1)"_s.arg(tabla_, asignaciones.join(u", "_s)));
    int i = 1;
    for (const auto& c : fila.Campos())
        q.Parametro(i++, c.second);
    q.Ejecutar();
}

void TBDAcceso::Guardar() {
    TFila fila;
    AsignarCampos(fila);
    if (fila.Campos().isEmpty())
        return;
    TTransaccion t(bd());
    // The emptiness check and the write share the transaction.
    if (EstaVacia())
        insertar(fila);
    else
        actualizarPrimera(fila);
    t.Confirmar();
}

void TBDAcceso::Modificar() {
    TFila fila;
    AsignarCampos(fila);
    if (!fila.Campos().isEmpty())
        actualizarPrimera(fila);
}

void TBDAcceso::Insertar() {
    TFila fila;
    AsignarCampos(fila);
    insertar(fila);
}

void TBDAcceso::EjecutarSQL(const QString& sql) { TConsulta(bd(), sql).Ejecutar(); }

int TBDAcceso::SiguienteID() {
    TConsulta q(bd(), u"select MAX(ID) as Siguiente from "_s + tabla_);
    q.Siguiente();
    return int(q.Entero(u"Siguiente"_s)) + 1;
}

bool TBDAcceso::EstaVacia() {
    TConsulta q(bd(), u"select 1 from %1 limit 1"_s.arg(tabla_));
    return !q.Siguiente();
}

}  // namespace qv
