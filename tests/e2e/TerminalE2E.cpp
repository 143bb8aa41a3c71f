/*
 * Carries out the end-to-end harness declared in TerminalE2E.h. The constructor runs qvinstalar
 * into the temporary folder, arrancar starts qvterminales with the simulated, offscreen
 * environment, and the waits poll the journal, the port or the link until a deadline, pumping
 * events with QTest::qWait between rounds. servidor_ is the test's side of the link; conectar
 * replaces it on every attempt, and respuestas, ordenCompleta and orden end each exchange with a
 * HardwareTerminal marker. The usual order is: construct, optionally fill registro or Config.ini,
 * arrancar, esperarArranque, conectar or conectarAtendido, then the exchanges.
 */
#include "e2e/TerminalE2E.h"

#include "base/IniMemoria.h"
#include "comun/PuertoLibre.h"
#include "db/Consulta.h"
#include "db/Motor.h"
#include "db/UBaseDatos.h"
#include "platform/simulada/PlataformaSimulada.h"
#include "platform/Registro.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qv::prueba {

namespace {

// Counted rather than searched for, since a folder's journal keeps the lines of every earlier
// start.
const QString kFinArranque = u"procesos\tprioridad\t1"_s;
const QString kLocal = u"127.0.0.1"_s;

bool traza() { return qEnvironmentVariableIsSet("QV_E2E_TRAZA"); }

}  // namespace

QString carpetaProgramas() { return qEnvironmentVariable("QV_BIN_DIR"); }

// SQLite waits up to kEsperaE2E ms for a lock held by the terminal instead of failing at once as
// busy.
BaseDatosE2E::BaseDatosE2E(const QString& ruta) : conexion_(AbrirConClave(ruta, TBaseDatos::PasswordPrincipal())) {
    // The terminal may be writing at that moment.
    sqlite3_busy_timeout(conexion_, kEsperaE2E);
}

// The copy operations are deleted, so each handle closes its connection exactly once.
BaseDatosE2E::~BaseDatosE2E() { sqlite3_close(conexion_); }

TerminalE2E::TerminalE2E(const InstalacionE2E& instalacion)
    : instalacion_(instalacion), servidor_(std::make_unique<TClienteTerminal>()) {
    // Fixed here and passed to qvinstalar, so the installed terminal and every later connection
    // use the same port.
    puerto_ = instalacion.puerto > 0 ? instalacion.puerto : puertoLibreTerminal();
    QStringList argumentos{u"--destino"_s,  carpeta(),
                           u"--terminal"_s, QString::number(instalacion.terminal),
                           u"--puerto"_s,   QString::number(puerto_),
                           u"--password"_s, instalacion.password};
    // An empty descargas leaves the option out altogether rather than passing an empty path.
    if (!instalacion.descargas.isEmpty())
        argumentos << u"--descargas"_s << archivo(instalacion.descargas);
    QProcess inst;
    inst.start(QDir(carpetaProgramas()).filePath(u"qvinstalar"_s), argumentos);
    // A failed or hung install is only logged; the constructor returns either way.
    if (!inst.waitForFinished(kEsperaE2E) || inst.exitCode() != 0)
        qWarning("qvinstalar: %s", inst.readAllStandardError().constData());
}

TerminalE2E::~TerminalE2E() {
    // The server's connection is dropped before the terminal is killed.
    servidor_.reset();
    if (proceso_ && proceso_->state() != QProcess::NotRunning) {
        proceso_->kill();  // the process this test started, and only that one
        proceso_->waitForFinished(kEsperaE2E);
    }
}

QString TerminalE2E::carpeta() const { return carpeta_.archivo(u"qv"_s); }
QString TerminalE2E::archivo(const QString& nombre) const { return QDir(carpeta()).filePath(nombre); }

Registro& TerminalE2E::registro() {
    // Made on first use: the terminal's own journal must begin with its own
    // lines, and the store is the same files either way.
    if (!plataforma_)
        plataforma_ = std::make_unique<PlataformaSimulada>(carpeta_.diario());
    return plataforma_->registro();
}

