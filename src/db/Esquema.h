#pragma once
// The tables of the terminal's database, as the installer creates them.
// Jet's types map to INTEGER and TEXT; Yes/No columns hold -1/0 and
// date-times ISO-8601 text. Every ID is given by the program (largest plus
// one); as the table's integer primary key it also makes that lookup and the
// log's pruning by ID range cheap.
#include <QStringList>

namespace qv {

// conAccesosDirectos false gives the catalogue as it was before version
// 4.5.2 added the shortcut columns (for the upgrade of older databases).
QStringList SentenciasEsquema(bool conAccesosDirectos = true);
// The names of those tables: a database without any of them is not one the
// program can run on.
QStringList TablasEsquema();

}  // namespace qv
