#pragma once
// Connections on which the engine met a damaged or unreadable file during
// the run. A run that met one does not record a clean close, so the next
// open checks the whole file even though the program ended normally.
struct sqlite3;

namespace qv {

// Notes the connection when codigo (an engine result) is such a fault: a
// damaged page, a file that is not a database, an I/O error.
void NotarFalloMotor(sqlite3* conexion, int codigo);
// Whether a fault was noted on the connection; forgets it. Called when the
// handle is opened and when it is closed, as the engine may reuse the address.
bool RetirarAveria(sqlite3* conexion);

}  // namespace qv
