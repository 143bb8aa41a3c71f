/*
 * Runs the real terminal program end to end for the tests. The constructor has qvinstalar lay out
 * a folder with a free port, and the test may then fill the registry or Config.ini. arrancar then
 * starts qvterminales there on the simulated platform and waits until the journal shows that
 * start-up is over. The test plays the server through one TClienteTerminal: conectar opens it, and
 * respuestas, ordenCompleta and orden send commands and collect answers, using a HardwareTerminal
 * request to mark the end of a reply. The journal, the error log and the database are read
 * straight from the folder, and qvconsola can be run against the same port.
 */
#include "e2e/e2e_comm_terminal.h"

#include "comun/PuertoLibre.h"
#include "core/IniMemoria.h"
#include "db/Consulta.h"
#include "db/Motor.h"
#include "db/UBaseDatos.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace qv::prueba {

// Folder of the built programs, taken from the environment; it is empty when QV_BIN_DIR is unset.
QString carpetaBinarios() { return qEnvironmentVariable("QV_BIN_DIR"); }

TerminalComm::TerminalComm() {
    // Set in this process before crearPlataforma, so the platform object the test fills is the
    // simulated one.
    qputenv("QV_PLATAFORMA", "simulada");
    plataforma_ = crearPlataforma(carpeta_.ruta());
    puerto_ = puertoLibreTerminal();
    QProcess inst;
    inst.start(QDir(carpetaBinarios()).filePath(u"qvinstalar"_s),
               {u"--destino"_s, carpeta(), u"--terminal"_s, u"7"_s, u"--puerto"_s, QString::number(puerto_),
                u"--password"_s, u"admin"_s, u"--descargas"_s, archivo(u"Descargas"_s)});
    // A failed install only leaves a warning; the test sees it later when arrancar or a database
    // read fails.
    if (!inst.waitForFinished(kEsperaE2E) || inst.exitCode() != 0)
        qWarning("qvinstalar: %s", inst.readAllStandardError().constData());
}

TerminalComm::~TerminalComm() {
    // The link is dropped before the process is killed.
    servidor_.Desconectar();
    if (proceso_ && proceso_->state() != QProcess::NotRunning) {
        proceso_->kill();  // the process this test started, and only that one
        proceso_->waitForFinished(kEsperaE2E);
    }
}

QString TerminalComm::carpeta() const { return carpeta_.archivo(u"qv"_s); }
QString TerminalComm::archivo(const QString& nombre) const { return QDir(carpeta()).filePath(nombre); }

// Rewrites the Configuracion section of the installed Config.ini; the tests call it before
// arrancar.
void TerminalComm::escribirConfigIni(const QString& clave, const QString& valor) {
    TIniMemoria ini;
    ini.cargar(archivo(u"Config.ini"_s));
    ini.escribirTexto(u"Configuracion"_s, clave, valor);
    ini.guardar(archivo(u"Config.ini"_s));
}

bool TerminalComm::arrancar(const QStringList& entorno) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(u"QV_PLATAFORMA"_s, u"simulada"_s);
    e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    e.insert(u"QV_REGISTRO"_s, carpeta_.carpetaRegistro());
    e.insert(u"QV_DIARIO"_s, carpeta_.diario());
    // Each entry is KEY=VALUE, split at the first '=' only: "QV_SIM_INACTIVO=120" gives key
    // QV_SIM_INACTIVO and value 120, and an entry without '=' gets an empty value.
    for (const QString& kv : entorno)
        e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProcessEnvironment(e);
    proceso_->setWorkingDirectory(carpeta());
    // The child's output goes straight to the test's own output, so nothing is left to read from
    // the process.
    proceso_->setProcessChannelMode(QProcess::ForwardedChannels);
    proceso_->start(archivo(u"qvterminales"_s), {});
    if (!proceso_->waitForStarted(kEsperaE2E))
        return false;
    // The start-up ends by giving the program its normal priority back.
    return esperarDiario(u"procesos\tprioridad\t1"_s);
}

bool TerminalComm::esperarDiario(const QString& linea, int esperaMs) const {
    QDeadlineTimer plazo(esperaMs);
    // do/while checks at least once even with a zero wait. It polls every 20 ms while processing
    // events and needs a whole journal line to match, not a prefix.
    do {
        if (carpeta_.lineasDiario().contains(linea))
            return true;
        QTest::qWait(20);
    } while (!plazo.hasExpired());
    return false;
}

