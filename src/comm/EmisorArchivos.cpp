/*
 * Sends a file to a terminal through blocking Qt socket calls. conectar retries each connection
 * until its deadline. escribir pushes bytes and then waits until the socket has handed them all
 * on. The Inicio and Fin markers travel on the control socket and the content on the data socket.
 * The static Enviar strings these steps in order: connect, Inicio with size and name, the file's
 * bytes, Fin, and then a wait for the terminal to close the control connection. Failures leave
 * their text in error_, which Error returns.
 */
#include "comm/EmisorArchivos.h"

#include "base/Win1252.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

using namespace Qt::StringLiterals;

namespace qv {

TEmisorArchivos::~TEmisorArchivos() = default;

bool TEmisorArchivos::conectar(QTcpSocket& s, const QString& host, quint16 puerto, int esperaMs) {
    // The connect time limit also becomes the bound of every later wait in escribir.
    espera_ = esperaMs;
    QDeadlineTimer plazo(esperaMs);
    do {
        // abort resets the socket after a failed attempt; the loop tries again every 20 ms while
        // the terminal is not yet listening.
        s.abort();
        s.connectToHost(host, puerto);
        // Clamped to at least 1 ms, so a deadline that has just passed still allows one short
        // attempt instead of a zero wait.
        if (s.waitForConnected(static_cast<int>(std::max<qint64>(1, plazo.remainingTime())))) {
            s.setSocketOption(QAbstractSocket::LowDelayOption, 1);
            return true;
        }
        QThread::msleep(20);
    } while (!plazo.hasExpired());
    // Only the last attempt's error is kept.
    error_ = s.errorString();
    return false;
}

bool TEmisorArchivos::ConectarControl(const QString& host, quint16 puerto, int esperaMs) {
    return conectar(*control_, host, puerto, esperaMs);
}

bool TEmisorArchivos::ConectarDatos(const QString& host, quint16 puerto, int esperaMs) {
    return conectar(*datos_, host, puerto, esperaMs);
}

bool TEmisorArchivos::Conectar(const QString& host, quint16 puertoControl, quint16 puertoDatos, int esperaMs) {
    return ConectarControl(host, puertoControl, esperaMs) && ConectarDatos(host, puertoDatos, esperaMs);
}

bool TEmisorArchivos::escribir(QTcpSocket& s, const char* datos, qint64 largo) {
    qint64 hecho = 0;
    // Each write waits until the socket's buffer is empty, so a stalled peer fails after espera_
    // ms and at most one chunk is held in memory.
    while (hecho < largo) {
        const qint64 n = s.write(datos + hecho, largo - hecho);
        if (n < 0)
            return error_ = s.errorString(), false;
        hecho += n;
        while (s.bytesToWrite() > 0)
            if (!s.waitForBytesWritten(espera_))
                return error_ = s.errorString(), false;
    }
    return true;
}

bool TEmisorArchivos::Control(const QByteArray& bytes) { return escribir(*control_, bytes.constData(), bytes.size()); }

bool TEmisorArchivos::Inicio(qint64 tamano, const QString& nombre) {
    // For size 1500 and name a.txt the control bytes are "Inicio|@1500|@a.txt|@", with the name in
    // Windows-1252 and no line end.
    return Control("Inicio|@" + QByteArray::number(tamano) + "|@" + aWin1252(nombre) + "|@");
}

bool TEmisorArchivos::Fin() { return Control("Fin|@"); }

bool TEmisorArchivos::Datos(const QByteArray& bytes) { return escribir(*datos_, bytes.constData(), bytes.size()); }

bool TEmisorArchivos::DatosDesde(QIODevice& origen, qint64 tamano) {
    // One 256 KiB buffer serves every read; the last read asks only for the bytes still due, so a
    // 300 KiB file goes as 256 KiB and then 44 KiB.
    QByteArray trozo(256 * 1024, Qt::Uninitialized);
    qint64 enviado = 0;
    while (enviado < tamano) {
        const qint64 n = origen.read(trozo.data(), std::min<qint64>(trozo.size(), tamano - enviado));
        // A source that ends or fails before tamano bytes stops the send.
        if (n <= 0)
            return error_ = u"No se puede leer el archivo que se envía."_s, false;
        if (!escribir(*datos_, trozo.constData(), n))
            return false;
        enviado += n;
    }
    return true;
}

void TEmisorArchivos::CerrarDatos() {
    datos_->disconnectFromHost();
    if (datos_->state() != QAbstractSocket::UnconnectedState)
        datos_->waitForDisconnected(1000);
}

void TEmisorArchivos::CerrarControl() {
    control_->disconnectFromHost();
    if (control_->state() != QAbstractSocket::UnconnectedState)
        control_->waitForDisconnected(1000);
}

bool TEmisorArchivos::EsperarCierre(int esperaMs) {
    QDeadlineTimer plazo(esperaMs);
    // Whatever the terminal sends meanwhile is read and dropped, in slices of at most 100 ms,
    // until it closes or the deadline passes.
    while (control_->state() == QAbstractSocket::ConnectedState && !plazo.hasExpired()) {
        control_->waitForReadyRead(static_cast<int>(std::min<qint64>(100, std::max<qint64>(1, plazo.remainingTime()))));
        control_->readAll();
    }
    return control_->state() != QAbstractSocket::ConnectedState;
}

QString TEmisorArchivos::Enviar(const QString& host, quint16 puertoControl, quint16 puertoDatos, const QString& ruta,
                                const QString& nombre, int esperaMs) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        return u"No se puede abrir \"%1\": %2"_s.arg(ruta, archivo.errorString());
    TEmisorArchivos e;
    // Short-circuit: the first failing step ends the sequence, and its error text is returned.
    if (!e.Conectar(host, puertoControl, puertoDatos, esperaMs) || !e.Inicio(archivo.size(), nombre) ||
        !e.DatosDesde(archivo, archivo.size()) || !e.Fin())
        return e.Error();
    // The terminal ends the reception by closing both connections.
    if (!e.EsperarCierre(esperaMs))
        return u"El terminal no cerró la recepción."_s;
    return {};
}

}  // namespace qv
