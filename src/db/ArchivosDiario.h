#pragma once
#include <QString>
#include <QStringList>

namespace qv {

// The engine's journal and lock files of a database ("-wal", "-shm",
// "-journal"); removing them keeps a stale journal from being replayed onto a
// file that was put in place behind the engine's back.
QStringList ArchivosDiario(const QString& rutaBD);
bool BorrarArchivosDiario(const QString& rutaBD);
// A scratch database (a copy being built) and its journal files: what a
// build cut short leaves behind.
void BorrarBaseTemporal(const QString& rutaBD);

}  // namespace qv