bool TerminalComm::esperarFin(int esperaMs) {
    // Also true when no process was ever started.
    return !proceso_ || proceso_->state() == QProcess::NotRunning || proceso_->waitForFinished(esperaMs);
}

QString TerminalComm::errorLog() const {
    QFile f(archivo(u"qvterminales.error.log"_s));
    // A missing log reads as an empty text, so contains checks fail instead of erroring.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool TerminalComm::conectar() {
    if (!servidor_.Conectar(u"127.0.0.1"_s, static_cast<quint16>(puerto_), kEsperaE2E))
        return false;
    // Served, not just queued: the terminal answers.
    servidor_.EnviarLinea(u"HardwareTerminal|@"_s);
    return servidor_.EsperarComando(u"EnviarHardwareTerminal"_s, kEsperaE2E).has_value();
}

QStringList TerminalComm::respuestas(const QString& linea) {
    if (!linea.isEmpty())
        servidor_.EnviarLinea(linea);
    servidor_.EnviarLinea(u"HardwareTerminal|@"_s);
    QStringList r;
    // Esperar yields nothing on timeout, which ends the loop. Lines exactly equal to
    // "Estado_Bono|@" are dropped.
    while (const auto l = servidor_.Esperar(kEsperaE2E)) {
        if (l->startsWith(u"EnviarHardwareTerminal|@"_s))
            return r;
        if (*l != u"Estado_Bono|@"_s)
            r << *l;
    }
    // This is reached only when the marker never answered. The appended text makes sinRespuesta
    // false.
    if (qEnvironmentVariableIsSet("QV_E2E_TRAZA"))
        qWarning() << linea << "->" << r;
    return r << u"(sin respuesta)"_s;
}

QStringList TerminalComm::ordenCompleta(const QString& linea, const QString& respuesta, int cuantas) {
    servidor_.EnviarLinea(linea);
    QStringList r;
    // If fewer awaited lines arrive, this returns early with what it has and without the marker
    // round.
    for (int i = 0; i < cuantas; ++i) {
        const auto l = servidor_.EsperarComando(respuesta, kEsperaE2E);
        if (!l)
            return r;
        r << *l;
    }
    // An empty line makes respuestas send only the marker.
    r += respuestas(QString());
    if (qEnvironmentVariableIsSet("QV_E2E_TRAZA"))
        qWarning() << linea << "->" << r;
    return r;
}

QString TerminalComm::orden(const QString& linea, const QString& respuesta, int cuantas) {
    const QStringList r = ordenCompleta(linea, respuesta, cuantas);
    // Searching from the end makes the latest match win. For a session end, the screen's report
    // comes first and the command's answer last.
    for (auto it = r.crbegin(); it != r.crend(); ++it)
        if (it->startsWith(respuesta + u"|@"_s))
            return *it;
    return {};
}

SalidaConsola TerminalComm::consola(const QStringList& argumentos, const QByteArray& entrada) const {
    QProcess p;
    p.start(QDir(carpetaBinarios()).filePath(u"qvconsola"_s), argumentos);
    p.write(entrada);
    p.closeWriteChannel();
    SalidaConsola s;
    // On timeout the console is killed and the result keeps codigo -1 and no output.
    if (!p.waitForFinished(kEsperaE2E)) {
        p.kill();
        p.waitForFinished();
        return s;
    }
    // A crashed console reports -1 rather than its exit code.
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.lineas = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    s.error = QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}

QString TerminalComm::leerBaseDatos(const QString& sql) const {
    // TBaseDatos supplies only the path and password. The file is opened through a separate
    // handle, and the inner scope ends the query before sqlite3_close. With no row, the result is
    // an empty text.
    TBaseDatos bd(archivo(u"QVTerminales"_s), TBaseDatos::PasswordPrincipal());
    sqlite3* h = AbrirConClave(bd.RutaArchivo(), bd.Password());
    QString r;
    {
        TConsulta c(h, sql);
        if (c.Siguiente())
            r = c.Valor(c.Columnas().value(0)).toString();
    }
    sqlite3_close(h);
    return r;
}

}  // namespace qv::prueba
