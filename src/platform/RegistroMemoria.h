#pragma once
// A registry that lives in memory only: the Linux hardware facts fill one
// with what Linux reports and reads it with the same code that reads the
// Windows registry. The data sit in the same trees as the registry files';
// subkeys are listed in the order they were created, as the hardware
// inventory lists devices in the order Linux reported them.
#include "platform/ArbolReg.h"
#include "platform/Registro.h"

#include <QMap>

namespace qv {

class RegistroMemoria : public Registro {
public:
    bool existeClave(RaizRegistro raiz, const QString& clave) override;
    bool crearClave(RaizRegistro raiz, const QString& clave) override;
    bool borrarClave(RaizRegistro raiz, const QString& clave) override;
    std::optional<QString> leerTexto(RaizRegistro raiz, const QString& clave, const QString& valor) override;
    std::optional<quint32> leerEntero(RaizRegistro raiz, const QString& clave, const QString& valor) override;
    std::optional<QByteArray> leerBinario(RaizRegistro raiz, const QString& clave, const QString& valor) override;
    bool escribirTexto(RaizRegistro raiz, const QString& clave, const QString& valor, const QString& dato) override;
    bool escribirEntero(RaizRegistro raiz, const QString& clave, const QString& valor, quint32 dato) override;
    bool escribirBinario(RaizRegistro raiz, const QString& clave, const QString& valor,
                         const QByteArray& dato) override;
    bool borrarValor(RaizRegistro raiz, const QString& clave, const QString& valor) override;
    QStringList valores(RaizRegistro raiz, const QString& clave) override;
    QStringList subclaves(RaizRegistro raiz, const QString& clave) override;

private:
    struct Raiz {
        ArbolReg arbol;
        QMap<QString, QStringList> hijos;  // folded parent path -> folded child paths, oldest first
    };
    // Creates the key and its missing parents, noting each new one under its parent.
    void asegurar(Raiz& r, const QString& clave);

    QMap<RaizRegistro, Raiz> raices_;
};

}  // namespace qv
