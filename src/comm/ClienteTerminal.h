#pragma once
// The server's side of the link: connects to a terminal, sends commands and
// receives its lines, with the same line format and cutting the terminal
// uses. qvconsola, the end-to-end tests and the benchmark drive terminals
// with it.
#include "comm/BufferLineas.h"

#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <deque>
#include <functional>
#include <optional>

namespace qv {

class TClienteTerminal : public QObject {
    Q_OBJECT
public:
    explicit TClienteTerminal(QObject* padre = nullptr);
    ~TClienteTerminal() override;

    // Waits (running the event loop) until connected or failed.
    bool Conectar(const QString& host, quint16 puerto, int esperaMs);
    QString Error() const { return socket_.errorString(); }
    bool Conectado() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void Desconectar();

    bool Enviar(const QString& comando, const QStringList& parametros = {});
    // A line already in the wire's form, without the line end.
    bool EnviarLinea(const QString& linea);

    // Waits for the first received line, not taken yet, that satisfies the
    // test (every line when none is given); the lines before it stay queued.
    // Empty when none came within the time or the terminal closed the link.
    std::optional<QString> Esperar(int esperaMs, const std::function<bool(const QString&)>& prueba = {});
    // "Estado_Terminal|@..." and the like: the first line of that command.
    std::optional<QString> EsperarComando(const QString& comando, int esperaMs);
    // Runs the event loop for the given time and returns the lines received
    // and not taken.
    QStringList Recoger(int esperaMs);
    // Lines received and not taken yet; pings are kept out unless asked for.
    void FijarIgnorarPing(bool ignorar) { ignorarPing_ = ignorar; }

signals:
    void lineaRecibida(const QString& linea);
    void desconectado();

private:
    void leer();

    QTcpSocket socket_;
    TBufferLineas buffer_;
    std::deque<QString> recibidas_;
    bool ignorarPing_ = true;
};

}  // namespace qv
