/*
 * Reads an older enciphered database through TBaseDatos, opened with the older password and the
 * import tables, copying each row of a table into a FilaAnterior by column name.
 */
#include "db/BDAnteriorCifrada.h"

#include "db/Consulta.h"

using namespace Qt::StringLiterals;

namespace qv {

BDAnteriorCifrada::BDAnteriorCifrada(const QString& ruta, const QStringList& tablas)
    : bd_(ruta, BDAnterior::password()) {
    // Set before Conectar, so the open requires these tables instead of today's schema.
    bd_.FijarTablasNecesarias(tablas);
    bd_.Conectar();
}

QList<FilaAnterior> BDAnteriorCifrada::leer(const QString& tabla) {
    QList<FilaAnterior> filas;
    TConsulta q(bd_, u"select * from "_s + tabla);
    const QStringList columnas = q.Columnas();
    while (q.Siguiente()) {
        FilaAnterior f;
        // Column names come from the query once; every row stores a value under each of them.
        for (const QString& c : columnas)
            f.asignar(c, q.Valor(c));
        filas << f;
    }
    return filas;
}

}  // namespace qv
