#pragma once
// One running client per user: a lock file named after the program's mutex,
// and a local socket named after its registered message, on which a second
// start asks the first to come to the front before it ends.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace qv {

class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    static QString NombreMutex();    // "07526EC0-B02D-11D9-A5D6-0050FCEFC2AC"
    static QString NombreMensaje();  // "07526EC1-B02D-11D9-A5D6-0050FCEFC2AC"

    // carpeta: where the lock file and the socket live (the runtime folder
    // by default); tests give their own.
    explicit InstanciaUnica(QString carpeta = QString());
    ~InstanciaUnica() override;

    // True when this process is the first; otherwise the running one has been
    // asked to come to the front and this one must end at once.
    bool Adquirir();
    // Lets go of the lock and the socket, for a process that is about to
    // become another program (a client that starts its own update).
    void Liberar();

signals:
    // The running instance was asked to come to the front.
    void traerAlFrente();

private:
    QString rutaBloqueo() const;
    QString nombreSocket() const;

    QString carpeta_;
    std::unique_ptr<QLockFile> bloqueo_;
    std::unique_ptr<QLocalServer> servidor_;
};

}  // namespace qv
