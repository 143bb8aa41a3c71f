#include "e2e/TerminalE2E.h"

#include "comun/PuertoLibre.h"

#include "core/Win1252.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace qv::prueba {

QString carpetaProgramas() { return qEnvironmentVariable("QV_BIN_DIR"); }


TerminalE2E::TerminalE2E(int terminal, const QString& password) {
    puerto_ = puertoLibreTerminal();
    QProcess inst;
    inst.start(QDir(carpetaProgramas()).filePath(u"qvinstalar"_s),
               {u"--destino"_s, carpeta(), u"--terminal"_s, QString::number(terminal), u"--puerto"_s,
                QString::number(puerto_), u"--password"_s, password, u"--descargas"_s, archivo(u"Descargas"_s)});
    if (!inst.waitForFinished(60000) || inst.exitCode() != 0)
        qWarning("qvinstalar: %s", inst.readAllStandardError().constData());
}

TerminalE2E::~TerminalE2E() {
    socket_.abort();
    if (proceso_ && proceso_->state() != QProcess::NotRunning) {
        proceso_->kill();  // only ever the process this test started
        proceso_->waitForFinished(5000);
    }
}

QString TerminalE2E::carpeta() const { return carpeta_.archivo(u"qv"_s); }
QString TerminalE2E::archivo(const QString& nombre) const { return QDir(carpeta()).filePath(nombre); }

static QProcessEnvironment entornoSimulado(const CarpetaPrueba& c, const QStringList& extra) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(u"QV_PLATAFORMA"_s, u"simulada"_s);
    e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    e.insert(u"QV_REGISTRO"_s, c.carpetaRegistro());
    e.insert(u"QV_DIARIO"_s, c.diario());
    for (const QString& kv : extra) {
        const qsizetype i = kv.indexOf(u'=');
        e.insert(kv.left(i), kv.mid(i + 1));
    }
    return e;
}

void TerminalE2E::arrancar(const QStringList& entorno) {
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProcessEnvironment(entornoSimulado(carpeta_, entorno));
    proceso_->setWorkingDirectory(carpeta());
    proceso_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_->start(archivo(u"qvterminales"_s), {});
    proceso_->waitForStarted(10000);
}

int TerminalE2E::arrancarOtraVez(int esperaMs) {
    QProcess otro;
    otro.setProcessEnvironment(entornoSimulado(carpeta_, {}));
    otro.start(archivo(u"qvterminales"_s), {});
    if (!otro.waitForFinished(esperaMs)) {
        otro.kill();
        otro.waitForFinished();
        return -1;
    }
    return otro.exitCode();
}

bool TerminalE2E::esperarDiario(const QString& inicio, int esperaMs) const {
    QDeadlineTimer plazo(esperaMs);
    do {
        for (const QString& l : carpeta_.lineasDiario())
            if (l.startsWith(inicio))
                return true;
        QTest::qWait(20);
    } while (!plazo.hasExpired());
    return false;
}

bool TerminalE2E::esperarEscucha(int esperaMs) const {
    QDeadlineTimer plazo(esperaMs);
    do {
        QTcpSocket prueba;
        prueba.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(puerto_));
        if (prueba.waitForConnected(200)) {
            prueba.disconnectFromHost();
            // The client serves one server at a time: let it see this one go.
            QTest::qWait(100);
            return true;
        }
        QTest::qWait(50);
    } while (!plazo.hasExpired());
    return false;
}

bool TerminalE2E::esperarFin(int esperaMs) {
    return !proceso_ || proceso_->state() == QProcess::NotRunning || proceso_->waitForFinished(esperaMs);
}

bool TerminalE2E::conectar(int esperaMs) {
    socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(puerto_));
    return socket_.waitForConnected(esperaMs);
}

void TerminalE2E::enviar(const QString& linea) {
    socket_.write(aWin1252(linea) + "\r\n");
    socket_.flush();
}

QString TerminalE2E::leerLinea(int esperaMs) {
    QDeadlineTimer plazo(esperaMs);
    for (;;) {
        const qsizetype fin = pendiente_.indexOf("\r\n");
        if (fin >= 0) {
            const QByteArray linea = pendiente_.left(fin);
            pendiente_.remove(0, fin + 2);
            if (linea.startsWith("Ping"))
                continue;
            return desdeWin1252(linea);
        }
        if (plazo.hasExpired())
            return {};
        if (socket_.bytesAvailable() == 0)
            socket_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, plazo.remainingTime())));
        pendiente_ += socket_.readAll();
    }
}

QStringList TerminalE2E::leerLineas(int cuantas, int esperaMs) {
    QStringList r;
    while (r.size() < cuantas) {
        const QString l = leerLinea(esperaMs);
        if (l.isEmpty())
            break;
        r << l;
    }
    return r;
}

}  // namespace qv::prueba
