#include "platform/RegistroMemoria.h"

using namespace Qt::StringLiterals;

namespace qv {

namespace {
QStringList partes(const QString& clave) { return clave.split(u'\\', Qt::SkipEmptyParts); }
}  // namespace

QString RegistroMemoria::ruta(RaizRegistro raiz, const QString& clave) {
    QString r = QString::number(static_cast<int>(raiz));
    for (const QString& p : partes(clave))
        r += u'\\' + p.toCaseFolded();
    return r;
}

RegistroMemoria::Clave* RegistroMemoria::buscar(RaizRegistro raiz, const QString& clave) {
    auto it = claves_.find(ruta(raiz, clave));
    return it == claves_.end() ? nullptr : &it.value();
}

RegistroMemoria::Clave& RegistroMemoria::asegurar(RaizRegistro raiz, const QString& clave) {
    QString r = QString::number(static_cast<int>(raiz));
    if (!claves_.contains(r))
        claves_.insert(r, Clave{});
    for (const QString& p : partes(clave)) {
        const QString hijo = r + u'\\' + p.toCaseFolded();
        if (!claves_.contains(hijo)) {
            claves_.insert(hijo, Clave{p, {}, {}});
            hijos_[r].append(hijo);
        }
        r = hijo;
    }
    return claves_[r];
}

bool RegistroMemoria::existeClave(RaizRegistro raiz, const QString& clave) { return buscar(raiz, clave); }

bool RegistroMemoria::crearClave(RaizRegistro raiz, const QString& clave) {
    asegurar(raiz, clave);
    return true;
}

bool RegistroMemoria::borrarClave(RaizRegistro raiz, const QString& clave) {
    const QString r = ruta(raiz, clave);
    if (!claves_.contains(r))
        return false;
    QStringList pendientes{r};
    while (!pendientes.isEmpty()) {
        const QString k = pendientes.takeLast();
        pendientes += hijos_.take(k);
        claves_.remove(k);
    }
    const QString padre = r.left(r.lastIndexOf(u'\\'));
    hijos_[padre].removeAll(r);
    return true;
}

std::optional<QString> RegistroMemoria::leerTexto(RaizRegistro raiz, const QString& clave, const QString& valor) {
    const Clave* c = buscar(raiz, clave);
    if (!c || !c->datos.contains(valor.toCaseFolded()))
        return std::nullopt;
    return c->datos.value(valor.toCaseFolded()).toString();
}

std::optional<quint32> RegistroMemoria::leerEntero(RaizRegistro raiz, const QString& clave, const QString& valor) {
    const Clave* c = buscar(raiz, clave);
    if (!c || !c->datos.contains(valor.toCaseFolded()))
        return std::nullopt;
    bool ok = false;
    const quint32 v = c->datos.value(valor.toCaseFolded()).toUInt(&ok);
    return ok ? std::optional<quint32>(v) : std::nullopt;
}

std::optional<QByteArray> RegistroMemoria::leerBinario(RaizRegistro raiz, const QString& clave, const QString& valor) {
    const Clave* c = buscar(raiz, clave);
    if (!c || !c->datos.contains(valor.toCaseFolded()))
        return std::nullopt;
    return c->datos.value(valor.toCaseFolded()).toByteArray();
}

bool RegistroMemoria::escribir(RaizRegistro raiz, const QString& clave, const QString& valor, const QVariant& dato) {
    Clave& c = asegurar(raiz, clave);
    const QString k = valor.toCaseFolded();
    if (!c.nombres.contains(k))
        c.nombres.insert(k, valor);
    c.datos.insert(k, dato);
    return true;
}

bool RegistroMemoria::escribirTexto(RaizRegistro raiz, const QString& clave, const QString& valor,
                                    const QString& dato) {
    return escribir(raiz, clave, valor, dato);
}

bool RegistroMemoria::escribirEntero(RaizRegistro raiz, const QString& clave, const QString& valor, quint32 dato) {
    return escribir(raiz, clave, valor, dato);
}

bool RegistroMemoria::escribirBinario(RaizRegistro raiz, const QString& clave, const QString& valor,
                                      const QByteArray& dato) {
    return escribir(raiz, clave, valor, dato);
}

bool RegistroMemoria::borrarValor(RaizRegistro raiz, const QString& clave, const QString& valor) {
    Clave* c = buscar(raiz, clave);
    if (!c)
        return false;
    c->nombres.remove(valor.toCaseFolded());
    return c->datos.remove(valor.toCaseFolded()) > 0;
}

QStringList RegistroMemoria::valores(RaizRegistro raiz, const QString& clave) {
    const Clave* c = buscar(raiz, clave);
    return c ? c->nombres.values() : QStringList();
}

QStringList RegistroMemoria::subclaves(RaizRegistro raiz, const QString& clave) {
    QStringList r;
    for (const QString& h : hijos_.value(ruta(raiz, clave)))
        r.append(claves_.value(h).nombre);
    return r;
}

}  // namespace qv