void TerminalE2E::escribirConfigIni(const QString& clave, const QString& valor) {
    TIniMemoria ini;
    ini.cargar(archivo(u"Config.ini"_s));
    ini.escribirTexto(u"Configuracion"_s, clave, valor);
    ini.guardar(archivo(u"Config.ini"_s));
}

// Each extra entry is split at its first '=', so "A=b=c" sets A to "b=c" and an entry without '='
// sets an empty value. Extras override the system environment and the fixed entries above.
QProcessEnvironment TerminalE2E::entorno(const QStringList& extra) const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(u"QV_PLATAFORMA"_s, u"simulada"_s);
    e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    e.insert(u"QV_REGISTRO"_s, carpeta_.carpetaRegistro());
    e.insert(u"QV_DIARIO"_s, carpeta_.diario());
    for (const QString& kv : extra)
        e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    return e;
}

bool TerminalE2E::arrancar(const QStringList& extra) {
    // A start after a kill finds the earlier start's lines in the journal.
    arranquesAntes_ = diario().count(kFinArranque);
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProcessEnvironment(entorno(extra));
    proceso_->setWorkingDirectory(carpeta());
    // Output goes straight to the test's own output, so nothing of it can be read back from
    // proceso_.
    proceso_->setProcessChannelMode(QProcess::ForwardedChannels);
    proceso_->start(archivo(u"qvterminales"_s), {});
    return proceso_->waitForStarted(kEsperaE2E);
}

// The do-while checks the journal at least once, so a wait of 0 still sees a startup that has
// already finished.
bool TerminalE2E::esperarArranque(int esperaMs) {
    QDeadlineTimer plazo(esperaMs);
    do {
        if (diario().count(kFinArranque) > arranquesAntes_)
            return true;
        QTest::qWait(20);
    } while (!plazo.hasExpired());
    return false;
}

// Uses the environment with no extras. On time-out the process is killed and reaped before -1 is
// returned.
int TerminalE2E::arrancarOtraVez(int esperaMs) {
    QProcess otro;
    otro.setProcessEnvironment(entorno({}));
    otro.setWorkingDirectory(carpeta());
    otro.setProcessChannelMode(QProcess::ForwardedChannels);
    otro.start(archivo(u"qvterminales"_s), {});
    if (!otro.waitForFinished(esperaMs)) {
        otro.kill();
        otro.waitForFinished();
        return -1;
    }
    return otro.exitCode();
}

bool TerminalE2E::esperarFin(int esperaMs) {
    // True at once when nothing was started or the process already ended.
    return !proceso_ || proceso_->state() == QProcess::NotRunning || proceso_->waitForFinished(esperaMs);
}

// Rereads the whole journal each round, so a line from an earlier start in the same folder also
// counts.
bool TerminalE2E::esperarDiario(const QString& inicio, int esperaMs) const {
    QDeadlineTimer plazo(esperaMs);
    do {
        for (const QString& l : diario())
            if (l.startsWith(inicio))
                return true;
        QTest::qWait(20);
    } while (!plazo.hasExpired());
    return false;
}

