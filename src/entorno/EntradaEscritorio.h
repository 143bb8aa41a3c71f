#pragma once
// A desktop entry (.desktop file, the Linux desktops' launcher): what the
// application editor takes from one the owner picks instead of a program
// file.
#include <QString>

namespace qv {

struct TEntradaEscritorio {
    // The program file: Exec's first word, looked up in PATH when it is a
    // bare name; empty when the entry is not an application or names none.
    QString programa;
    // Exec's other words, without the field codes (%f, %U...) that a
    // launcher fills in.
    QString parametros;
    // Name, in Spanish when the entry has it.
    QString nombre;
    // Icon as written (a theme name or a path) and the picture file found
    // for it in the icon folders, or empty.
    QString icono;
    QString archivoIcono;

    // Reads the file; an entry that is not an application gives an empty program.
    static TEntradaEscritorio Leer(const QString& ruta);
    static bool EsEntrada(const QString& ruta);
    // The picture file of an icon name, largest first in hicolor, then pixmaps.
    static QString BuscarIcono(const QString& nombre);
};

}  // namespace qv
