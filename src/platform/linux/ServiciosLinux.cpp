#include "platform/linux/ServiciosLinux.h"

#include "platform/Montajes.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace qv {

namespace {

constexpr int kEsperaBusctlMs = 15000;

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The power and clock calls go to the machine's own system bus: an address
// in the environment comes from the desktop session the client was started
// from, which the customer may have set to a bus of their own.
bool llamarBusctl(const QString& busctl, const QStringList& argumentos) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"));
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(busctl, argumentos);
    return p.waitForFinished(kEsperaBusctlMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool ejecutarEnergia(const QString& accion) {
    const QString busctl = QStandardPaths::findExecutable(QStringLiteral("busctl"));
    if (busctl.isEmpty())
        return false;
    return llamarBusctl(busctl, EnergiaLinux::argumentos(accion, qEnvironmentVariable("XDG_SESSION_ID")));
}

// A client started by the guardian has the client group as its effective
// group, which opens its own folder. What it starts for the customer must
// not have it: for the length of the start the effective group is the
// account's own (the client group stays the saved one, to come back to),
// and the program's start makes the child's saved group the account's too.
class SinGrupoCliente {
public:
    // propio: a program of the client's own folder (its helpers in Bin: the
    // explorer, the message window, the skin editor), which the customer
    // cannot change and which read the client's registry store and skins:
    // it keeps the group.
    explicit SinGrupoCliente(bool propio) : grupo_(::getegid()) {
        if (!propio && grupo_ != ::getgid())
            cambiado_ = ::setresgid(gid_t(-1), ::getgid(), grupo_) == 0;
        else
            propio_ = true;
    }
    ~SinGrupoCliente() {
        // Going back to a group the process itself held cannot fail; there is
        // nobody to tell in a destructor anyway.
        if (cambiado_ && ::setresgid(gid_t(-1), grupo_, gid_t(-1)) != 0)
            return;
    }
    SinGrupoCliente(const SinGrupoCliente&) = delete;
    SinGrupoCliente& operator=(const SinGrupoCliente&) = delete;
    // Whether the child would still carry the client group.
    bool fallo() const { return !propio_ && grupo_ != ::getgid() && !cambiado_; }

private:
    gid_t grupo_;
    bool propio_ = false;
    bool cambiado_ = false;
};

}  // namespace

bool RelojLinux::fijarHoraLocal(const QDateTime& hora) {
    if (!hora.isValid())
        return false;
    const qint64 ms = hora.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = time_t(ms / 1000);
    ts.tv_nsec = long(ms % 1000) * 1000000L;
    if (clock_settime(CLOCK_REALTIME, &ts) == 0)
        return true;
    // The client runs as the desktop user: the system's time service sets
    // the clock for it, as polkit allows (the package's rule).
    const QString busctl = QStandardPaths::findExecutable(QStringLiteral("busctl"));
    if (errno != EPERM || busctl.isEmpty())
        return false;
    return fijarConTimedated(busctl, ms * 1000);
}

bool RelojLinux::fijarConTimedated(const QString& busctl, qint64 microsegundosUtc) {
    if (llamarBusctl(busctl, argumentos(microsegundosUtc)))
        return true;
    // The server's clock is the one the cafe wants: it replaces the network's.
    // Any other refusal (polkit's) refuses SetNTP as well, and stays a failure.
    const QStringList sinNtp = {QStringLiteral("call"),
                                QStringLiteral("org.freedesktop.timedate1"),
                                QStringLiteral("/org/freedesktop/timedate1"),
                                QStringLiteral("org.freedesktop.timedate1"),
                                QStringLiteral("SetNTP"),
                                QStringLiteral("bb"),
                                QStringLiteral("false"),
                                QStringLiteral("false")};
    return llamarBusctl(busctl, sinNtp) && llamarBusctl(busctl, argumentos(microsegundosUtc));
}

QStringList RelojLinux::argumentos(qint64 microsegundosUtc) {
    // relative = false, interactive = false: nobody is there to be asked.
    return {QStringLiteral("call"),
            QStringLiteral("org.freedesktop.timedate1"),
            QStringLiteral("/org/freedesktop/timedate1"),
            QStringLiteral("org.freedesktop.timedate1"),
            QStringLiteral("SetTime"),
            QStringLiteral("xbb"),
            QString::number(microsegundosUtc),
            QStringLiteral("false"),
            QStringLiteral("false")};
}

QStringList EnergiaLinux::argumentos(const QString& accion, const QString& sesion) {
    QStringList r = {QStringLiteral("call"), QStringLiteral("org.freedesktop.login1"),
                     QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager")};
    if (accion == QLatin1String("cerrar-sesion"))
        // An empty id is the session of the caller, which busctl inherits.
        return r << QStringLiteral("TerminateSession") << QStringLiteral("s") << sesion;
    // interactive = false: nobody is asked, as a forced action wants.
    r << (accion == QLatin1String("apagar") ? QStringLiteral("PowerOff") : QStringLiteral("Reboot"));
    return r << QStringLiteral("b") << QStringLiteral("false");
}

bool EnergiaLinux::apagar() { return ejecutarEnergia(QStringLiteral("apagar")); }
bool EnergiaLinux::reiniciar() { return ejecutarEnergia(QStringLiteral("reiniciar")); }
bool EnergiaLinux::cerrarSesion() { return ejecutarEnergia(QStringLiteral("cerrar-sesion")); }

QStringList ShellLinux::argumentos(const QString& parametros, FormaParametros forma) {
    if (forma == FormaParametros::ArgumentoUnico)
        return parametros.isEmpty() ? QStringList() : QStringList{parametros};
    // Same quoting as the Windows command line our callers build.
    return QProcess::splitCommand(parametros);
}

qint64 ShellLinux::iniciar(const QString& programa, const QString& parametros, const QString& carpeta, ModoMostrar modo,
                           FormaParametros forma) {
    if (programa.isEmpty())
        return 0;
    QString ejecutable = programa;
    if (!programa.contains(u'/'))  // a bare name is looked up in PATH, as the shell does
        ejecutable = QStandardPaths::findExecutable(programa);
    const QFileInfo info(ejecutable);
    QStringList lista = argumentos(parametros, forma);
    if (ejecutable.isEmpty() || !(info.isFile() && info.isExecutable())) {
        ejecutable = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (ejecutable.isEmpty())
            return 0;
        lista = {programa};
    }
    QProcess proceso;
    proceso.setProgram(ejecutable);
    proceso.setArguments(lista);
    proceso.setWorkingDirectory(carpeta);
    // Always set, so that a mode this program was itself started with never
    // reaches a child.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QString::fromLatin1(kVariableModoMostrar), nombreModo(modo));
    proceso.setProcessEnvironment(entorno);
    qint64 pid = 0;
    const QString carpetaPropia = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const QString canonico = QFileInfo(ejecutable).canonicalFilePath();
    const SinGrupoCliente sinGrupo(!carpetaPropia.isEmpty() && canonico.startsWith(carpetaPropia + u'/'));
    if (sinGrupo.fallo())
        return 0;
    return proceso.startDetached(&pid) ? pid : 0;
}

bool ArchivosLinux::enRed(const QString& ruta) { return rutaEnRed(ruta); }

QString ArchivosLinux::raizUnidad(const QString& ruta) { return puntoDeMontaje(ruta); }

bool ArchivosLinux::soloLectura(const QString& ruta) {
    const QFileInfo info(ruta);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

bool ArchivosLinux::fijarSoloLectura(const QString& ruta, bool soloLectura) {
    QFileDevice::Permissions p = QFile::permissions(ruta);
    if (!QFileInfo::exists(ruta))
        return false;
    if (soloLectura)
        p &= ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther);
    else
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    return QFile::setPermissions(ruta, p);
}

bool ArchivosLinux::fijarOculto(const QString&, bool) { return false; }

QMap<QChar, QString> ArchivosLinux::unidadesFijas() { return discosFijos(); }

QStringList ArchivosLinux::puntosDeMontaje() { return qv::puntosDeMontaje(); }

QString SistemaLinux::nombreDeOsRelease(const QByteArray& texto) {
    QString nombre;
    for (const QByteArray& linea : texto.split('\n')) {
        const qsizetype igual = linea.indexOf('=');
        if (igual < 0)
            continue;
        const QByteArray clave = linea.left(igual).trimmed();
        QString valor = QString::fromUtf8(linea.mid(igual + 1).trimmed());
        if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front())
            valor = valor.mid(1, valor.size() - 2).replace(QLatin1String("\\\""), QLatin1String("\""));
        if (clave == "PRETTY_NAME" && !valor.isEmpty())
            return valor;
        if (clave == "NAME")
            nombre = valor;
    }
    return nombre.isEmpty() ? QStringLiteral("Linux") : nombre;
}

VersionWindows SistemaLinux::version() {
    QByteArray texto = leer(QStringLiteral("/etc/os-release"));
    if (texto.isEmpty())
        texto = leer(QStringLiteral("/usr/lib/os-release"));
    return VersionWindows{2, 5, 1, nombreDeOsRelease(texto)};
}

bool SistemaLinux::hayRutaPorDefecto(const QByteArray& route, const QByteArray& ipv6Route) {
    // /proc/net/route: "Iface Destination Gateway Flags ..." in hex; RTF_UP is 1.
    const QList<QByteArray> lineas = route.split('\n');
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QList<QByteArray> c = lineas[i].simplified().split(' ');
        if (c.size() >= 4 && c[1] == "00000000" && (c[3].toUInt(nullptr, 16) & 1))
            return true;
    }
    // /proc/net/ipv6_route: destination, prefix length, ..., flags, interface; no header.
    for (const QByteArray& linea : ipv6Route.split('\n')) {
        const QList<QByteArray> c = linea.simplified().split(' ');
        if (c.size() < 10 || c[0] != QByteArray(32, '0') || c[1] != "00" || c[9] == "lo")
            continue;
        const uint flags = c[8].toUInt(nullptr, 16);
        if ((flags & 0x1) && !(flags & 0x200))  // up, and not a reject route
            return true;
    }
    return false;
}

bool SistemaLinux::conectadoInternet() {
    // Asked for each status the server polls: the route tables are read at
    // most once a second, a change shows in the next answer after that.
    if (!leidaRuta_.isValid() || leidaRuta_.hasExpired(1000)) {
        conRuta_ = hayRutaPorDefecto(leer(QStringLiteral("/proc/net/route")), leer(QStringLiteral("/proc/net/ipv6_route")));
        leidaRuta_.start();
    }
    return conRuta_;
}

QString SistemaLinux::nombreEquipo() { return QHostInfo::localHostName(); }

QString SistemaLinux::nombreUsuario() {
    const passwd* p = ::getpwuid(::getuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : QString();
}

}  // namespace qv
