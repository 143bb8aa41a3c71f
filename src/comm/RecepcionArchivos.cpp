/*
 * Receives one file per object over two TCP listeners. The control connection carries "Inicio"
 * with the size and name and later "Fin", cut into commands by cortador_. The data connection
 * carries the bytes, which go to a hidden temporary file in Carpeta that is renamed to the
 * announced name only when exactly tamano_ bytes arrived. The connections may come in either order
 * and their bytes may race, so data waits in its socket until Inicio opens the file, and timers
 * bound each wait. Every outcome passes once through terminar, guarded by terminada_, which closes
 * everything, deletes a partial file on failure and emits terminada.
 */
#include "comm/RecepcionArchivos.h"

#include "base/Excepciones.h"
#include "base/Utilidades.h"

#include <fcntl.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// What one read takes from the data connection, and what Qt may hold for a
// connection that is not being read (data that came before "Inicio").
constexpr qint64 kTrozo = 256 * 1024;
constexpr qint64 kBufferSocket = 1024 * 1024;
const QString kError = u"Error..."_s;
}  // namespace

TRecepcionArchivos::TRecepcionArchivos(QObject* padre)
    : QObject(padre), servidorControl_(new QTcpServer(this)), servidorDatos_(new QTcpServer(this)) {
    estado_ = u"Conectando..."_s;
    connect(servidorControl_, &QTcpServer::pendingConnectionAvailable, this, &TRecepcionArchivos::aceptarControl);
    connect(servidorDatos_, &QTcpServer::pendingConnectionAvailable, this, &TRecepcionArchivos::aceptarDatos);
    inactividad_.setSingleShot(true);
    // actividad restarts this timer on each connection and read, so it fires only after
    // LimiteInactividad ms in which nothing happened.
    connect(&inactividad_, &QTimer::timeout, this, [this] {
        fallar(formato(u"Recepción de archivo sin actividad durante %s s."_s,
                       {QString::number(LimiteInactividad / 1000)}));
    });
    esperaFin_.setSingleShot(true);
    connect(&esperaFin_, &QTimer::timeout, this, &TRecepcionArchivos::decidir);
    esperaInicio_.setSingleShot(true);
    // Armed by leerDatos while bytes wait with no file open; it fails only if Inicio still has not
    // opened one.
    connect(&esperaInicio_, &QTimer::timeout, this, [this] {
        if (!fichero_.isOpen())
            fallar(u"Llegaron datos del archivo sin la señal \"Inicio\"."_s);
    });
    resto_.setSingleShot(true);
    // A control line still lacking its end gets kEsperaResto ms; after that, the cutter's
    // unfinished rest is processed as commands.
    resto_.setInterval(kEsperaResto);
    connect(&resto_, &QTimer::timeout, this, [this] { procesar(cortador_.Vaciar()); });
}

TRecepcionArchivos::~TRecepcionArchivos() {
    // Signals are blocked, so the cleanup done by terminar(false) reaches no receiver from inside
    // the destructor.
    blockSignals(true);
    terminar(false);
}

quint16 TRecepcionArchivos::PuertoControlEscucha() const { return servidorControl_->serverPort(); }
quint16 TRecepcionArchivos::PuertoDatosEscucha() const { return servidorDatos_->serverPort(); }

