#pragma once
// The Linux services that need no window system.
#include "platform/Archivos.h"
#include "platform/Energia.h"
#include "platform/Reloj.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>

namespace qv {

class RelojLinux : public Reloj {
public:
    QDateTime ahora() override { return QDateTime::currentDateTime(); }
    // clock_settime when the process may (root); otherwise systemd-timedated's
    // SetTime over D-Bus (busctl), which polkit grants the group qvcyber.
    bool fijarHoraLocal(const QDateTime& hora) override;
    // The busctl arguments of SetTime.
    static QStringList argumentos(qint64 microsegundosUtc);
    // SetTime through this busctl. timedated refuses it while automatic time
    // is on: then automatic time is turned off (SetNTP false, which
    // systemd's policy grants with set-time) and SetTime asked again.
    static bool fijarConTimedated(const QString& busctl, qint64 microsegundosUtc);
};

// Forced power actions through logind (busctl); log off ends the session
// this program runs in.
class EnergiaLinux : public Energia {
public:
    bool apagar() override;
    bool reiniciar() override;
    bool cerrarSesion() override;
    // The busctl arguments of each action ("apagar", "reiniciar", "cerrar-sesion").
    static QStringList argumentos(const QString& accion, const QString& sesion);
};

// Programs start detached and without a shell in between, so nothing in
// the parameters is ever interpreted; anything that is not an executable
// file (a document, a web address) is opened with xdg-open. X has no way to
// impose the show mode on another program: the child finds it in
// QV_MOSTRAR, which our own programs follow and others ignore.
class ShellLinux : public Shell {
public:
    // The argument list the program gets for the parameters.
    static QStringList argumentos(const QString& parametros, FormaParametros forma);

protected:
    qint64 iniciar(const QString& programa, const QString& parametros, const QString& carpeta, ModoMostrar modo,
                   FormaParametros forma) override;
};

// Read-only is the owner's write permission. Linux has no hidden attribute
// and renaming to a leading dot would break every path to the file, so
// fijarOculto changes nothing and answers false.
class ArchivosLinux : public Archivos {
public:
    bool enRed(const QString& ruta) override;
    QString raizUnidad(const QString& ruta) override;
    bool soloLectura(const QString& ruta) override;
    bool fijarSoloLectura(const QString& ruta, bool soloLectura) override;
    bool fijarOculto(const QString& ruta, bool oculto) override;
    QMap<QChar, QString> unidadesFijas() override;
    QStringList puntosDeMontaje() override;
};

// The NT family 5.1 with the system's own name; connected to the Internet
// when a default route exists (no connection is opened to find out).
class SistemaLinux : public Sistema {
public:
    VersionWindows version() override;
    bool conectadoInternet() override;
    QString nombreEquipo() override;
    QString nombreUsuario() override;
    static QString nombreDeOsRelease(const QByteArray& texto);
    static bool hayRutaPorDefecto(const QByteArray& route, const QByteArray& ipv6Route);

private:
    QElapsedTimer leidaRuta_;
    bool conRuta_ = false;
};

}  // namespace qv
