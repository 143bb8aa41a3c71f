#pragma once
// The guardian's machine: /proc, signals, fork and exec of the clients, the
// X sockets and the command that ends a login session.
#include "guardian/Anfitrion.h"

#include <QElapsedTimer>
#include <optional>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace qv::guardian {

class AnfitrionLinux : public Anfitrion {
public:
    // carpetaX11: where the X servers' sockets are (/tmp/.X11-unix).
    // ordenTerminar: the command that ends a login session, its id appended.
    AnfitrionLinux(QString carpetaX11, QStringList ordenTerminar);

    qint64 ahoraMs() const override;
    QString ejecutable(pid_t pid) const override;
    char estado(pid_t pid) const override;
    bool vivo(pid_t pid) override;
    int senalFinal(pid_t pid) const override { return senalesFinales_.value(pid); }
    void recogerHijos() override;
    bool senal(pid_t pid, int senal) override;
    pid_t arrancar(const Arranque& a) override;
    bool terminarSesion(const QByteArray& idSesion) override;
    int matarUsuario(uid_t uid) override;
    bool pantallaViva(const QByteArray& display) const override;
    QList<SesionGrafica> sesionesGraficas(uid_t uid) override;
    VariablesEntorno entornoDeSesion(uid_t uid, const SesionGrafica& sesion) override;

    // loginctl's answers read: the session ids of a uid in "list-sessions
    // --no-legend", and a session of "show-session" that counts (local,
    // X11, active, of a user) with its display.
    static QList<QByteArray> SesionesDeUid(const QByteArray& listado, uid_t uid);
    static std::optional<SesionGrafica> LeerSesion(const QByteArray& id, const QByteArray& propiedades);

    // The socket of the X server of a DISPLAY of the form ":N" or ":N.M" in


private:
    QString carpetaX11_;
    QStringList ordenTerminar_;
    QElapsedTimer reloj_;
    void anotarFin(pid_t pid, int st);
    QHash<pid_t, int> senalesFinales_;
    QSet<pid_t> hijos_;
};

}  // namespace qv::guardian
