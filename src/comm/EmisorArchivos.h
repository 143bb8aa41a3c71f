#pragma once
// The server's side of a file reception: connects to a terminal's control
// and data ports and plays the wire sequence ("Inicio", the size and the
// name on the control connection, the bytes on the data connection, "Fin").
// The calls block, so the sender runs in a process or thread of its own
// (qvconsola, or a test's thread beside the terminal's event loop).
#include <QByteArray>
#include <QString>
#include <QTcpSocket>
#include <memory>

class QIODevice;

namespace qv {

class TEmisorArchivos {
public:
    TEmisorArchivos() = default;
    ~TEmisorArchivos();

    bool ConectarControl(const QString& host, quint16 puerto, int esperaMs);
    bool ConectarDatos(const QString& host, quint16 puerto, int esperaMs);
    // Both, control first, as the server does; each retried until esperaMs
    // while the terminal is not listening yet.
    bool Conectar(const QString& host, quint16 puertoControl, quint16 puertoDatos, int esperaMs);

    bool Inicio(qint64 tamano, const QString& nombre);
    bool Fin();
    // Raw bytes on the control connection.
    bool Control(const QByteArray& bytes);
    bool Datos(const QByteArray& bytes);
    // Up to tamano bytes of the device on the data connection.
    bool DatosDesde(QIODevice& origen, qint64 tamano);
    // Closes one connection or both (the terminal sees the peer go).
    void CerrarDatos();
    void CerrarControl();
    // Waits until the terminal closed the control connection (the end of the
    // reception on its side); false on time-out.
    bool EsperarCierre(int esperaMs);

    QString Error() const { return error_; }

    // The whole sequence for one file; an empty text on success, else why not.
    static QString Enviar(const QString& host, quint16 puertoControl, quint16 puertoDatos, const QString& ruta,
                          const QString& nombre, int esperaMs);

private:
    bool conectar(QTcpSocket& s, const QString& host, quint16 puerto, int esperaMs);
    bool escribir(QTcpSocket& s, const char* datos, qint64 largo);

    std::unique_ptr<QTcpSocket> control_ = std::make_unique<QTcpSocket>();
    std::unique_ptr<QTcpSocket> datos_ = std::make_unique<QTcpSocket>();
    QString error_;
    int espera_ = 30000;
};

}  // namespace qv
