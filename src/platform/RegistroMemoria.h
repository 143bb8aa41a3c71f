#pragma once
// A registry that lives in memory only: the Linux hardware facts fill one
// with what Linux reports and reads it with the same code that reads the
// Windows registry.
#include "platform/Registro.h"

#include <QMap>
#include <QVariant>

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
    struct Clave {
        QString nombre;                  // last part, as first written
        QMap<QString, QString> nombres;  // folded value name -> as written
        QMap<QString, QVariant> datos;   // folded value name -> data
    };
    static QString ruta(RaizRegistro raiz, const QString& clave);  // folded, "n\\a\\b"
    Clave* buscar(RaizRegistro raiz, const QString& clave);
    Clave& asegurar(RaizRegistro raiz, const QString& clave);
    bool escribir(RaizRegistro raiz, const QString& clave, const QString& valor, const QVariant& dato);

    // In insertion order per parent, so enumeration is stable.
    QMap<QString, Clave> claves_;
    QMap<QString, QStringList> hijos_;  // folded parent path -> folded child paths
};

}  // namespace qv
