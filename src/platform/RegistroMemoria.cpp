/*
 * Keeps each root's data in an ArbolReg plus a hijos map from folded parent path to folded child
 * paths in creation order. asegurar records new keys there, borrarClave removes the key and every
 * list under it, and subclaves reads names through hijos so they come back in creation order.
 * Roots are created empty on first use by QMap's operator[].
 */
#include "platform/RegistroMemoria.h"

namespace qv {

namespace {
// E.g. "a\\b\\c" gives "a\\b"; a top-level "a" gives the empty string, the key under which
// top-level children are listed.
QString padreDe(const QString& ruta) {
    const qsizetype sep = ruta.lastIndexOf(u'\\');
    return sep < 0 ? QString() : ruta.left(sep);
}
}  // namespace

void RegistroMemoria::asegurar(Raiz& r, const QString& clave) {
    // SkipEmptyParts drops doubled or trailing separators.
    const QStringList partes = plegar(normalizarClave(clave)).split(u'\\', Qt::SkipEmptyParts);
    QString ruta;
    for (const QString& p : partes) {
        const QString padre = ruta;
        ruta = ruta.isEmpty() ? p : ruta + u'\\' + p;
        // Checked before asegurarClave runs, so only paths not yet in the tree are noted, and a
        // key created twice is listed once.
        if (!r.arbol.contains(ruta))
            r.hijos[padre].append(ruta);
    }
    asegurarClave(r.arbol, clave);
}

bool RegistroMemoria::existeClave(RaizRegistro raiz, const QString& clave) {
    return raices_[raiz].arbol.contains(plegar(normalizarClave(clave)));
}

bool RegistroMemoria::crearClave(RaizRegistro raiz, const QString& clave) {
    asegurar(raices_[raiz], clave);
    return true;
}

bool RegistroMemoria::borrarClave(RaizRegistro raiz, const QString& clave) {
    Raiz& r = raices_[raiz];
    const QString k = plegar(normalizarClave(clave));
    // When borrarRama fails, hijos is left untouched.
    if (!borrarRama(r.arbol, clave))
        return false;
    r.hijos[padreDe(k)].removeAll(k);
    for (auto it = r.hijos.begin(); it != r.hijos.end();)
        it = it.key() == k || it.key().startsWith(k + u'\\') ? r.hijos.erase(it) : std::next(it);
    return true;
}

std::optional<QString> RegistroMemoria::leerTexto(RaizRegistro raiz, const QString& clave, const QString& valor) {
    return comoTexto(buscarValor(raices_[raiz].arbol, clave, valor));
}

std::optional<quint32> RegistroMemoria::leerEntero(RaizRegistro raiz, const QString& clave, const QString& valor) {
    return comoEntero(buscarValor(raices_[raiz].arbol, clave, valor));
}

std::optional<QByteArray> RegistroMemoria::leerBinario(RaizRegistro raiz, const QString& clave, const QString& valor) {
    return comoBinario(buscarValor(raices_[raiz].arbol, clave, valor));
}

bool RegistroMemoria::escribirTexto(RaizRegistro raiz, const QString& clave, const QString& valor,
                                    const QString& dato) {
    asegurar(raices_[raiz], clave);
    escribirValor(raices_[raiz].arbol, clave, valor, ValorReg::deTexto(dato));
    return true;
}

bool RegistroMemoria::escribirEntero(RaizRegistro raiz, const QString& clave, const QString& valor, quint32 dato) {
    asegurar(raices_[raiz], clave);
    escribirValor(raices_[raiz].arbol, clave, valor, ValorReg::deEntero(dato));
    return true;
}

bool RegistroMemoria::escribirBinario(RaizRegistro raiz, const QString& clave, const QString& valor,
                                      const QByteArray& dato) {
    asegurar(raices_[raiz], clave);
    escribirValor(raices_[raiz].arbol, clave, valor, ValorReg::deBinario(dato));
    return true;
}

// Values are not tracked in hijos, so only the tree changes.
bool RegistroMemoria::borrarValor(RaizRegistro raiz, const QString& clave, const QString& valor) {
    return qv::borrarValor(raices_[raiz].arbol, clave, valor);
}

QStringList RegistroMemoria::valores(RaizRegistro raiz, const QString& clave) {
    return nombresValores(raices_[raiz].arbol, clave);
}

QStringList RegistroMemoria::subclaves(RaizRegistro raiz, const QString& clave) {
    const Raiz& r = raices_[raiz];
    QStringList nombres;
    // hijos holds folded paths; the name returned is the last component of the tree's stored name.
    // An unknown key yields an empty list.
    for (const QString& hijo : r.hijos.value(plegar(normalizarClave(clave))))
        nombres << r.arbol.value(hijo).nombre.section(u'\\', -1);
    return nombres;
}

}  // namespace qv
