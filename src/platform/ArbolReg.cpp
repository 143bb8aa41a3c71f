/*
 * Builds and queries the in-memory registry tree. Every lookup folds the key path and the value
 * name, while each record stores the spelling it was first written with. Key paths are normalized
 * before folding, so separators at the ends and doubled separators never create distinct keys.
 */
#include "platform/ArbolReg.h"

namespace qv {

ValorReg ValorReg::deTexto(const QString& texto) {
    ValorReg v;
    v.tipo = Texto;
    v.texto = texto;
    return v;
}

ValorReg ValorReg::deEntero(quint32 entero) {
    ValorReg v;
    v.tipo = Entero;
    v.entero = entero;
    return v;
}

ValorReg ValorReg::deBinario(const QByteArray& bytes) {
    ValorReg v;
    v.tipo = Binario;
    v.bytes = bytes;
    return v;
}

QString normalizarClave(const QString& clave) { return clave.split(u'\\', Qt::SkipEmptyParts).join(u'\\'); }

QString plegar(const QString& texto) { return texto.toCaseFolded(); }

ClaveReg& asegurarClave(ArbolReg& arbol, const QString& clave) {
    const QString limpia = normalizarClave(clave);
    qsizetype desde = 0;
    // Each pass takes the prefix up to the next separator: "A\B\C" ensures "a", "a\b" and "a\b\c"
    // in turn, so every parent exists. An empty path yields the root key "".
    while (true) {
        const qsizetype sep = limpia.indexOf(u'\\', desde);
        const QString parte = sep < 0 ? limpia : limpia.left(sep);
        auto it = arbol.find(plegar(parte));
        if (it == arbol.end())
            it = arbol.insert(plegar(parte), ClaveReg{parte, {}});
        if (sep < 0)
            return it.value();
        desde = sep + 1;
    }
}

bool borrarRama(ArbolReg& arbol, const QString& clave) {
    const QString k = plegar(normalizarClave(clave));
    // The root cannot be removed through this call.
    if (k.isEmpty())
        return false;
    const QString hijos = k + u'\\';
    bool habia = false;
    // Keys that start with k follow lowerBound(k) in order, but "softwarex" is not under
    // "software". Only k itself and keys that start with k plus a separator are removed.
    for (auto it = arbol.lowerBound(k); it != arbol.end() && it.key().startsWith(k);) {
        if (it.key() == k || it.key().startsWith(hijos)) {
            it = arbol.erase(it);
            habia = true;
        } else {
            ++it;
        }
    }
    return habia;
}

const ValorReg* buscarValor(const ArbolReg& arbol, const QString& clave, const QString& valor) {
    auto k = arbol.constFind(plegar(normalizarClave(clave)));
    if (k == arbol.constEnd())
        return nullptr;
    auto v = k->valores.constFind(plegar(valor));
    return v == k->valores.constEnd() ? nullptr : &v.value();
}

void escribirValor(ArbolReg& arbol, const QString& clave, const QString& valor, ValorReg dato) {
    auto& valores = asegurarClave(arbol, clave).valores;
    auto it = valores.constFind(plegar(valor));
    // An existing value keeps its name, so writing "Nombre" over "nombre" changes the data but not
    // the spelling.
    dato.nombre = it == valores.constEnd() ? valor : it->nombre;
    valores.insert(plegar(valor), std::move(dato));
}

bool borrarValor(ArbolReg& arbol, const QString& clave, const QString& valor) {
    auto it = arbol.find(plegar(normalizarClave(clave)));
    return it != arbol.end() && it->valores.remove(plegar(valor)) > 0;
}

std::optional<QString> comoTexto(const ValorReg* valor) {
    if (!valor || !valor->esTexto())
        return std::nullopt;
    return valor->texto;
}

std::optional<quint32> comoEntero(const ValorReg* valor) {
    if (!valor || valor->tipo != ValorReg::Entero)
        return std::nullopt;
    return valor->entero;
}

std::optional<QByteArray> comoBinario(const ValorReg* valor) {
    // Binary covers Binario and any other hex(n) type that is neither text nor Entero.
    if (!valor || valor->esTexto() || valor->tipo == ValorReg::Entero)
        return std::nullopt;
    return valor->bytes;
}

QStringList nombresValores(const ArbolReg& arbol, const QString& clave) {
    auto k = arbol.constFind(plegar(normalizarClave(clave)));
    QStringList r;
    if (k != arbol.constEnd())
        for (const ValorReg& v : k->valores)
            r << v.nombre;
    return r;
}

QStringList nombresSubclaves(const ArbolReg& arbol, const QString& clave) {
    const QString k = plegar(normalizarClave(clave));
    const QString prefijo = k.isEmpty() ? QString() : k + u'\\';
    QStringList r;
    // For the root the prefix is empty and every key matches. Only a key that is exactly one path
    // part deeper, with no further separator, counts as a direct child, and its name is the last
    // part of its stored spelling.
    for (auto it = arbol.lowerBound(prefijo); it != arbol.constEnd() && it.key().startsWith(prefijo); ++it) {
        const QString resto = it.key().mid(prefijo.size());
        if (!resto.isEmpty() && !resto.contains(u'\\'))
            r << it->nombre.section(u'\\', -1);
    }
    return r;
}

}  // namespace qv
