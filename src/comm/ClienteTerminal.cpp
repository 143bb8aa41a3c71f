/*
 * Wraps one TCP socket to a terminal. Outgoing commands are built into Windows-1252 lines and
 * written at once. Incoming bytes pass through a TBufferLineas that cuts them into lines, which
 * leer queues in recibidas_ and announces through lineaRecibida. Esperar, EsperarComando and
 * Recoger take lines from that queue, running a local event loop so that readyRead keeps feeding
 * it while they wait. On disconnect, whatever the buffer still holds is queued before desconectado
 * is emitted, so a waiter woken by that signal still sees the last line.
 */
#include "comm/ClienteTerminal.h"

#include "comm/Protocolo.h"

#include <QEventLoop>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

TClienteTerminal::TClienteTerminal(QObject* padre) : QObject(padre) {
    // Low delay turns off Nagle's coalescing, so a short command line leaves without waiting for
    // more bytes.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(&socket_, &QTcpSocket::readyRead, this, &TClienteTerminal::leer);
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        // A terminal that omits the last line end still has its line read.
        for (const QString& l : buffer_.Vaciar())
            recibidas_.push_back(l);
        emit desconectado();
    });
}

TClienteTerminal::~TClienteTerminal() {
    // The socket outlives the buffer it would report a last close into.
    socket_.disconnect(this);
    // abort drops the connection at once, without waiting for unsent bytes.
    socket_.abort();
}

// The local loop stops on whichever comes first: the connection, a socket error or the single-shot
// limit of esperaMs.
bool TClienteTerminal::Conectar(const QString& host, quint16 puerto, int esperaMs) {
    QEventLoop bucle;
    QTimer limite;
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, &bucle, &QEventLoop::quit);
    connect(&socket_, &QTcpSocket::connected, &bucle, &QEventLoop::quit);
    connect(&socket_, &QTcpSocket::errorOccurred, &bucle, &QEventLoop::quit);
    socket_.connectToHost(host, puerto);
    limite.start(esperaMs);
    // When connectToHost has already reached ConnectedState, no connected signal would wake the
    // loop, so it is not entered.
    if (socket_.state() != QAbstractSocket::ConnectedState)
        bucle.exec();
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return Conectado();
}

// Waits at most one second for the close; when disconnectFromHost already finished it, the wait is
// skipped.
void TClienteTerminal::Desconectar() {
    socket_.disconnectFromHost();
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.waitForDisconnected(1000);
}

bool TClienteTerminal::Enviar(const QString& comando, const QStringList& parametros) {
    const QByteArray b = LineaABytes(ConstruirLinea(comando, parametros));
    // The comma expression flushes only after a complete write and still yields true; a partial
    // write or a closed socket gives false without flushing.
    return Conectado() && socket_.write(b) == b.size() && (socket_.flush(), true);
}

bool TClienteTerminal::EnviarLinea(const QString& linea) {
    // Only the CR LF is added; the fields and their separators must already be in the line.
    const QByteArray b = LineaABytes(linea + u"\r\n"_s);
    return Conectado() && socket_.write(b) == b.size() && (socket_.flush(), true);
}

void TClienteTerminal::leer() {
    // Anadir returns the lines these bytes complete; an unfinished one stays in the buffer until
    // more bytes come or the disconnect handler empties it.
    for (const QString& l : buffer_.Anadir(socket_.readAll())) {
        // Exact match only: a ping with extra fields is still queued and signalled.
        if (ignorarPing_ && l == u"Ping|@"_s)
            continue;
        recibidas_.push_back(l);
        emit lineaRecibida(l);
    }
}

std::optional<QString> TClienteTerminal::Esperar(int esperaMs, const std::function<bool(const QString&)>& prueba) {
    // Removes the first queued line that passes the test; earlier lines that fail it keep their
    // order. The lambda returns right after erase, so the invalidated iterator is never used
    // again.
    const auto buscar = [&]() -> std::optional<QString> {
        for (auto it = recibidas_.begin(); it != recibidas_.end(); ++it) {
            if (!prueba || prueba(*it)) {
                QString l = *it;
                recibidas_.erase(it);
                return l;
            }
        }
        return std::nullopt;
    };
    if (auto l = buscar())
        return l;
    QEventLoop bucle;
    QTimer limite;
    limite.setSingleShot(true);
    connect(&limite, &QTimer::timeout, &bucle, &QEventLoop::quit);
    std::optional<QString> hallada;
    // Each new line triggers a scan of the whole queue, not only of that line; the loop stops once
    // a match is found.
    const auto c1 = connect(this, &TClienteTerminal::lineaRecibida, &bucle, [&] {
        if ((hallada = buscar()))
            bucle.quit();
    });
    // The handler that emits desconectado has already queued the buffer's last lines, so one last
    // scan settles the result.
    const auto c2 = connect(this, &TClienteTerminal::desconectado, &bucle, [&] {
        hallada = buscar();
        bucle.quit();
    });
    // With the socket already closed no new line can come, so the queue is searched once and the
    // call returns without waiting.
    if (socket_.state() == QAbstractSocket::UnconnectedState)
        return buscar();
    limite.start(esperaMs);
    bucle.exec();
    disconnect(c1);
    disconnect(c2);
    return hallada;
}

std::optional<QString> TClienteTerminal::EsperarComando(const QString& comando, int esperaMs) {
    // Matches the command with fields or the bare name; "Estado" does not match
    // "Estado_Terminal|@..." because "|@" must follow the name directly.
    const QString inicio = comando + u"|@"_s;
    return Esperar(esperaMs, [&](const QString& l) { return l.startsWith(inicio) || l == comando; });
}

// Always waits the full time, then drains the whole queue in arrival order.
QStringList TClienteTerminal::Recoger(int esperaMs) {
    QEventLoop bucle;
    QTimer::singleShot(esperaMs, &bucle, &QEventLoop::quit);
    bucle.exec();
    QStringList r;
    while (!recibidas_.empty()) {
        r << recibidas_.front();
        recibidas_.pop_front();
    }
    return r;
}

}  // namespace qv
