#pragma once
// The client's side of the guardian: the root service that starts the
// client again whenever it is missing, stopped or silent, whatever the
// desktop account does to it. The client says who it is, reports its state
// when it changes and beats from its event loop, so that a hung loop is
// as visible as a dead process; before an exit it chose (unlock and close,
// a power action) it says so, and nothing is started in its place.
//
// Without a guardian (a developer's machine, a PC set up before it existed)
// the client works as before and says once in the error log that nothing
// brings it back.
#include "base/ProtocoloGuardian.h"
#include "entorno/Estados.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace qv {

class ConexionGuardian : public QObject {
    Q_OBJECT
public:
    struct Estado {
        QByteArray estado;  // "arrancando", "bloqueado", "sesion", "cerrando"
        bool escucha = false;
        bool lista = false;  // in a session, the executable list applies
        bool operator==(const Estado&) const = default;
    };
    // The REGLAS fields: what the account may run (see the protocol).
    using Reglas = QList<QPair<QByteArray, QByteArray>>;

    // ruta: the guardian's socket. leerEstado and leerReglas are asked at
    // every beat; what changed is sent, the rules before the state.
    ConexionGuardian(QString ruta, std::function<Estado()> leerEstado, std::function<Reglas()> leerReglas = {},
                     QObject* padre = nullptr);
    ~ConexionGuardian() override;

    // The socket named by the guardian when it started this process, else
    // the system's when it exists; empty when there is no guardian.
    static QString RutaSocket();
    // Whether the guardian started this process: it then runs with the
    // client group as its effective group and its files are reachable only
    // through it.
    static bool Guardado();
    static QByteArray NombreEstado(TEstadoAplicacion estado);

    void Conectar();
    // The exit that follows is chosen; blocks briefly until it is written.
    void Fin(const QByteArray& motivo);
    bool Conectado() const { return socket_.state() == QLocalSocket::ConnectedState && saludado_; }

private:
    void alConectar();
    void alLeer();
    void latir();
    bool enviar(const guardian::Mensaje& m);

    QString ruta_;
    std::function<Estado()> leerEstado_;
    std::function<Reglas()> leerReglas_;
    QLocalSocket socket_;
    QTimer latido_;
    QByteArray pendiente_;
    std::optional<Estado> ultimo_;
    std::optional<Reglas> ultimasReglas_;
    bool saludado_ = false;
    bool avisado_ = false;
};

}  // namespace qv
