/*
 * Implements the simulated services. Requests that would change the machine become journal lines
 * through the shared Diario. What the services report comes from member state that tests set, from
 * QV_SIM_* environment variables, or from the running Qt application. Programs the shell starts
 * become entries in the process list, and the window list merges the program's real Qt windows
 * with the windows tests add.
 */
#include "platform/simulada/ServiciosSimulados.h"

#include "platform/Montajes.h"
#include "platform/Red.h"
#include "platform/Shell.h"
#include "platform/simulada/Diario.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QScreen>
#include <QWindow>

#include <pwd.h>
#include <unistd.h>
#include <algorithm>

namespace qv {

namespace {

QString bit(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
QString id(IdVentana v) { return QString::number(v); }

// True only when the application object is a QGuiApplication or a subclass, so a console run sees
// no windows, no focus and no screen.
bool hayGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QList<InfoVentana> ventanasPropias() {
    QList<InfoVentana> r;
    if (!hayGui())
        return r;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!w->handle() || !w->isVisible())  // winId() would create the window
            continue;
        r << InfoVentana{w->winId(), QCoreApplication::applicationPid(), w->title(),
                         QString::fromLatin1(w->metaObject()->className()), true};
    }
    return r;
}

}  // namespace

QDateTime RelojSimulado::ahora() {
    // QV_SIM_RELOJ names a file holding whole seconds added to the clock,
    // read at every reading, so a test can make hours pass at once.
    static const QString archivo = qEnvironmentVariable("QV_SIM_RELOJ");
    qint64 extraMs = 0;
    if (!archivo.isEmpty()) {
        // Example: a file holding "3600" adds 3,600,000 ms, one hour; a missing, unreadable or
        // non-numeric file adds nothing. The variable is read once per process, but the file is
        // read at every call.
        QFile f(archivo);
        if (f.open(QIODevice::ReadOnly))
            extraMs = f.readAll().trimmed().toLongLong() * 1000;
    }
    return QDateTime::currentDateTime().addMSecs(desfaseMs_ + extraMs);
}

bool RedSimulada::configurarCableada(const ConfiguracionRed& c) {
    // The DNS servers go into one comma-separated field.
    diario_.anotar(QStringLiteral("red"), QStringLiteral("cableada"),
                   {c.direccion, c.mascara, c.puerta, c.dns.join(u',')});
    return true;
}

bool RelojSimulado::fijarHoraLocal(const QDateTime& hora) {
    if (!hora.isValid())
        return false;
    // Example: setting a time two hours ahead stores 7,200,000 ms, which ahora then adds to every
    // later reading.
    desfaseMs_ = QDateTime::currentDateTime().msecsTo(hora);
    diario_.anotar(QStringLiteral("reloj"), QStringLiteral("fijar"), {hora.toString(Qt::ISODate)});
    return true;
}

qint64 ProcesosSimulados::pidPropio() { return QCoreApplication::applicationPid(); }

bool ProcesosSimulados::fijarPrioridad(TPrioridadApp prioridad) {
    diario_.anotar(QStringLiteral("procesos"), QStringLiteral("prioridad"),
                   {QString::number(static_cast<int>(prioridad))});
    return true;
}

qint64 ProcesosSimulados::usuarioPropio() { return qint64(getuid()); }

QList<qint64> ProcesosSimulados::ids() {
    QList<qint64> r;
    for (const InfoProceso& p : procesos_)
        r << p.pid;
    std::sort(r.begin(), r.end());  // ascending, as the real ones
    return r;
}

std::optional<InfoProceso> ProcesosSimulados::info(qint64 pid) {
    for (const InfoProceso& p : procesos_)
        if (p.pid == pid)
            return p;
    return std::nullopt;
}

