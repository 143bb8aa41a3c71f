#pragma once
// File moves that survive a power cut: a file is replaced only by an atomic
// rename of a complete, flushed file, never by delete-then-rename.
#include <QString>

namespace qv {

// Flushes the file's data to the disk. False when it cannot be opened.
bool SincronizarArchivo(const QString& ruta);
// Renames origen over destino in one step and flushes the folder entry.
// On failure destino is left as it was and false is returned.
bool ReemplazarArchivo(const QString& origen, const QString& destino);
// Flushes the folder's entries: a file created, renamed or removed in it is
// durable only after this.
void SincronizarCarpeta(const QString& carpeta);
// Copies origen to destino through a temporary file beside destino, so that
// destino is at every moment either the old file or the whole new one.
bool CopiarArchivoSeguro(const QString& origen, const QString& destino);
}  // namespace qv