bool TRecepcionArchivos::Iniciar() {
    // One reception per object: once it has ended, Iniciar refuses.
    if (terminada_)
        return false;
    const QFileInfo carpeta(Carpeta);
    // A target folder replaced by a link would let the file land anywhere.
    if (Carpeta.isEmpty() || carpeta.isSymLink() || (!carpeta.isDir() && !QDir().mkpath(Carpeta))) {
        fallar(formato(u"No se puede usar la carpeta \"%s\" para recibir archivos."_s, {Carpeta}));
        return false;
    }
    porcentaje_ = 0;
    emit porcentajeCambiado(0);
    // Each listener is closed before listening, and ports outside 0..65535 fail. Port 0 lets the
    // system choose, and PuertoControlEscucha or PuertoDatosEscucha reads the chosen port back.
    for (auto [servidor, puerto] :
         {std::pair{servidorControl_, PuertoControl}, std::pair{servidorDatos_, PuertoDatos}}) {
        servidor->close();
        if (puerto < 0 || puerto > 65535 || !servidor->listen(QHostAddress::AnyIPv4, static_cast<quint16>(puerto))) {
            fallar(formato(u"No se puede escuchar en el puerto %s para recibir archivos: %s"_s,
                           {QString::number(puerto), servidor->errorString()}));
            return false;
        }
    }
    // The inactivity clock starts with listening, so a server that never connects also ends the
    // reception.
    actividad();
    return true;
}

void TRecepcionArchivos::Cerrar() {
    if (!terminada_)
        fallar(u"Se cerró la ventana de recepción de archivos."_s);
}

bool TRecepcionArchivos::EsperarFin() {
    // Not a QEventLoop: once the program has been told to quit, a new event
    // loop returns at once, and the reception must still end its own way.
    while (!terminada_)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return completado_;
}