QList<qint64> ProcesosSimulados::terminarVarios(const QList<InfoProceso>& procesos) {
    QList<qint64> r;
    for (const InfoProceso& objetivo : procesos) {
        // The line is written before the search, so a target that is not in the list is still
        // journaled.
        diario_.anotar(QStringLiteral("procesos"), QStringLiteral("terminar"), {QString::number(objetivo.pid)});
        for (qsizetype i = 0; i < procesos_.size(); ++i) {
            const InfoProceso& p = procesos_[i];
            // A target start of 0 matches any start; otherwise pid and start must both match, so
            // an entry that reused the pid is left alone. Only the first match is removed.
            if (p.pid == objetivo.pid && (objetivo.inicio == 0 || objetivo.inicio == p.inicio)) {
                procesos_.removeAt(i);
                r << objetivo.pid;
                break;
            }
        }
    }
    return r;
}

qint64 ProcesosSimulados::anadir(const QString& ruta) {
    InfoProceso p;
    p.ruta = ruta;
    return anadir(p);
}

qint64 ProcesosSimulados::anadir(InfoProceso proceso) {
    if (proceso.pid == 0)
        proceso.pid = siguientePid_++;
    if (proceso.nombre.isEmpty())
        proceso.nombre = QFileInfo(proceso.ruta).fileName();
    // A negative user means none was given.
    if (proceso.usuario < 0)
        proceso.usuario = usuarioPropio();
    if (proceso.inicio == 0)
        proceso.inicio = quint64(proceso.pid);  // later ones start later
    procesos_ << proceso;
    return proceso.pid;
}

qint64 ShellSimulado::iniciar(const QString& programa, const QString& parametros, const QString& carpeta,
                              ModoMostrar modo, FormaParametros) {
    // An empty program name returns 0 with no journal line and no new process.
    if (programa.isEmpty())
        return 0;
    diario_.anotar(QStringLiteral("shell"), QStringLiteral("ejecutar"),
                   {programa, parametros, carpeta, nombreModo(modo)});
    // The started program becomes a simulated process, and its id is what the caller gets back;
    // the parameter form plays no part.
    return procesos_.anadir(programa);
}

void VentanasSimuladas::fijarSiempreEncima(IdVentana ventana, bool encima) {
    diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("encima"), {id(ventana), bit(encima)});
}

void VentanasSimuladas::traerAlFrente(IdVentana ventana) {
    // This window then wins over the real Qt focus in ventanaActiva until another one is brought
    // forward.
    activa_ = ventana;
    diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("frente"), {id(ventana)});
}

void VentanasSimuladas::restaurar(IdVentana ventana) {
    diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("restaurar"), {id(ventana)});
}

void VentanasSimuladas::fijarBotonTareas(IdVentana ventana, bool visible) {
    diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("boton-tareas"), {id(ventana), bit(visible)});
}

void VentanasSimuladas::pedirAtencion(IdVentana ventana) {
    diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("atencion"), {id(ventana)});
}

QList<InfoVentana> VentanasSimuladas::listar() { return ventanasPropias() + ajenas_; }

bool VentanasSimuladas::cerrar(IdVentana ventana) {
    // Journaled whether or not the window exists. A foreign window is removed; one of the
    // program's own windows is reported closed but stays listed, because nothing is done to it.
    diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("cerrar"), {id(ventana)});
    for (qsizetype i = 0; i < ajenas_.size(); ++i) {
        if (ajenas_[i].id == ventana) {
            ajenas_.removeAt(i);
            return true;
        }
    }
    for (const InfoVentana& v : ventanasPropias())
        if (v.id == ventana)
            return true;
    return false;
}

IdVentana VentanasSimuladas::ventanaActiva() {
    if (activa_ != 0)
        return activa_;
    QWindow* foco = hayGui() ? QGuiApplication::focusWindow() : nullptr;
    // A focus window without a native handle counts as no active window and gives 0.
    return foco && foco->handle() ? foco->winId() : 0;
}

QString VentanasSimuladas::tituloVentana(IdVentana ventana) {
    for (const InfoVentana& v : listar())
        if (v.id == ventana)
            return v.titulo;
    return {};
}

void VentanasSimuladas::mostrarBarraYEscritorio(bool mostrar) {
    diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("barra-escritorio"), {bit(mostrar)});
}

IdVentana VentanasSimuladas::padre(IdVentana ventana) {
    // Only added windows carry an owner; the program's own windows and unknown ids give 0.
    for (const InfoVentana& v : ajenas_)
        if (v.id == ventana)
            return v.dueno;
    return 0;
}

