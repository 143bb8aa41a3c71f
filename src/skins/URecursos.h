#pragma once
// Resource access for skin packages: read a .res file or the program's own
// built-in resources, extract entries to files, build a .res from files.
#include "skins/ResModule.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace qv {

class TRecursos {
public:
    TRecursos();
    ~TRecursos();

    // Drop any loaded module and read a .res file.
    void CargarRes(const QString& archivo);
    // Drop any loaded module and read the resources of a program file. On
    // this system the resources of a program are those built into the
    // running program; `archivo` must exist, as it names that program.
    void CargarExe(const QString& archivo);

    // Writes each loaded entry (or only the one named `nombre`, compared
    // without regard to case) to `carpeta` + the entry's name in lower case,
    // overwriting. Entry names that are not plain file names are refused
    // with ESkin before anything is written.
    void Extraer(const QString& carpeta);
    void Extraer(const QString& carpeta, const QString& nombre);

    // A new .res at `destino` (replaced when it exists) with one entry per
    // file, in list order, after the empty entry.
    void CrearRes(const QString& destino, const QStringList& archivos);

    // The built-in default skin as a package at `destino` (the installer's
    // "SkinDefault.res"): its pictures first, skin.ini last.
    static void CrearSkinDefault(const QString& destino);

    // The five built-in entries of the default skin, by file name.
    static const QStringList& NombresSkinDefault();

    const TResModule* modulo() const { return modulo_.get(); }

private:
    void Cargar(const QString& archivo, const QString& tipo);
    void ExtraerSi(const QString& carpeta, const std::function<bool(const TEntradaRecurso&)>& elegir);

    std::unique_ptr<TResModule> modulo_;
};

// True for a name that can only ever be a file inside the folder it is
// joined to: no separators, no drive, no "." or "..", no control characters.
bool EsNombreArchivoSimple(const QString& nombre);

}  // namespace qv
