/*
 * Holds a lock file and a local server in one folder. The process that gets the lock listens on
 * the socket. One that does not sends the message name over the socket and gives up, which makes
 * the first process emit traerAlFrente.
 */
#include "aplicacion/InstanciaUnica.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace qv {

QString InstanciaUnica::NombreMutex() { return u"07526EC0-B02D-11D9-A5D6-0050FCEFC2AC"_s; }
QString InstanciaUnica::NombreMensaje() { return u"07526EC1-B02D-11D9-A5D6-0050FCEFC2AC"_s; }

InstanciaUnica::InstanciaUnica(QString carpeta) : carpeta_(std::move(carpeta)) {
    // Falls back to the runtime folder, then to the temp folder, and makes sure the folder exists.
    if (carpeta_.isEmpty())
        carpeta_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (carpeta_.isEmpty())
        carpeta_ = QDir::tempPath();
    QDir().mkpath(carpeta_);
}

InstanciaUnica::~InstanciaUnica() = default;

QString InstanciaUnica::rutaBloqueo() const { return QDir(carpeta_).filePath(NombreMutex() + u".lock"_s); }
QString InstanciaUnica::nombreSocket() const { return QDir(carpeta_).filePath(NombreMensaje()); }

bool InstanciaUnica::Adquirir() {
    bloqueo_ = std::make_unique<QLockFile>(rutaBloqueo());
    // A lock left by a crashed client is taken over: QLockFile checks whether
    // its owner still lives.
    bloqueo_->setStaleLockTime(0);
    // tryLock(0) does not wait: a live holder means this start is the second one.
    if (!bloqueo_->tryLock(0)) {
        bloqueo_.reset();
        QLocalSocket socket;
        socket.connectToServer(nombreSocket());
        if (socket.waitForConnected(1000)) {
            socket.write(NombreMensaje().toLatin1());
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return false;
    }
    // Clears a socket file that a crashed holder may have left, which would otherwise stop listen.
    QLocalServer::removeServer(nombreSocket());
    servidor_ = std::make_unique<QLocalServer>();
    // Only the same user can connect.
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(servidor_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = servidor_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // Any read that holds the message bytes brings the window to the front; other data
                // is ignored.
                if (s->readAll().contains(NombreMensaje().toLatin1()))
                    emit traerAlFrente();
            });
        }
    });
    servidor_->listen(nombreSocket());
    return true;
}

void InstanciaUnica::Liberar() {
    servidor_.reset();
    if (bloqueo_)
        bloqueo_->unlock();
    bloqueo_.reset();
}

}  // namespace qv