void VentanasSimuladas::mostrarParte(ParteShell parte, bool mostrar) {
    // A part a test removed is skipped without a journal line.
    if (!sinParte_.contains(parte))
        diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("mostrar-parte"),
                       {nombreParteShell(parte), bit(mostrar)});
}

void VentanasSimuladas::habilitarParte(ParteShell parte, bool habilitar) {
    if (!sinParte_.contains(parte))
        diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("habilitar-parte"),
                       {nombreParteShell(parte), bit(habilitar)});
}

void VentanasSimuladas::refrescarParte(ParteShell parte) {
    if (!sinParte_.contains(parte))
        diario_.anotar(QStringLiteral("ventanas"), QStringLiteral("refrescar-parte"), {nombreParteShell(parte)});
}

IdVentana VentanasSimuladas::anadir(InfoVentana ventana) {
    // Ids that are not given are handed out in ascending order, starting at siguienteId_.
    if (ventana.id == 0)
        ventana.id = siguienteId_++;
    ajenas_ << ventana;
    return ventana.id;
}

bool EnergiaSimulada::apagar() {
    diario_.anotar(QStringLiteral("energia"), QStringLiteral("apagar"));
    return true;
}

bool EnergiaSimulada::reiniciar() {
    diario_.anotar(QStringLiteral("energia"), QStringLiteral("reiniciar"));
    return true;
}

bool EnergiaSimulada::cerrarSesion() {
    diario_.anotar(QStringLiteral("energia"), QStringLiteral("cerrar-sesion"));
    return true;
}

PantallaSimulada::PantallaSimulada(Diario& d) : diario_(d) {
    // Defaults to 1024 by 768, 32 bits, frequency 60; with a GUI and a primary screen, only width
    // and height come from that screen.
    modo_ = ModoPantalla{1024, 768, 32, 60};
    if (hayGui() && QGuiApplication::primaryScreen()) {
        const QSize s = QGuiApplication::primaryScreen()->size();
        modo_.ancho = s.width();
        modo_.alto = s.height();
    }
}

bool PantallaSimulada::fijarModo(const ModoPantalla& modo) {
    // Non-positive sizes are refused without a line; bits and frequency are taken as given.
    if (modo.ancho <= 0 || modo.alto <= 0)
        return false;
    diario_.anotar(QStringLiteral("pantalla"), QStringLiteral("modo"),
                   {QString::number(modo.ancho), QString::number(modo.alto), QString::number(modo.bits),
                    QString::number(modo.frecuencia)});
    modo_ = modo;
    return true;
}

QRect PantallaSimulada::areaTrabajo() { return QRect(0, 0, modo_.ancho, modo_.alto); }

int PantallaSimulada::segundosInactivo() { return int(msInactivo() / 1000); }

qint64 PantallaSimulada::msInactivo() {
    // Before fijarInactivo is called, the environment value is a fixed idle time that does not
    // grow.
    if (inactivoBase_ < 0)
        return qint64(qEnvironmentVariableIntValue("QV_SIM_INACTIVO")) * 1000;
    // Example: two seconds after fijarInactivo(5000), this gives 7000 ms, and segundosInactivo
    // gives 7.
    return inactivoBase_ + desde_.elapsed();
}

void PantallaSimulada::fijarInactivo(qint64 milisegundos) {
    // Negative times are raised to 0.
    inactivoBase_ = qMax<qint64>(0, milisegundos);
    desde_.start();
}

bool PantallaSimulada::iniciarSalvapantallasSistema() {
    diario_.anotar(QStringLiteral("pantalla"), QStringLiteral("iniciar-salvapantallas"));
    return true;
}

void PantallaSimulada::fijarSalvapantallasSistema(bool activo) {
    diario_.anotar(QStringLiteral("pantalla"), QStringLiteral("salvapantallas"), {bit(activo)});
}

bool PantallaSimulada::fijarTiempoSalvapantallas(int segundos) {
    // A non-positive time is refused, and the previous one (600 at first) stays.
    if (segundos <= 0)
        return false;
    tiempo_ = segundos;
    diario_.anotar(QStringLiteral("pantalla"), QStringLiteral("tiempo-salvapantallas"), {QString::number(segundos)});
    return true;
}

