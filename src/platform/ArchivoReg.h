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
#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace qv {

struct ValorReg {
    enum Tipo : quint32 { Texto = 1, Binario = 3, Entero = 4, TextoUtf8 = 0x10001 };
    QString nombre;        // as first written; "" is the key's default value
    quint32 tipo = Texto;  // Texto and TextoUtf8 use texto, Entero entero, the rest bytes
    QString texto;
    quint32 entero = 0;
    QByteArray bytes;
    bool esTexto() const { return tipo == Texto || tipo == TextoUtf8; }
};

struct ClaveReg {
    QString nombre;                   // path below the root, as first written
    QMap<QString, ValorReg> valores;  // by case-folded name
};

// Keys by case-folded path below the root ("software\\tesela"); the root itself is "".
using ArbolReg = QMap<QString, ClaveReg>;

// "\\Software\\\\Tesela\\" -> "Software\\Tesela": separators at the ends and
// empty parts do not count.
QString normalizarClave(const QString& clave);
QString plegar(const QString& texto);  // the case-insensitive form used as map key

// Adds the key and every missing parent; returns the key.
ClaveReg& asegurarClave(ArbolReg& arbol, const QString& clave);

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
