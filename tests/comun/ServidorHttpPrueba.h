#pragma once
// A one-page HTTP server on the loopback for the tests of what the client
// downloads: each request gets the body set now, at once, in a trickle, or
// never.
#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace qv::prueba {

class ServidorHttpPrueba : public QObject {
public:
    enum class Modo { Entero, Goteo, Mudo };

    ServidorHttpPrueba() {
        servidor_.listen(QHostAddress::LocalHost);
        connect(&servidor_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = servidor_.nextPendingConnection()) {
                s->setParent(this);
                connect(s, &QTcpSocket::readyRead, s, [this, s] { atender(s); });
            }
        });
    }

    QString direccion(const QString& ruta = QStringLiteral("/feed")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(servidor_.serverPort()).arg(ruta);
    }

    QByteArray cuerpo;
    Modo modo = Modo::Entero;
    int peticiones = 0;

private:
    void atender(QTcpSocket* s) {
        pedido_ += s->readAll();
        if (!pedido_.contains("\r\n\r\n"))
            return;
        pedido_.clear();
        ++peticiones;
        if (modo == Modo::Mudo)
            return;
        const QByteArray cabecera = "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " +
                                    QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n";
        if (modo == Modo::Entero) {
            s->write(cabecera + cuerpo);
            s->disconnectFromHost();
            return;
        }
        // A byte every 50 ms: never silent, never done in time.
        s->write(cabecera);
        auto* t = new QTimer(s);
        auto resto = std::make_shared<QByteArray>(cuerpo);
        connect(t, &QTimer::timeout, s, [s, t, resto] {
            if (resto->isEmpty()) {
                t->stop();
                s->disconnectFromHost();
                return;
            }
            s->write(resto->left(1));
            resto->remove(0, 1);
        });
        t->start(50);
    }

    QTcpServer servidor_;
    QByteArray pedido_;
};

}  // namespace qv::prueba