bool AudioSimulado::reproducir(const QString& archivo) {
    diario_.anotar(QStringLiteral("audio"), QStringLiteral("reproducir"), {archivo});
    return true;
}

bool AudioSimulado::fijarVolumen(int volumen) {
    // Out-of-range volumes are clamped first, so 150 is both kept and journaled as 100.
    volumen_ = qBound(0, volumen, 100);
    diario_.anotar(QStringLiteral("audio"), QStringLiteral("volumen"), {QString::number(volumen_)});
    return true;
}

bool AudioSimulado::silenciar(bool silencio) {
    silencio_ = silencio;
    diario_.anotar(QStringLiteral("audio"), QStringLiteral("silencio"), {bit(silencio)});
    return true;
}

bool AudioSimulado::igualarCanales() {
    // If the channels are already even, nothing is journaled and the call returns false.
    if (!desigual_)
        return false;
    desigual_ = false;
    diario_.anotar(QStringLiteral("audio"), QStringLiteral("igualar"), {QString::number(volumen_)});
    return true;
}

bool ArchivosSimulados::enRed(const QString& ruta) { return rutaEnRed(ruta); }

QString ArchivosSimulados::raizUnidad(const QString& ruta) { return puntoDeMontaje(ruta); }

bool ArchivosSimulados::soloLectura(const QString& ruta) {
    // A value set through fijarSoloLectura wins over the real file. Otherwise a missing file is
    // not read-only, and an existing one is read-only when its owner lacks write permission.
    if (auto it = soloLectura_.constFind(ruta); it != soloLectura_.constEnd())
        return *it;
    const QFileInfo info(ruta);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

bool ArchivosSimulados::fijarSoloLectura(const QString& ruta, bool soloLectura) {
    diario_.anotar(QStringLiteral("archivos"), QStringLiteral("solo-lectura"), {ruta, bit(soloLectura)});
    // The change is remembered for soloLectura but never made on disk.
    soloLectura_.insert(ruta, soloLectura);
    return true;
}

bool ArchivosSimulados::fijarOculto(const QString& ruta, bool oculto) {
    diario_.anotar(QStringLiteral("archivos"), QStringLiteral("oculto"), {ruta, bit(oculto)});
    ocultos_.insert(ruta, oculto);
    return true;
}

VersionWindows SistemaSimulado::versionDe(const QString& nombre) {
    // Case and surrounding spaces are ignored, so " me " selects Windows ME.
    const QString n = nombre.trimmed().toUpper();
    if (n == QLatin1String("95"))
        return {1, 4, 0, QStringLiteral("Windows 95")};
    if (n == QLatin1String("98"))
        return {1, 4, 10, QStringLiteral("Windows 98")};
    if (n == QLatin1String("ME"))
        return {1, 4, 90, QStringLiteral("Windows ME")};
    if (n == QLatin1String("NT4"))
        return {2, 4, 0, QStringLiteral("Windows NT 4.0")};
    if (n == QLatin1String("2000"))
        return {2, 5, 0, QStringLiteral("Windows 2000")};
    // Any other name, including an unset variable, gives Windows XP.
    return {2, 5, 1, QStringLiteral("Windows XP")};
}

VersionWindows SistemaSimulado::version() { return versionDe(qEnvironmentVariable("QV_SIM_WINDOWS")); }

// Only the exact value "0" means no connection.
bool SistemaSimulado::conectadoInternet() { return qEnvironmentVariable("QV_SIM_INTERNET") != QLatin1String("0"); }

QString SistemaSimulado::nombreEquipo() { return QHostInfo::localHostName(); }

// The real account: the simulated platform runs as somebody all the same,
// and the messages that name the account must name that one.
QString SistemaSimulado::nombreUsuario() {
    const passwd* p = ::getpwuid(::getuid());
    // An account without a password entry gives an empty name.
    return p ? QString::fromLocal8Bit(p->pw_name) : QString();
}

}  // namespace qv
