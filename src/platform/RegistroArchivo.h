#pragma once
// The registry kept in files: one ".reg" text file per root (see ArchivoReg.h
// for the format), so that the client and the explorer, two programs, share
// it. Every write takes the root's file lock ("<file>.lock"), re-reads the
// file so as not to undo the other program's writes, and replaces the file
// atomically; every read first picks up what the other program wrote.
//
// A file that cannot be parsed is reported through the error notice and
// read as empty. It is never overwritten: the next write to that root first
// moves it aside to "<file>.danado" (or "<file>.danado.N" when that exists)
// and reports where it went; when it cannot be moved, the write fails. A
// file that exists but cannot be read makes writes to its root fail.
#include "platform/ArchivoReg.h"
#include "platform/Registro.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace qv {

class RegistroArchivo : public Registro {
public:
    // carpetaUsuario holds the current user's and the dynamic data's files;
    // carpetaMaquina the local machine's.
    RegistroArchivo(QString carpetaUsuario, QString carpetaMaquina);

    void fijarAvisoError(std::function<void(const QString&)> aviso) { aviso_ = std::move(aviso); }
    // Every write to the root fails, as for a user who may not write there.
    void fijarSoloLectura(RaizRegistro raiz, bool soloLectura);
    QString archivo(RaizRegistro raiz) const;
    static QString nombreRaiz(RaizRegistro raiz);     // "HKEY_CURRENT_USER"
    static QString nombreArchivo(RaizRegistro raiz);  // "HKEY_CURRENT_USER.reg"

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
    void iniciarLote() override;
    bool terminarLote() override;

protected:
    // Called after a change of the root reached its file.
    virtual void alEscribir(RaizRegistro raiz) { (void)raiz; }

private:
    using Cambio = std::function<bool(ArbolReg&)>;
    struct Almacen {
        QString carpeta;
        QString archivo;
        QString raiz;
        ArbolReg arbol;
        QByteArray contenido;  // the bytes the tree was read from
        bool leido = false;
        bool danado = false;    // unparsable: moved aside before the next write
        bool ilegible = false;  // exists but cannot be read: no writes
        bool soloLectura = false;
        std::vector<Cambio> pendientes;  // writes of the open batch
    };

    Almacen& almacen(RaizRegistro raiz) { return almacenes_[static_cast<size_t>(raiz)]; }
    const ArbolReg& arbol(RaizRegistro raiz);
    void refrescar(Almacen& a);
    bool modificar(RaizRegistro raiz, Cambio cambio);
    bool guardar(RaizRegistro raiz, const std::vector<Cambio>& cambios);
    bool apartarDanado(Almacen& a);
    bool escribir(RaizRegistro raiz, const QString& clave, const QString& valor, ValorReg dato);
    void avisar(const QString& mensaje);

    std::array<Almacen, 3> almacenes_;
    std::function<void(const QString&)> aviso_;
    int lote_ = 0;
};

}  // namespace qv
