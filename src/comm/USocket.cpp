#include "comm/USocket.h"

#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "comm/Protocolo.h"

#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
constexpr int kBacklog = 5;
constexpr int kMaxRechazadosRegistrados = 256;
constexpr int kEsperaCierre = 3000;  // ms a closing peer gets to take our last bytes
// Handlers that pump events (error boxes, long sequences) let the next lines
// run inside them. A peer that floods the link with commands whose handlers
// block must not pile up nested loops until the stack runs out, nor queue
// without end: beyond these bounds lines wait for the outer level, or are
// dropped.
constexpr int kMaxAnidamiento = 8;
constexpr size_t kMaxCola = 10000;
}  // namespace

TSocketVB::TSocketVB(int puerto, QObject* padre)
    : QObject(padre), TSocketBase(puerto), servidor_(new QTcpServer(this)) {
    servidor_->setListenBacklogSize(kBacklog);
    // Qt sets SO_REUSEADDR on Unix listeners. We keep it: a client restarted
    // while its old connections sit in TIME_WAIT must still get its port,
    // since a failed listen is never retried. Two live listeners on one port
    // remain impossible on Linux.
    connect(servidor_, &QTcpServer::pendingConnectionAvailable, this, &TSocketVB::AlConectar);
    temporizadorResto_.setSingleShot(true);
    temporizadorResto_.setInterval(kEsperaResto);
    connect(&temporizadorResto_, &QTimer::timeout, this, [this] { Entregar(buffer_.Vaciar()); });
}

TSocketVB::~TSocketVB() {
    OnComando = nullptr;
    if (peer_) {
        peer_->disconnect(this);
        peer_->abort();
    }
}

void TSocketVB::fijarServidoresPermitidos(const TServidoresPermitidos& permitidos) {
    permitidos_ = permitidos;
    for (const QString& mala : permitidos_.Invalidas())
        Registrar(
            formato(u"ServidoresPermitidos: \"%s\" no es una dirección IPv4 ni un rango válido; se ignora."_s, {mala}));
}

bool TSocketVB::Escuchando() const { return servidor_->isListening(); }

quint16 TSocketVB::PuertoEscucha() const { return servidor_->serverPort(); }

QString TSocketVB::GetDireccionLocal() const {
    if (Conectado()) {
        // A connection's own address does not change: it goes into every
        // state report, so its text is made once per connection.
        if (direccionLocal_.isEmpty()) {
            bool ok = false;
            const quint32 v4 = peer_->localAddress().toIPv4Address(&ok);
            direccionLocal_ = ok ? QHostAddress(v4).toString() : peer_->localAddress().toString();
        }
        return direccionLocal_;
    }
    return servidor_->isListening() ? servidor_->serverAddress().toString() : QString();
}

bool TSocketVB::Conectado() const { return peer_ && peer_->state() == QAbstractSocket::ConnectedState; }

bool TSocketVB::Abrir() {
    Detener();
    if (Conectado())
        return false;
    Activo = true;
    servidor_->close();
    Escuchar();
    return Conectado();
}

bool TSocketVB::Detener() {
    Activo = false;
    SoltarPeer();
    servidor_->close();
    // Lines not handled yet belong to a link that is being shut down.
    cola_.clear();
    return !Conectado();
}

void TSocketVB::Reiniciar() {
    SoltarPeer();
    if (!servidor_->isListening())
        Escuchar();
}

void TSocketVB::Desconectar() {
    SoltarPeer();
    servidor_->close();
}

bool TSocketVB::Enviar(const QString& linea) {
    if (!Conectado())
        return false;
    const QByteArray bytes = LineaABytes(linea);
    if (peer_->write(bytes) != bytes.size())
        return false;
    peer_->flush();
    return true;
}

void TSocketVB::Escuchar() {
    if (Puerto < 1 || Puerto > 32767) {
        Registrar(formato(u"El puerto de comunicación %s no es válido (1 a 32767): el terminal no escucha."_s,
                          {QString::number(Puerto)}));
        return;
    }
    if (!servidor_->listen(QHostAddress::AnyIPv4, static_cast<quint16>(Puerto))) {
        const QString mensaje = formato(u"No se puede escuchar en el puerto de comunicación %s: %s"_s,
                                        {QString::number(Puerto), servidor_->errorString()});
        // Every later try (after a file reception, a reconfiguration) fails
        // the same way until someone grants the right: one report is enough.
        if (servidor_->serverError() != QAbstractSocket::SocketAccessError)
            Registrar(mensaje);
        else if (!std::exchange(sinPermisoAvisado_, true))
            OnSinPermiso ? OnSinPermiso(mensaje) : Registrar(mensaje);
    }
}

