#pragma once
#include "platform/Tipos.h"

#include <QStringList>
#include <optional>

namespace qv {

// The Windows registry as the programs use it. Keys are paths with
// backslashes ("\Software\Tesela\..."), leading and trailing backslashes and
// letter case are not significant. String values may hold any character
// 0..255 (the enciphered password does); the store keeps them exactly.
class Registro {
public:
    virtual ~Registro() = default;

    virtual bool existeClave(RaizRegistro raiz, const QString& clave) = 0;
    // Creates the key and its parents. False when the store may not be written
    // (no permission), which is how the administrator check is answered.
    virtual bool crearClave(RaizRegistro raiz, const QString& clave) = 0;
    // Deletes the key with its values and subkeys.
    virtual bool borrarClave(RaizRegistro raiz, const QString& clave) = 0;

    virtual std::optional<QString> leerTexto(RaizRegistro raiz, const QString& clave, const QString& valor) = 0;
    virtual std::optional<quint32> leerEntero(RaizRegistro raiz, const QString& clave, const QString& valor) = 0;
    virtual std::optional<QByteArray> leerBinario(RaizRegistro raiz, const QString& clave, const QString& valor) = 0;

    // Writing creates the key when missing.
    virtual bool escribirTexto(RaizRegistro raiz, const QString& clave, const QString& valor, const QString& dato) = 0;
    virtual bool escribirEntero(RaizRegistro raiz, const QString& clave, const QString& valor, quint32 dato) = 0;
    virtual bool escribirBinario(RaizRegistro raiz, const QString& clave, const QString& valor,
                                 const QByteArray& dato) = 0;
    virtual bool borrarValor(RaizRegistro raiz, const QString& clave, const QString& valor) = 0;

    virtual QStringList valores(RaizRegistro raiz, const QString& clave) = 0;
    virtual QStringList subclaves(RaizRegistro raiz, const QString& clave) = 0;

    // Many writes in a row (the lockdown's policy values) can be grouped so
    // that the store is saved once: between iniciarLote and terminarLote the
    // writes are seen by reads at once and reach the store at terminarLote,
    // which answers whether they all did. Batches nest. LoteRegistro below
    // pairs the two calls.
    virtual void iniciarLote() {}
    virtual bool terminarLote() { return true; }
};

class LoteRegistro {
public:
    explicit LoteRegistro(Registro& registro) : registro_(registro) { registro_.iniciarLote(); }
    ~LoteRegistro() {
        if (!terminado_)
            registro_.terminarLote();
    }
    bool terminar() {
        terminado_ = true;
        return registro_.terminarLote();
    }
    LoteRegistro(const LoteRegistro&) = delete;
    LoteRegistro& operator=(const LoteRegistro&) = delete;

private:
    Registro& registro_;
    bool terminado_ = false;
};

}  // namespace qv
