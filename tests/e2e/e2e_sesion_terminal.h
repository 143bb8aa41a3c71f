/*
 * Sets up one terminal in the constructor: it finds a free port and runs the installer with that
 * port, so arrancar must follow construction and conectar must follow arrancar. Outgoing lines are
 * sent as Windows-1252 ending in CRLF. Replies pile up in pendiente_, and leerLinea splits them on
 * CRLF. proceso() dereferences the pointer that arrancar creates. The destructor aborts the socket
 * and kills a client that is still running.
 */
#pragma once
// One installed terminal for the session tests: qvinstalar lays out a
// program folder, qvterminales runs there on the simulated platform,
// offscreen, on a free loopback port below 32768, and the test talks to it
// over TCP as the cafe's server would.
#include "comun/CarpetaPrueba.h"
#include "core/Win1252.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

namespace qv::prueba {

using namespace Qt::StringLiterals;

class TerminalSesion {
public:
    TerminalSesion() {
        // Tries at most 200 ports; bounded(12000) yields 0 to 11999, so p falls in 20000 to 31999.
        // The probe server closes when s leaves scope, which frees the port again for the client.
        for (int i = 0; i < 200 && puerto_ == 0; ++i) {
            const int p = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12000));
            QTcpServer s;
            if (s.listen(QHostAddress::LocalHost, static_cast<quint16>(p)))
                puerto_ = p;
        }
        QProcess inst;
        inst.start(programa(u"qvinstalar"_s), {u"--destino"_s, carpeta(), u"--terminal"_s, u"7"_s, u"--puerto"_s,
                                               QString::number(puerto_), u"--password"_s, u"admin"_s});
        // A timeout or a nonzero exit only logs the installer's stderr as a warning, and
        // construction goes on.
        if (!inst.waitForFinished(60000) || inst.exitCode() != 0)
            qWarning("qvinstalar: %s", inst.readAllStandardError().constData());
    }
    ~TerminalSesion() {
        socket_.abort();
        if (proceso_ && proceso_->state() != QProcess::NotRunning) {
            proceso_->kill();
            proceso_->waitForFinished(5000);
        }
    }

    static QString programa(const QString& nombre) {
        return QDir(qEnvironmentVariable("QV_BIN_DIR")).filePath(nombre);
    }
    QString carpeta() const { return carpeta_.archivo(u"qv"_s); }
    QString archivo(const QString& nombre) const { return QDir(carpeta()).filePath(nombre); }
    QStringList diario() const { return carpeta_.lineasDiario(); }
    QProcess& proceso() { return *proceso_; }

    void arrancar(const QStringList& entorno) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(u"QV_PLATAFORMA"_s, u"simulada"_s);
        e.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        e.insert(u"QV_REGISTRO"_s, carpeta_.carpetaRegistro());
        e.insert(u"QV_DIARIO"_s, carpeta_.diario());
        for (const QString& kv : entorno)
            e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        proceso_ = std::make_unique<QProcess>();
        proceso_->setProcessEnvironment(e);
        proceso_->setProcessChannelMode(QProcess::ForwardedChannels);
        proceso_->start(archivo(u"qvterminales"_s), {});
        proceso_->waitForStarted(10000);
    }
    bool esperarFin(int esperaMs = 20000) {
        // True when no client was ever started or it has already ended; otherwise true only if it
        // ends within esperaMs.
        return !proceso_ || proceso_->state() == QProcess::NotRunning || proceso_->waitForFinished(esperaMs);
    }
    bool esperarDiario(const QString& inicio, int esperaMs = 20000) const {
        QDeadlineTimer plazo(esperaMs);
        // Rereads the whole diary every 50 ms; the do-while checks at least once even when
        // esperaMs is 0.
        do {
            for (const QString& l : diario())
                if (l.startsWith(inicio))
                    return true;
            QTest::qWait(50);
        } while (!plazo.hasExpired());
        return false;
    }
    // Connects as the server, retrying while the client is still starting.
    bool conectar(int esperaMs = 30000) {
        QDeadlineTimer plazo(esperaMs);
        // Dropping leftover bytes from an earlier connection keeps a partial old line from being
        // joined to new data.
        pendiente_.clear();
        do {
            socket_.abort();
            socket_.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(puerto_));
            if (socket_.waitForConnected(1000))
                return true;
            QTest::qWait(100);
        } while (!plazo.hasExpired());
        return false;
    }
    void enviar(const QString& linea) {
        socket_.write(aWin1252(linea) + "\r\n");
        socket_.flush();
    }
    // The next line that is not a keep-alive; empty on time-out.
    QString leerLinea(int esperaMs) {
        QDeadlineTimer plazo(esperaMs);
        for (;;) {
            const qsizetype fin = pendiente_.indexOf("\r\n");
            if (fin >= 0) {
                const QByteArray linea = pendiente_.left(fin);
                // Removes the line together with its two CRLF bytes; a Ping line is consumed and
                // the loop looks for the next one.
                pendiente_.remove(0, fin + 2);
                if (linea.startsWith("Ping"))
                    continue;
                return desdeWin1252(linea);
            }
            // The deadline is checked only after the buffer, so complete lines already received
            // are still returned once time has run out.
            if (plazo.hasExpired())
                return {};
            if (socket_.bytesAvailable() == 0)
                socket_.waitForReadyRead(static_cast<int>(qMax<qint64>(1, plazo.remainingTime())));
            pendiente_ += socket_.readAll();
        }
    }

private:
    CarpetaPrueba carpeta_;
    int puerto_ = 0;
    std::unique_ptr<QProcess> proceso_;
    QTcpSocket socket_;
    QByteArray pendiente_;
};

}  // namespace qv::prueba
