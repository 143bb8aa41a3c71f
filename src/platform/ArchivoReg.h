#pragma once
// The text of one registry store file, in the ".reg" export format
// "REGEDIT4": the tree of one root, read and written without touching disk.
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Tesela]
//   "Nombre"="texto con \\ y \""
//   "Clave"=hex(1):41,01,ff        string holding control characters (Latin-1)
//   "Contador"=dword:0000002a
//   "Datos"=hex:00,01,02
//   @="the key's default value"
//
// Plain strings are written between quotes with \\ and \" escapes. A string
// that holds control characters (below 0x20, 0x7F..0x9F) cannot be written
// that way, so its characters go out as hex(1): bytes, one Latin-1 byte per
// character. The rare string that holds both control characters and
// characters beyond Latin-1 goes out as hex(10001): its UTF-8 bytes; that
// type number is ours, not Windows'. Other hex(n) types found in a file are
// kept as they are. The file is UTF-8; a file that is not valid UTF-8 is
// read as Windows-1252, as regedit writes it.
#include "platform/ArbolReg.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qv {

struct ErrorReg {
    int linea = 0;
    QString motivo;
};

// Parses a whole file. nombreRaiz is the root every key must lie under
// ("HKEY_CURRENT_USER"). An empty file is an empty tree.
std::optional<ArbolReg> leerArchivoReg(const QByteArray& contenido, const QString& nombreRaiz,
                                       ErrorReg* error = nullptr);
QByteArray escribirArchivoReg(const ArbolReg& arbol, const QString& nombreRaiz);

}  // namespace qv
