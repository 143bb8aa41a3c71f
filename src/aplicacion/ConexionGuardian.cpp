/*
 * Keeps the client's line to the guardian. A timer beat dials the socket while it is unconnected.
 * Once the HOLA and SESION greeting has been written, each beat sends the rules and the state only
 * when they differ from what was last sent, then a LATIDO. Losing the link clears the greeting and
 * the remembered rules and state, so the next connection sends them all again. Replies are read
 * only to log the first ERROR line and to drop a peer whose line grows too long.
 */
#include "aplicacion/ConexionGuardian.h"

#include "base/UAppVersion.h"
#include "base/Utilidades.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qv {

ConexionGuardian::ConexionGuardian(QString ruta, std::function<Estado()> leerEstado, std::function<Reglas()> leerReglas,
                                   QObject* padre)
    : QObject(padre), ruta_(std::move(ruta)), leerEstado_(std::move(leerEstado)), leerReglas_(std::move(leerReglas)) {
    connect(&socket_, &QLocalSocket::connected, this, &ConexionGuardian::alConectar);
    connect(&socket_, &QLocalSocket::readyRead, this, &ConexionGuardian::alLeer);
    // Forgetting what was sent makes the first beat after a reconnection send the rules and the
    // state again, whatever they are.
    connect(&socket_, &QLocalSocket::disconnected, this, [this] {
        saludado_ = false;
        ultimo_.reset();
        ultimasReglas_.reset();
    });
    // The beat also reconnects: a restarted guardian finds its clients again
    // within one interval.
    latido_.setInterval(guardian::IntervaloLatidoMs);
    connect(&latido_, &QTimer::timeout, this, &ConexionGuardian::latir);
}

ConexionGuardian::~ConexionGuardian() = default;

// A non-empty variable wins even when nothing exists at that path. The default path is used only
// when it exists, and an empty result means there is no guardian.
QString ConexionGuardian::RutaSocket() {
    const QString dada = qEnvironmentVariable(guardian::VariableSocket);
    if (!dada.isEmpty())
        return dada;
    const QString sistema = QString::fromLatin1(guardian::RutaSocketPredeterminada);
    return QFileInfo::exists(sistema) ? sistema : QString();
}

// Both must hold: the variable is set, and the effective group differs from the real one, as a
// set-group start gives.
bool ConexionGuardian::Guardado() { return !qEnvironmentVariableIsEmpty(guardian::VariableSocket) && ::getegid() != ::getgid(); }

QByteArray ConexionGuardian::NombreEstado(TEstadoAplicacion estado) {
    // The three client states all read as "sesion"; any state not listed here reads as
    // "bloqueado".
    switch (estado) {
    case TEstadoAplicacion::eaArrancando:
        return "arrancando";
    case TEstadoAplicacion::eaClienteCargando:
    case TEstadoAplicacion::eaClienteTrabajando:
    case TEstadoAplicacion::eaClienteQuitando:
        return "sesion";
    case TEstadoAplicacion::eaCerrando:
        return "cerrando";
    case TEstadoAplicacion::eaConfigurando:
        return "configurando";
    default:
        return "bloqueado";
    }
}

void ConexionGuardian::Conectar() {
    // Beats at once rather than after the first interval, so the first dial happens now.
    latido_.start();
    latir();
}

void ConexionGuardian::latir() {
    // A beat on an unconnected socket only dials; the rest waits until alConectar has greeted.
    if (socket_.state() == QLocalSocket::UnconnectedState) {
        socket_.connectToServer(ruta_);
        return;
    }
    // A socket that is connected but not greeted, because a greeting line failed to write, stays
    // silent until the link drops.
    if (!saludado_)
        return;
    if (leerReglas_) {
        Reglas reglas = leerReglas_();
        // Compared before the filtering below, so a rule that is left out does not make every beat
        // resend the list.
        if (ultimasReglas_ != reglas) {
            ultimasReglas_ = reglas;
            // A path the line cannot carry (a tab, a line break) is left
            // out: the guardian then denies that program, never more.
            reglas.removeIf([](const auto& c) { return !guardian::Codificar({"REGLAS", {c}}); });
            if (!enviar({"REGLAS", reglas}))
                RegistrarEnLog(u"No se pudieron enviar las reglas de ejecución al guardián."_s);
        }
    }
    // Without a reader each beat compares a default Estado. The first beat after connecting still
    // sends it, since nothing is remembered yet.
    const Estado ahora = leerEstado_ ? leerEstado_() : Estado{};
    if (ultimo_ != ahora) {
        ultimo_ = ahora;
        enviar({"ESTADO",
                {{"estado", ahora.estado}, {"escucha", ahora.escucha ? "1" : "0"}, {"lista", ahora.lista ? "1" : "0"}}});
    }
    // Sent on every beat, changed or not: this is what shows the guardian that the event loop
    // still runs.
    enviar({"LATIDO", {}});
}

void ConexionGuardian::alConectar() {
    guardian::Mensaje hola{"HOLA", {{"version", TAppVersion().Texto(3, true).toUtf8()},
                                    {"pid", QByteArray::number(QCoreApplication::applicationPid())}}};
    guardian::Mensaje sesion{"SESION", {}};
    for (const QByteArray& v : guardian::VariablesSesion())
        if (qEnvironmentVariableIsSet(v.constData()))
            sesion.campos.append({v, qgetenv(v.constData())});
    // The client counts as greeted only when both lines were written. The beat then runs at once,
    // so the state does not wait an interval.
    saludado_ = enviar(hola) && enviar(sesion);
    if (saludado_)
        latir();
}

void ConexionGuardian::alLeer() {
    pendiente_ += socket_.readAll();
    // Takes each complete line out of the buffer; a trailing part without '\n' stays for the next
    // read.
    for (qsizetype fin; (fin = pendiente_.indexOf('\n')) >= 0;) {
        const QByteArray linea = pendiente_.left(fin);
        pendiente_.remove(0, fin + 1);
        // The guardian refuses a peer it does not trust (this program run by
        // hand beside a guarded one): say so once, go on unguarded.
        if (linea.startsWith("ERROR") && !avisado_) {
            avisado_ = true;
            RegistrarEnLog(u"El guardián rechaza este programa: %1"_s.arg(QString::fromUtf8(linea)));
        }
    }
    // Only the unfinished tail is left at this point, so a line longer than the limit drops the
    // link; the next beat then dials again.
    if (pendiente_.size() > guardian::MaxLinea)
        socket_.abort();
}

bool ConexionGuardian::enviar(const guardian::Mensaje& m) {
    // True only when the message encodes and the socket accepts all of its bytes; nothing is
    // queued while unconnected.
    const std::optional<QByteArray> linea = guardian::Codificar(m);
    if (!linea || socket_.state() != QLocalSocket::ConnectedState)
        return false;
    return socket_.write(*linea) == linea->size();
}

void ConexionGuardian::Fin(const QByteArray& motivo) {
    if (!Conectado())
        return;
    enviar({"FIN", {{"motivo", motivo}}});
    // The flush pushes the line out now, and the wait of up to one second keeps it from being lost
    // in the exit that follows.
    socket_.flush();
    socket_.waitForBytesWritten(1000);
}

}  // namespace qv
