#pragma once
// The transport of the server link. The terminal is the TCP server: it
// listens on one port of every IPv4 interface and serves one server
// connection at a time; lines are cut from the received bytes and handed,
// as a command name and its fields, to OnComando.
#include "comm/BufferLineas.h"
#include "comm/ServidoresPermitidos.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace qv {

class TSocketBase {
public:
    using Manejador = std::function<void(const QString& comando, const QStringList& parametros)>;

    explicit TSocketBase(int puerto) : Puerto(puerto) {}
    virtual ~TSocketBase() = default;
    TSocketBase(const TSocketBase&) = delete;
    TSocketBase& operator=(const TSocketBase&) = delete;

    virtual QString GetDireccionLocal() const = 0;
    virtual void Desconectar() = 0;
    virtual bool Enviar(const QString& linea) = 0;
    virtual bool Conectado() const = 0;
    virtual void Reiniciar() = 0;
    virtual bool Abrir() = 0;
    virtual bool Detener() = 0;

    const int Puerto;
    // Listening is wanted: only then does a dropped peer lead back to listening.
    bool Activo = true;
    // Unassigned: received lines are read and dropped.
    Manejador OnComando;
};

class TSocketVB : public QObject, public TSocketBase {
    Q_OBJECT
public:
    // How long an unterminated tail waits for the rest of its line before it
    // is taken as a line of its own.
    static constexpr int kEsperaResto = 200;

    explicit TSocketVB(int puerto, QObject* padre = nullptr);
    ~TSocketVB() override;

    QString GetDireccionLocal() const override;
    void Desconectar() override;
    bool Enviar(const QString& linea) override;
    bool Conectado() const override;
    void Reiniciar() override;
    bool Abrir() override;
    bool Detener() override;

    // Who may connect; applies to the next connection.
    void fijarServidoresPermitidos(const TServidoresPermitidos& permitidos);
    bool Escuchando() const;
    quint16 PuertoEscucha() const;
    void FijarEsperaResto(int milisegundos) { temporizadorResto_.setInterval(milisegundos); }
    // Bytes of an unterminated line are waiting for the rest of it.
    bool RestoPendiente() const { return buffer_.HayResto(); }
    // While it answers true, received lines wait in the queue (a long
    // sequence runs); Reanudar hands them on once it has finished.
    std::function<bool()> Retenido;
    void Reanudar();
    // The running handler waits in an error box: the lines behind it may run
    // inside it meanwhile. Nowhere else does a line run inside another.
    void PermitirAnidar(bool permitir);
    // Lines received and not handled yet.
    size_t Pendientes() const { return cola_.size(); }

    // Where the transport reports what nobody else sees (a port that cannot
    // be opened, a refused peer, a dropped over-long line). The error log
    // when unset.
    std::function<void(const QString&)> OnRegistro;
    // The port is below 1024 and the program may not listen there (a desktop
    // user without the package's capability): called the first time only,
    // with the message so far, to say how to fix it. OnRegistro when unset.
    std::function<void(const QString&)> OnSinPermiso;

private:
    void Escuchar();
    void AlConectar();
    void AlLeer();
    void AlPerder(QTcpSocket* socket);
    void SoltarPeer();
    void Entregar(const QStringList& lineas);
    void ProcesarCola();
    void Programar();
    bool Libre() const;
    void Registrar(const QString& mensaje);

    bool sinPermisoAvisado_ = false;

    QTcpServer* servidor_;
    QPointer<QTcpSocket> peer_;
    mutable QString direccionLocal_;
    TBufferLineas buffer_;
    QTimer temporizadorResto_;
    TServidoresPermitidos permitidos_;
    std::deque<QString> cola_;
    QSet<quint32> rechazadosRegistrados_;
    bool desbordeRegistrado_ = false;
    bool colaLlenaRegistrada_ = false;
    bool programado_ = false;
    int anidamiento_ = 0;
    bool anidarPermitido_ = false;
};

}  // namespace qv