QString TerminalE2E::errorLog() const {
    QFile f(archivo(u"qvterminales.error.log"_s));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString TerminalE2E::leerBaseDatos(const QString& sql) const {
    const BaseDatosE2E bd = baseDatos();
    TConsulta c(bd, sql);
    // Reads the first column of the first row by its name; with no row the result is an empty
    // text.
    return c.Siguiente() ? c.Valor(c.Columnas().value(0)).toString() : QString();
}

SalidaConsola TerminalE2E::consola(const QStringList& argumentos, const QByteArray& entrada) const {
    QProcess p;
    p.start(QDir(carpetaProgramas()).filePath(u"qvconsola"_s), argumentos);
    // Closing the write channel gives qvconsola end of input after entrada.
    p.write(entrada);
    p.closeWriteChannel();
    SalidaConsola s;
    if (!p.waitForFinished(kEsperaE2E)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    // A crash gives -1 while still keeping the output; a time-out returns the default
    // SalidaConsola with code -1 and no lines.
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.lineas = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    s.error = QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}

bool TerminalE2E::esperarEscucha(int esperaMs) const {
    QDeadlineTimer plazo(esperaMs);
    do {
        TClienteTerminal sonda;
        // A new probe each round with a 200 ms connect wait, disconnected at once so it does not
        // hold the terminal.
        if (sonda.Conectar(kLocal, static_cast<quint16>(puerto_), 200)) {
            sonda.Desconectar();
            // The terminal serves one server at a time: let it see this one go.
            QTest::qWait(100);
            return true;
        }
        QTest::qWait(50);
    } while (!plazo.hasExpired());
    return false;
}

bool TerminalE2E::conectar(int esperaMs) {
    QDeadlineTimer plazo(esperaMs);
    do {
        // A fresh client: lines of a connection to an earlier process are gone.
        servidor_ = std::make_unique<TClienteTerminal>();
        // The connect wait is the time left, clamped to 1..1000 ms: with 4500 ms left it is 1000,
        // with 300 left it is 300, and once expired it is 1.
        if (servidor_->Conectar(kLocal, static_cast<quint16>(puerto_),
                                static_cast<int>(std::clamp<qint64>(plazo.remainingTime(), 1, 1000))))
            return true;
        QTest::qWait(100);
    } while (!plazo.hasExpired());
    return false;
}

bool TerminalE2E::conectarAtendido() {
    if (!conectar())
        return false;
    servidor_->EnviarLinea(u"HardwareTerminal|@"_s);
    return servidor_->EsperarComando(u"EnviarHardwareTerminal"_s, kEsperaE2E).has_value();
}

QString TerminalE2E::leerLinea(int esperaMs) { return servidor_->Esperar(esperaMs).value_or(QString()); }

// Lines are split on "|@", so "Estado_Terminal|@7|@x" gives {"Estado_Terminal", "7", "x"}. Each
// empty read (500 ms of silence) asks for the state with this terminal's number.
QStringList TerminalE2E::esperarEstado(const std::function<bool(const QStringList&)>& cumple, int esperaMs) {
    QDeadlineTimer plazo(esperaMs);
    while (!plazo.hasExpired()) {
        const QString l = leerLinea(500);
        if (l.startsWith(u"Estado_Terminal|@"_s)) {
            const QStringList campos = l.split(u"|@"_s);
            if (cumple(campos))
                return campos;
        }
        if (l.isEmpty())
            enviar(u"Comunicar_Estado|@%1|@"_s.arg(numero()));
    }
    return {};
}

// The marker's answer ends the list. If it never comes, "(sin respuesta)" is appended, so
// sinRespuesta is false on a time-out. The trace is printed only on that path.
QStringList TerminalE2E::respuestas(const QString& linea) {
    if (!linea.isEmpty())
        servidor_->EnviarLinea(linea);
    servidor_->EnviarLinea(u"HardwareTerminal|@"_s);
    QStringList r;
    while (const auto l = servidor_->Esperar(kEsperaE2E)) {
        if (l->startsWith(u"EnviarHardwareTerminal|@"_s))
            return r;
        if (*l != u"Estado_Bono|@"_s)
            r << *l;
    }
    if (traza())
        qWarning() << linea << "->" << r;
    return r << u"(sin respuesta)"_s;
}

QStringList TerminalE2E::ordenCompleta(const QString& linea, const QString& respuesta, int cuantas) {
    servidor_->EnviarLinea(linea);
    QStringList r;
    // If fewer than cuantas lines arrive, the lines so far are returned and the marker is never
    // sent.
    for (int i = 0; i < cuantas; ++i) {
        const auto l = servidor_->EsperarComando(respuesta, kEsperaE2E);
        if (!l)
            return r;
        r << *l;
    }
    r += respuestas(QString());
    if (traza())
        qWarning() << linea << "->" << r;
    return r;
}

QString TerminalE2E::orden(const QString& linea, const QString& respuesta, int cuantas) {
    const QStringList r = ordenCompleta(linea, respuesta, cuantas);
    // Searches from the end for respuesta followed by "|@", so "Estado_Terminal" does not match a
    // line starting "Estado_TerminalX|@".
    for (auto it = r.crbegin(); it != r.crend(); ++it)
        if (it->startsWith(respuesta + u"|@"_s))
            return *it;
    return {};
}

}  // namespace qv::prueba