void TSocketVB::AlConectar() {
    while (QTcpSocket* s = servidor_->nextPendingConnection()) {
        if (!permitidos_.Permite(s->peerAddress())) {
            bool ok = false;
            const quint32 v4 = s->peerAddress().toIPv4Address(&ok);
            if (!rechazadosRegistrados_.contains(v4) && rechazadosRegistrados_.size() < kMaxRechazadosRegistrados) {
                rechazadosRegistrados_.insert(v4);
                Registrar(formato(u"Conexión rechazada desde %s: no está en ServidoresPermitidos."_s,
                                  {ok ? QHostAddress(v4).toString() : s->peerAddress().toString()}));
            }
            s->abort();
            s->deleteLater();
            continue;
        }
        if (peer_ && peer_->state() != QAbstractSocket::ConnectedState)
            AlPerder(peer_);
        if (Conectado()) {
            // One server at a time: the newcomer is closed at once rather than
            // left hanging in the queue.
            s->abort();
            s->deleteLater();
            continue;
        }
        peer_ = s;
        direccionLocal_.clear();
        buffer_.Limpiar();
        desbordeRegistrado_ = false;
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(s, &QTcpSocket::readyRead, this, &TSocketVB::AlLeer);
        connect(s, &QTcpSocket::disconnected, this, [this, s] { AlPerder(s); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s] { AlPerder(s); });
        if (s->bytesAvailable() > 0)
            AlLeer();
    }
}

void TSocketVB::AlLeer() {
    if (!peer_)
        return;
    const QByteArray datos = peer_->readAll();
    if (datos.isEmpty())
        return;
    const QStringList lineas = buffer_.Anadir(datos);
    if (buffer_.Desbordes() > 0 && !desbordeRegistrado_) {
        desbordeRegistrado_ = true;
        Registrar(formato(u"Se descarta una línea del servidor de más de %s bytes."_s,
                          {QString::number(TBufferLineas::kMaxResto)}));
    }
    if (buffer_.HayResto())
        temporizadorResto_.start();
    else
        temporizadorResto_.stop();
    Entregar(lineas);
}

void TSocketVB::AlPerder(QTcpSocket* socket) {
    if (socket != peer_)
        return;
    // Whatever arrived is still handled; an unterminated tail is the last
    // line of a peer that omits the final line end.
    if (peer_->bytesAvailable() > 0)
        AlLeer();
    Entregar(buffer_.Vaciar());
    SoltarPeer();
    if (Activo)
        Reiniciar();
}

void TSocketVB::SoltarPeer() {
    temporizadorResto_.stop();
    buffer_.Limpiar();
    if (!peer_)
        return;
    QTcpSocket* s = peer_;
    peer_ = nullptr;
    direccionLocal_.clear();
    s->disconnect(this);
    s->flush();
    s->disconnectFromHost();
    if (s->state() == QAbstractSocket::UnconnectedState) {
        s->deleteLater();
    } else {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QTimer::singleShot(kEsperaCierre, s, [s] {
            s->abort();
            s->deleteLater();
        });
    }
}

void TSocketVB::Entregar(const QStringList& lineas) {
    if (lineas.isEmpty())
        return;
    for (const QString& l : lineas) {
        if (cola_.size() >= kMaxCola) {
            if (!colaLlenaRegistrada_) {
                colaLlenaRegistrada_ = true;
                Registrar(u"Se descartan órdenes del servidor: hay demasiadas pendientes."_s);
            }
            break;
        }
        cola_.push_back(l);
    }
    // Handlers run from the event loop, not inside readyRead.
    Programar();
}

void TSocketVB::Programar() {
    if (!programado_ && !cola_.empty()) {
        programado_ = true;
        QMetaObject::invokeMethod(this, &TSocketVB::ProcesarCola, Qt::QueuedConnection);
    }
}

void TSocketVB::Reanudar() { Programar(); }

void TSocketVB::PermitirAnidar(bool permitir) {
    anidarPermitido_ = permitir;
    if (permitir)
        Programar();
}

bool TSocketVB::Libre() const {
    if (Retenido && Retenido())
        return false;
    // Each line is handled to its end before the next one starts; only an
    // error box lets the lines behind it through.
    return anidamiento_ == 0 || (anidarPermitido_ && anidamiento_ < kMaxAnidamiento);
}

void TSocketVB::ProcesarCola() {
    programado_ = false;
    // Whoever holds the queue (the running handler, a long sequence) hands
    // it on when done: the handler's loop below goes on, Reanudar follows a sequence.
    if (!Libre())
        return;
    const bool permitidoFuera = anidarPermitido_;
    anidarPermitido_ = false;
    ++anidamiento_;
    QPointer<TSocketVB> vivo(this);
    while (!cola_.empty()) {
        if (Retenido && Retenido())
            break;
        const QString linea = std::move(cola_.front());
        cola_.pop_front();
        if (!OnComando)
            continue;
        const TComando c = CortarLinea(linea);
        try {
            OnComando(c.nombre, c.parametros);
        } catch (const EError& e) {
            Registrar(e.mensaje());
        } catch (const std::exception& e) {
            Registrar(QString::fromLocal8Bit(e.what()));
        }
        if (!vivo)
            return;
        anidarPermitido_ = false;
    }
    --anidamiento_;
    anidarPermitido_ = permitidoFuera;
    colaLlenaRegistrada_ = false;
}

void TSocketVB::Registrar(const QString& mensaje) {
    if (OnRegistro)
        OnRegistro(mensaje);
    else
        RegistrarEnLog(mensaje);
}

}  // namespace qv