void TRecepcionArchivos::aceptarControl() {
    while (QTcpSocket* s = servidorControl_->nextPendingConnection()) {
        // Connections from addresses the allow-list refuses, and any connection after the end, are
        // dropped at once.
        if (terminada_ || !Permitidos.Permite(s->peerAddress())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // A newer control connection replaces the older one.
        soltar(control_);
        control_ = s;
        connect(s, &QTcpSocket::readyRead, this, &TRecepcionArchivos::leerControl);
        connect(s, &QTcpSocket::disconnected, this, [this, s] { controlPerdido(s); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s] { controlPerdido(s); });
        actividad();
        // A data connection accepted before any control connection is checked now that the control
        // peer's address is known.
        if (datos_ && !datosAceptables(datos_))
            soltar(datos_);
        if (s->bytesAvailable() > 0)
            leerControl();
    }
    // Data held back until there was a control peer to compare against can be read now.
    if (datos_ && datos_->bytesAvailable() > 0)
        leerDatos();
}

void TRecepcionArchivos::aceptarDatos() {
    while (QTcpSocket* s = servidorDatos_->nextPendingConnection()) {
        // Before any control connection, a data peer is accepted unchecked; leerDatos keeps its
        // bytes in the socket until a control peer exists.
        if (terminada_ || !Permitidos.Permite(s->peerAddress()) || (control_ && !datosAceptables(s))) {
            s->abort();
            s->deleteLater();
            continue;
        }
        soltar(datos_);
        datos_ = s;
        datosCerrados_ = false;
        // Caps what Qt buffers for an unread data socket, so bytes sent before Inicio are held
        // back by TCP rather than filling memory beyond kBufferSocket.
        s->setReadBufferSize(kBufferSocket);
        connect(s, &QTcpSocket::readyRead, this, &TRecepcionArchivos::leerDatos);
        connect(s, &QTcpSocket::disconnected, this, [this, s] { datosPerdido(s); });
        connect(s, &QTcpSocket::errorOccurred, this, [this, s] {
            // The peer closing its side is reported as an error too; the
            // disconnect that follows is what counts.
            if (s->error() != QAbstractSocket::RemoteHostClosedError)
                datosPerdido(s);
        });
        actividad();
        if (s->bytesAvailable() > 0)
            leerDatos();
    }
}

bool TRecepcionArchivos::datosAceptables(QTcpSocket* s) const {
    if (!Permitidos.Todos())
        return true;
    // Without an allow-list only the peer that holds the control connection
    // may send the file's bytes.
    return control_ && s->peerAddress().isEqual(control_->peerAddress(), QHostAddress::TolerantConversion);
}

void TRecepcionArchivos::leerControl() {
    if (!control_ || terminada_)
        return;
    const QByteArray bytes = control_->readAll();
    if (bytes.isEmpty())
        return;
    actividad();
    const QList<TComando> senales = cortador_.Anadir(bytes);
    // A control stream that keeps coming without separators ends the reception.
    if (cortador_.Desbordado()) {
        fallar(u"La conexión de control envió un bloque sin separadores."_s);
        return;
    }
    // An unfinished rest restarts the kEsperaResto wait; a block that ends cleanly stops it.
    if (cortador_.HayResto())
        resto_.start();
    else
        resto_.stop();
    procesar(senales);
}

void TRecepcionArchivos::procesar(const QList<TComando>& senales) {
    for (const TComando& s : senales) {
        if (terminada_)
            return;
        // Any command not named Inicio is treated as Fin.
        if (s.nombre == u"Inicio"_s)
            inicio(s.parametros);
        else
            fin();
    }
}

void TRecepcionArchivos::inicio(const QStringList& p) {
    // One Inicio per reception, also after a Fin has been seen.
    if (fichero_.isOpen() || finRecibido_) {
        fallar(u"Segunda señal \"Inicio\" en la misma recepción."_s);
        return;
    }
    // The size must be an integer with 0 <= size < TamanoMaximo, and the name must pass
    // NombreArchivoValido before it is joined to Carpeta.
    const QString textoTamano = p.value(0).trimmed();
    bool ok = false;
    const qint64 tamano = textoTamano.toLongLong(&ok);
    if (!ok || tamano < 0 || tamano >= TamanoMaximo) {
        fallar(formato(u"Tamaño de archivo no admitido: \"%s\" (límite %s bytes)."_s,
                       {p.value(0), QString::number(TamanoMaximo)}));
        return;
    }
    const QString nombre = p.value(1);
    if (!NombreArchivoValido(nombre)) {
        fallar(formato(u"Nombre de archivo no admitido: \"%s\"."_s, {nombre}));
        return;
    }
    const QStorageInfo disco(Carpeta);
    // Unknown or negative free space skips the check; 10 MB free for a 20 MB file fails before any
    // byte is written.
    if (disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < tamano) {
        fallar(formato(u"No hay espacio para recibir \"%s\" (%s bytes)."_s, {nombre, QString::number(tamano)}));
        return;
    }
    tamano_ = tamano;
    nombre_ = nombre;
    ruta_ = UnirRuta(Carpeta, nombre);
    // An older file of that name goes now, so that nothing can run it once
    // the server believes it replaced; a link there is removed, never followed.
    const QFileInfo anterior(ruta_);
    if ((anterior.exists() || anterior.isSymLink()) && !QFile::remove(ruta_)) {
        fallar(formato(u"No se puede borrar \"%s\"."_s, {ruta_}));
        return;
    }
    // The bytes go to a new hidden file of the same folder, opened without
    // following links; only a whole file is renamed to its name.
    for (int intento = 0; intento < 8 && !fichero_.isOpen(); ++intento) {
        // Up to eight random 8-digit hexadecimal names. O_EXCL makes an existing name return
        // EEXIST and try another; any other open error stops the tries. Mode 0600 limits the
        // partial file to its owner.
        const QString temporal =
            UnirRuta(Carpeta, u".qvrecepcion-%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
        const int fd =
            ::open(QFile::encodeName(temporal).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // On success QFile owns the descriptor and closes it; otherwise it is closed here.
        if (fichero_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
            temporal_ = temporal;
        else
            ::close(fd);
    }
    if (!fichero_.isOpen()) {
        fallar(formato(u"No se puede crear el archivo \"%s\"."_s, {ruta_}));
        return;
    }
    esperaInicio_.stop();
    fijarEstado(u"Recibiendo archivo..."_s);
    // A data connection that is already closed with nothing buffered cannot supply a non-empty
    // file; an empty file needs no bytes.
    if (datosCerrados_ && tamano_ > 0 && (!datos_ || datos_->bytesAvailable() == 0)) {
        fallar(u"La conexión de datos se cerró antes de la señal \"Inicio\"."_s);
        return;
    }
    // Bytes that waited in the data socket are written now.
    leerDatos();
}

void TRecepcionArchivos::leerDatos() {
    if (!datos_ || terminada_ || datos_->bytesAvailable() <= 0)
        return;
    // Bytes of a peer whose address cannot be checked yet, or that came
    // before "Inicio" (the two connections race), wait in the socket.
    if (!control_ && Permitidos.Todos())
        return;
    // With no file yet, pending control bytes may hold the Inicio that opens it. Otherwise the
    // bytes stay in the socket, and esperaInicio_ is started once for that wait.
    if (!fichero_.isOpen()) {
        leerControl();
        if (terminada_ || !fichero_.isOpen()) {
            if (!terminada_ && !esperaInicio_.isActive())
                esperaInicio_.start(EsperaFinal);
            return;
        }
    }
    actividad();
    QByteArray trozo;
    while (!terminada_ && datos_ && datos_->bytesAvailable() > 0) {
        // At most kTrozo bytes per read.
        trozo.resize(std::min<qint64>(datos_->bytesAvailable(), kTrozo));
        const qint64 n = datos_->read(trozo.data(), trozo.size());
        if (n <= 0)
            break;
        // Surplus bytes fail the reception rather than being cut off: with 1000 announced and 900
        // received, a chunk of 150 fails.
        if (n > tamano_ - recibido_) {
            fallar(formato(u"Llegan más datos que los %s bytes anunciados."_s, {QString::number(tamano_)}));
            return;
        }
        if (fichero_.write(trozo.constData(), n) != n) {
            fallar(formato(u"No se puede escribir \"%s\": %s"_s, {ruta_, fichero_.errorString()}));
            return;
        }
        recibido_ += n;
        // Files under 100 bytes report no percentage; 75 of 150 bytes gives 75*100/150 = 50.
        if (tamano_ >= 100) {
            // Of the whole size: a hundredth rounded down first would make a
            // file of 150 bytes reach 150 %.
            // 128 bits: a size near the 64-bit limit times 100 must not overflow.
            __extension__ using Ancho = __int128;
            const int porcentaje = static_cast<int>(static_cast<Ancho>(recibido_) * 100 / tamano_);
            // Emitted only when the whole percentage changes.
            if (porcentaje != porcentaje_) {
                porcentaje_ = porcentaje;
                emit porcentajeCambiado(porcentaje_);
            }
        }
    }
    // When Fin came first, these bytes may complete the file.
    if (finRecibido_)
        comprobarFin();
}

void TRecepcionArchivos::fin() {
    if (!fichero_.isOpen()) {
        fallar(u"Señal \"Fin\" sin \"Inicio\"."_s);
        return;
    }
    // A repeated Fin is ignored.
    if (finRecibido_)
        return;
    finRecibido_ = true;
    // The data socket is drained first, so the completeness test below counts every byte already
    // there.
    leerDatos();
    if (terminada_)
        return;
    // Data still on their way get EsperaFinal to arrive.
    if (recibido_ < tamano_ && !datosCerrados_)
        esperaFin_.start(EsperaFinal);
    else
        decidir();
}

void TRecepcionArchivos::comprobarFin() {
    if (!terminada_ && finRecibido_ && recibido_ >= tamano_)
        decidir();
}

void TRecepcionArchivos::decidir() {
    if (terminada_)
        return;
    // Reached from a complete count, a data close after Fin, or the esperaFin_ timeout; the first
    // of them decides.
    esperaFin_.stop();
    const QString temporal = temporal_;
    const bool escrito = fichero_.flush();
    fichero_.close();
    // The size on disk is compared, not recibido_, so a failed flush or a short write shows up as
    // an incomplete file.
    if (!escrito || QFileInfo(temporal).size() != tamano_) {
        fallar(formato(u"El archivo \"%s\" llegó incompleto: %s de %s bytes."_s,
                       {nombre_, QString::number(QFileInfo(temporal).size()), QString::number(tamano_)}));
        return;
    }
    // rename() replaces whatever took the name meanwhile, link or file, in one step.
    if (std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(ruta_).constData()) != 0) {
        fallar(formato(u"No se puede dar su nombre al archivo \"%s\"."_s, {ruta_}));
        return;
    }
    // The temporary name now belongs to the finished file, so it is forgotten.
    temporal_.clear();
    completado_ = true;
    fijarEstado(u"Transferencia finalizada con éxito."_s);
    terminar(true);
}

void TRecepcionArchivos::controlPerdido(QTcpSocket* s) {
    if (s != control_ || terminada_)
        return;
    // Reads what the closed socket still holds and processes the cutter's rest, so a Fin sent just
    // before the close still counts.
    leerControl();
    procesar(cortador_.Vaciar());
    // Once Fin has been seen, losing the control connection is expected, and the data side decides
    // the outcome.
    if (terminada_ || finRecibido_)
        return;
    fallar(u"Se perdió la conexión de control antes de la señal \"Fin\"."_s);
}

void TRecepcionArchivos::datosPerdido(QTcpSocket* s) {
    if (s != datos_ || terminada_)
        return;
    // Remembered so that a later Inicio with nothing buffered can fail at once.
    datosCerrados_ = true;
    // Bytes that wait for "Inicio" stay readable in the closed socket.
    if (!fichero_.isOpen())
        return;
    leerDatos();
    if (terminada_)
        return;
    // After Fin, a data close settles the outcome, and decidir fails if bytes are missing; without
    // Fin, a complete file still waits for Fin.
    if (finRecibido_)
        decidir();
    else if (recibido_ < tamano_)
        fallar(u"Se perdió la conexión de datos antes del final del archivo."_s);
}

void TRecepcionArchivos::actividad() {
    if (!terminada_)
        inactividad_.start(LimiteInactividad);
}

void TRecepcionArchivos::fallar(const QString& motivo) {
    if (terminada_)
        return;
    motivo_ = motivo;
    fijarEstado(kError);
    terminar(false);
}

// Runs once; every timer is stopped first so none fires into a finished reception.
void TRecepcionArchivos::terminar(bool completado) {
    if (terminada_)
        return;
    terminada_ = true;
    inactividad_.stop();
    esperaFin_.stop();
    esperaInicio_.stop();
    resto_.stop();
    if (!completado)
        borrarParcial();
    finRecibido_ = false;
    soltar(control_);
    soltar(datos_);
    servidorControl_->close();
    servidorDatos_->close();
    if (porcentaje_ != 0 && porcentaje_ != -1) {
        porcentaje_ = 0;
        emit porcentajeCambiado(0);
    }
    emit terminada(completado);
}

void TRecepcionArchivos::borrarParcial() {
    fichero_.close();
    if (!temporal_.isEmpty())
        QFile::remove(temporal_);
    temporal_.clear();
}

// The pointer is cleared before the socket is touched, and the socket's connections to this object
// are dropped so its close reports nothing. It is then aborted and deleted later from the event
// loop, because this may run inside one of its own signals.
void TRecepcionArchivos::soltar(QPointer<QTcpSocket>& s) {
    if (!s)
        return;
    QTcpSocket* viejo = s;
    s = nullptr;
    viejo->disconnect(this);
    viejo->abort();
    viejo->deleteLater();
}

void TRecepcionArchivos::fijarEstado(const QString& texto) {
    // estadoCambiado is emitted only on a real change.
    if (texto == estado_)
        return;
    estado_ = texto;
    emit estadoCambiado(texto);
}

}  // namespace qv
