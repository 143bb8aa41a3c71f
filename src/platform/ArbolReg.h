#pragma once
// One root of a registry held in memory: keys by case-folded path, values by
// case-folded name, every name keeping the spelling it was first written
// with. The registry files and the in-memory registry both keep their data
// in this tree and change it through the operations below.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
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

    static ValorReg deTexto(const QString& texto);
    static ValorReg deEntero(quint32 entero);
    static ValorReg deBinario(const QByteArray& bytes);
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
// Removes the key and everything below it; false when it was not there.
bool borrarRama(ArbolReg& arbol, const QString& clave);

const ValorReg* buscarValor(const ArbolReg& arbol, const QString& clave, const QString& valor);
// Creates the key when needed; a value that exists keeps its first spelling.
void escribirValor(ArbolReg& arbol, const QString& clave, const QString& valor, ValorReg dato);
bool borrarValor(ArbolReg& arbol, const QString& clave, const QString& valor);

// A value read as the type asked for: a value of another type is absent.
std::optional<QString> comoTexto(const ValorReg* valor);
std::optional<quint32> comoEntero(const ValorReg* valor);
std::optional<QByteArray> comoBinario(const ValorReg* valor);

QStringList nombresValores(const ArbolReg& arbol, const QString& clave);
// The names of the key's direct children, in case-folded order.
QStringList nombresSubclaves(const ArbolReg& arbol, const QString& clave);

}  // namespace qv
