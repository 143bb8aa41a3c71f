#pragma once
// One file received from the cafe's server, as the file-reception window
// runs it: a control connection (port 128) for the "Inicio" and "Fin"
// signals and a data connection (port 129) for the file's bytes. The
// terminal listens on both, writes the bytes to a hidden temporary file in
// the target folder, and at "Fin" keeps the file under its name only when
// exactly the announced size arrived. The window shows the status and the
// percentage this object reports; Terminada says how it ended.
//
// What the server may do is bounded: the name is a name, never a path; the
// size has a limit; the data come only from an allowed address; a reception
// with no traffic for LimiteInactividad ends as failed, so a silent peer
// cannot keep the terminal away from its command port.
#include "comm/SenalesControl.h"
#include "comm/ServidoresPermitidos.h"

#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace qv {

class TRecepcionArchivos : public QObject {
    Q_OBJECT
public:
    static constexpr int kPuertoControl = 128;
    static constexpr int kPuertoDatos = 129;
    static constexpr int kEsperaFinal = 5000;
    static constexpr int kLimiteInactividad = 30000;
    static constexpr qint64 kTamanoMaximo = qint64(2) << 30;
    // How long a control tail without its closing separator waits for more.
    static constexpr int kEsperaResto = 200;

    explicit TRecepcionArchivos(QObject* padre = nullptr);
    ~TRecepcionArchivos() override;

    // Set before Iniciar.
    QString Titulo = QStringLiteral("Actualizando equipo...");
    QString Carpeta;
    int PuertoControl = kPuertoControl;
    int PuertoDatos = kPuertoDatos;
    int EsperaFinal = kEsperaFinal;
    int LimiteInactividad = kLimiteInactividad;
    // Announced sizes at or above it are refused.
    qint64 TamanoMaximo = kTamanoMaximo;
    // Empty: anyone may connect to the control port, and the data connection
    // must come from the control connection's address.
    TServidoresPermitidos Permitidos;

    // Listens on both ports. False (and "Error...") when the folder cannot be
    // used or a port cannot be opened; the reception has then ended already.
    bool Iniciar();
    // Ends the reception now (the window was closed), as failed unless the
    // file was already complete.
    void Cerrar();

    // Runs the event loop until the reception ends; true when the file arrived.
    bool EsperarFin();

    QString Estado() const { return estado_; }
    // "Completado al %d%%" and the bar's position; -1 until shown (sizes
    // below 100 bytes never show it).
    int Porcentaje() const { return porcentaje_; }
    QString Ruta() const { return ruta_; }
    QString NombreArchivo() const { return nombre_; }
    qint64 Tamano() const { return tamano_; }
    qint64 Recibido() const { return recibido_; }
    bool FicheroAbierto() const { return fichero_.isOpen(); }
    bool Completado() const { return completado_; }
    bool Terminada() const { return terminada_; }
    // Why a failed reception failed, for the error log; empty otherwise.
    QString Motivo() const { return motivo_; }
    // The ports actually listened on (tests with port 0).
    quint16 PuertoControlEscucha() const;
    quint16 PuertoDatosEscucha() const;

signals:
    void estadoCambiado(const QString& texto);
    void porcentajeCambiado(int porcentaje);
    // Once, when the reception has ended; the window closes on it.
    void terminada(bool completado);

private:
    void aceptarControl();
    void aceptarDatos();
    void leerControl();
    void leerDatos();
    void procesar(const QList<TComando>& senales);
    void inicio(const QStringList& parametros);
    void fin();
    void comprobarFin();
    void decidir();
    void controlPerdido(QTcpSocket* s);
    void datosPerdido(QTcpSocket* s);
    bool datosAceptables(QTcpSocket* s) const;
    void actividad();
    void fallar(const QString& motivo);
    void terminar(bool completado);
    void soltar(QPointer<QTcpSocket>& s);
    void fijarEstado(const QString& texto);
    void borrarParcial();

    QTcpServer* servidorControl_;
    QTcpServer* servidorDatos_;
    QPointer<QTcpSocket> control_;
    QPointer<QTcpSocket> datos_;
    TCortadorSenales cortador_;
    QTimer inactividad_;
    QTimer esperaFin_;
    QTimer esperaInicio_;
    QTimer resto_;
    QFile fichero_;
    QString estado_;
    QString ruta_;
    QString temporal_;
    QString nombre_;
    QString motivo_;
    qint64 tamano_ = 0;
    qint64 recibido_ = 0;
    int porcentaje_ = -1;
    bool finRecibido_ = false;
    bool completado_ = false;
    bool terminada_ = false;
    bool datosCerrados_ = false;
};

}  // namespace qv
