/*
 * Runs a local socket server that identifies every peer from its kernel credentials, splits its
 * bytes into newline-ended messages and passes each one to the Supervisor of the peer's account,
 * while it keeps each account's mode and rules in step with the exec gate when one is active.
 * Iniciar resolves the client group, prepares the gate and the folders, listens, reads the
 * accounts and starts the timer. cuentasCambiadas keeps supervisores_ and vigiladas_ matched to
 * the account list. A connection lives in conexiones_ from acceptance until olvidarConexion, and
 * atender dispatches its orders. tick drives every supervisor and slows the timer while all are
 * calm, and acelerar brings the fast interval back.
 */
#include "guardian/ServidorGuardian.h"

#include <algorithm>

#include "base/ProtocoloGuardian.h"
#include "guardian/Diario.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

#include <grp.h>
#include <sys/stat.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace qv::guardian {

namespace {

// Resolves a group name to its gid with the reentrant lookup and a fixed 16 KiB buffer. An unknown
// name and a failed lookup, including an entry too large for the buffer, both give nullopt.
std::optional<gid_t> GidDe(const QString& grupo) {
    std::vector<char> buffer(16384);
    group g{};
    group* encontrado = nullptr;
    if (getgrnam_r(grupo.toUtf8().constData(), &g, buffer.data(), buffer.size(), &encontrado) != 0 || !encontrado)
        return std::nullopt;
    return encontrado->gr_gid;
}

QString TextoPar(const Credenciales& c) { return u"pid %1 uid %2 gid %3"_s.arg(c.pid).arg(c.uid).arg(c.gid); }

// Desconocido and any other mode not listed fall to the default text.
const char* NombreModo(ModoCuenta m) {
    switch (m) {
    case ModoCuenta::Bloqueado:
        return "bloqueado";
    case ModoCuenta::Sesion:
        return "sesión con lista";
    case ModoCuenta::SesionLibre:
        return "sesión sin lista";
    default:
        return "sin cliente";
    }
}

}  // namespace

// cuentas_ is built from opciones_ rather than from the moved-from parameter. This works because
// opciones_ is declared before cuentas_ and so is set first. The connections only wire the slots:
// nothing listens or ticks until Iniciar.
ServidorGuardian::ServidorGuardian(OpcionesGuardian opciones, Anfitrion& anfitrion, QObject* parent)
    : QObject(parent),
      opciones_(std::move(opciones)),
      anfitrion_(anfitrion),
      cuentas_(opciones_.cuentas, opciones_.carpetas) {
    connect(&cuentas_, &Cuentas::cambiadas, this, &ServidorGuardian::cuentasCambiadas);
    connect(&servidor_, &QLocalServer::newConnection, this, &ServidorGuardian::nuevasConexiones);
    connect(&reloj_, &QTimer::timeout, this, &ServidorGuardian::tick);
}

ServidorGuardian::~ServidorGuardian() {
    // The sockets' own signals must not reach a half-destroyed guardian.
    for (auto it = conexiones_.keyBegin(); it != conexiones_.keyEnd(); ++it)
        (*it)->disconnect(this);
}

bool ServidorGuardian::Iniciar(QString* error) {
    const std::optional<gid_t> gid = GidDe(opciones_.grupo);
    if (!gid) {
        *error = u"el grupo %1 de los clientes no existe"_s.arg(opciones_.grupo);
        return false;
    }
    // A group that other processes have would let them pass for a client.
    if (*gid == 0) {
        *error = u"el grupo de los clientes no puede ser el de root"_s;
        return false;
    }
    // These are set before the accounts are read below, because each Supervisor is built from
    // opciones_.supervisor and hands this group and socket path to the client it starts.
    opciones_.supervisor.grupoCliente = *gid;
    opciones_.supervisor.socket = opciones_.socket;
    par_ = std::make_unique<Par>(anfitrion_, *gid);

    if (opciones_.puerta) {
        auto puerta = std::make_unique<PuertaEjecucion>(opciones_.opcionesPuerta);
        QString motivo;
        // A gate that fails to start is only logged. puerta_ then stays null, and every later gate
        // call in this class is skipped.
        if (puerta->Iniciar(&motivo)) {
            puerta_ = std::move(puerta);
            // An empty cgrupos option falls back to ContenedorSesion::BasePropia(). The log shows
            // a placeholder when that is empty too.
            baseContenedores_ = opciones_.cgrupos.isEmpty() ? ContenedorSesion::BasePropia() : opciones_.cgrupos;
            Anotar(u"puerta de ejecución activa; contenedores de sesión en %1"_s.arg(
                baseContenedores_.isEmpty() ? u"(ninguno: sin cgroup v2)"_s : baseContenedores_));
        } else {
            Anotar(u"sin puerta de ejecución (%1): queda la vigilancia de procesos del propio cliente"_s.arg(motivo));
        }
    }

    // Every account's processes must reach the socket; the folder stays root's.
    const QString carpeta = QFileInfo(opciones_.socket).absolutePath();
    if (!QDir().mkpath(carpeta) || chmod(QFile::encodeName(carpeta).constData(), 0755) != 0) {
        *error = u"no se pudo preparar la carpeta %1"_s.arg(carpeta);
        return false;
    }
    if (!QDir().mkpath(opciones_.supervisor.estado)) {
        *error = u"no se pudo crear la carpeta %1"_s.arg(opciones_.supervisor.estado);
        return false;
    }
    // Removes a leftover socket file with the same name, so that listen does not fail on it.
    QLocalServer::removeServer(opciones_.socket);
    if (!servidor_.listen(opciones_.socket)) {
        *error = u"no se pudo escuchar en %1: %2"_s.arg(opciones_.socket, servidor_.errorString());
        return false;
    }
    // Who may speak is decided per peer, from its credentials.
    chmod(QFile::encodeName(opciones_.socket).constData(), 0666);

    // The accounts are read only once the socket is listening and the gate and group are settled.
    cuentas_.Leer();
    reloj_.start(opciones_.tickMs);
    Anotar(u"guardián escuchando en %1 (grupo de los clientes %2, gid %3)"_s.arg(opciones_.socket, opciones_.grupo)
               .arg(*gid));
    return true;
}

// Gives nullptr for a user who has no supervisor. The pointer stays owned by supervisores_.
Supervisor* ServidorGuardian::SupervisorDe(const QString& usuario) {
    const auto it = supervisores_.find(usuario);
    return it == supervisores_.end() ? nullptr : it->second.get();
}

// The first pass drops the supervisors of accounts that are no longer listed. The second pass
// updates the remaining supervisors or creates new ones, and refreshes the gate rules of each
// account.
void ServidorGuardian::cuentasCambiadas() {
    for (auto it = supervisores_.begin(); it != supervisores_.end();) {
        if (cuentas_.Buscar(it->first)) {
            ++it;
        } else {
            Anotar(u"%1: ya no es una cuenta preparada"_s.arg(it->first));
            QFile::remove(it->second->ArchivoSesion());
            // The gate is cleared with the uid stored in the old rules, because the removed
            // account can no longer be looked up.
            if (const auto v = vigiladas_.find(it->first); v != vigiladas_.end()) {
                if (puerta_)
                    puerta_->Quitar(v->second.reglas.alcance.uid);
                vigiladas_.erase(v);
            }
            // erase returns the next element, so the loop advances without skipping an entry.
            it = supervisores_.erase(it);
        }
    }
    for (const Cuenta& c : cuentas_.Lista()) {
        if (Supervisor* s = SupervisorDe(c.usuario)) {
            s->ActualizarCuenta(c);
            fijarReglas(c);
            continue;
        }
        auto s = std::make_unique<Supervisor>(c, opciones_.supervisor, anfitrion_);
        // Cargar restores a session saved to disk, if there is one.
        s->Cargar();
        // HaySesion is read before the move, because s is empty after emplace.
        const bool sesion = s->HaySesion();
        supervisores_.emplace(c.usuario, std::move(s));
        fijarReglas(c);
        // A session this guardian kept before it started again: its client
        // has not said yet where it is, so the gate holds the account as
        // locked until it does.
        if (sesion)
            cambiarModo(c, ModoCuenta::Bloqueado);
    }
}

// Desconocido also covers an account that has never had rules or a mode set.
ModoCuenta ServidorGuardian::ModoDe(const QString& usuario) const {
    const auto it = vigiladas_.find(usuario);
    return it == vigiladas_.end() ? ModoCuenta::Desconocido : it->second.reglas.modo;
}

// operator[] creates the entry on first use, so each account that reaches this point has a
// Vigilancia. The session id is empty when the account has no supervisor or no session. The gate
// always receives the whole stored rules, including the lists from reglasDelCliente and the mode
// from cambiarModo.
void ServidorGuardian::fijarReglas(const Cuenta& cuenta) {
    ReglasCuenta& r = vigiladas_[cuenta.usuario].reglas;
    r.alcance = Alcance{cuenta.uid, cuenta.gid, cuenta.grupos};
    r.carpeta = cuenta.carpeta;
    r.grupoCliente = opciones_.supervisor.grupoCliente;
    const auto s = supervisores_.find(cuenta.usuario);
    r.sesion = s != supervisores_.end() ? QString::fromUtf8(s->second->IdSesion()) : QString();
    if (puerta_)
        puerta_->Fijar(r);
}

// Each REGLAS message replaces the four lists instead of adding to them, and fields with other
// keys are ignored. Example: programa=a, programa=b, inicial=c gives 2 programs, 0 interpreters, 0
// respected and 1 initial, with inicialesConocidos true.
void ServidorGuardian::reglasDelCliente(const Cuenta& cuenta, const Mensaje& m) {
    ReglasCuenta& r = vigiladas_[cuenta.usuario].reglas;
    r.programas.clear();
    r.interpretes.clear();
    r.respetados.clear();
    r.iniciales.clear();
    for (const auto& [clave, valor] : m.campos) {
        const QString v = QString::fromUtf8(valor);
        if (clave == "programa")
            r.programas << v;
        else if (clave == "interprete")
            r.interpretes << v;
        else if (clave == "respetado")
            r.respetados << v;
        else if (clave == "inicial")
            r.iniciales << v;
    }
    r.inicialesConocidos = !r.iniciales.isEmpty();
    fijarReglas(cuenta);
    Anotar(u"%1: reglas de ejecución: %2 programas, %3 intérpretes, %4 respetados, %5 iniciales"_s
               .arg(cuenta.usuario)
               .arg(r.programas.size())
               .arg(r.interpretes.size())
               .arg(r.respetados.size())
               .arg(r.iniciales.size()));
}

// The mode is stored even without a gate, so ModoDe still reports it; only the gate's work is
// skipped. A repeated mode returns at once, without any log.
void ServidorGuardian::cambiarModo(const Cuenta& cuenta, ModoCuenta modo) {
    Vigilancia& v = vigiladas_[cuenta.usuario];
    const ModoCuenta antes = v.reglas.modo;
    if (antes == modo)
        return;
    v.reglas.modo = modo;
    if (!puerta_)
        return;
    // A container is created only on the step from a mode that is not a session into one that is.
    // A move between two session modes keeps the existing container.
    if (EsSesion(modo) && !EsSesion(antes)) {
        v.contenedor = std::make_unique<ContenedorSesion>(baseContenedores_, cuenta.uid);
        QString error;
        if (v.contenedor->Preparar(&error)) {
            puerta_->FijarContenedor(cuenta.uid, v.contenedor->Carpeta(), v.contenedor->GrupoControl());
        } else {
            Anotar(u"%1: sin contenedor de sesión (%2): lo que el cliente abra lo cierra el propio cliente"_s.arg(
                cuenta.usuario, error));
            // On failure the gate is given an empty folder and an empty control group for this
            // uid.
            puerta_->FijarContenedor(cuenta.uid, {}, {});
        }
    }
    // Nothing new starts as the customer's before the old ones end.
    puerta_->FijarModo(cuenta.uid, modo);
    Anotar(u"%1: puerta de ejecución: %2"_s.arg(cuenta.usuario, QString::fromUtf8(NombreModo(modo))));
    // The container is emptied only on leaving a session mode, and after FijarModo. The count of
    // ended processes is logged only when it is above zero.
    if (EsSesion(antes) && !EsSesion(modo) && v.contenedor) {
        const int n = v.contenedor->Vaciar();
        if (n > 0)
            Anotar(u"%1: fin de la sesión: %2 procesos del cliente terminados"_s.arg(cuenta.usuario).arg(n));
    }
}

// calma stays true only if every supervisor is EnCalma. Example: tickMs 100 and tickReposoMs 500
// give 500 when calm and 100 otherwise. Taking the max means a rest value below tickMs never
// speeds the tick up. A supervisor whose session has gone sets its account back to Desconocido.
void ServidorGuardian::tick() {
    bool calma = true;
    for (auto& [usuario, s] : supervisores_) {
        s->Tick();
        calma = calma && s->EnCalma();
        // The login session is over: what the customer left running ends
        // with it, and the next login starts unknown.
        if (!s->HaySesion() && ModoDe(usuario) != ModoCuenta::Desconocido)
            if (const Cuenta* c = cuentas_.Buscar(usuario))
                cambiarModo(*c, ModoCuenta::Desconocido);
    }
    // Ended child processes are collected once per tick, after every supervisor has run.
    anfitrion_.recogerHijos();
    reloj_.setInterval(calma ? std::max(opciones_.tickReposoMs, opciones_.tickMs) : opciones_.tickMs);
}

// The timer is restarted only when it runs at another interval. A stream of messages therefore
// does not keep resetting a fast timer's countdown.
void ServidorGuardian::acelerar() {
    if (reloj_.interval() != opciones_.tickMs)
        reloj_.start(opciones_.tickMs);
}

void ServidorGuardian::nuevasConexiones() {
    while (QLocalSocket* s = servidor_.nextPendingConnection()) {
        // This is connected before any check, so a socket that is rejected below is also forgotten
        // and deleted when it disconnects.
        connect(s, &QLocalSocket::disconnected, this, [this, s] {
            acelerar();
            olvidarConexion(s);
            s->deleteLater();
        });
        const std::optional<Credenciales> credenciales = CredencialesDe(static_cast<int>(s->socketDescriptor()));
        if (!credenciales) {
            rechazar(s, "sin-credenciales");
            continue;
        }
        Conexion c;
        // Ids start at 1 and only grow, so 0 never names a connection. Supervisor relies on 0 to
        // mean "no connection".
        c.id = siguienteConexion_++;
        c.identidad = par_->Identificar(*credenciales, cuentas_.Lista());
        if (c.identidad.papel == Papel::Ninguno) {
            Anotar(u"conexión rechazada: %1 no es de una cuenta preparada"_s.arg(TextoPar(*credenciales)));
            rechazar(s, "no-autorizado");
            continue;
        }
        if (c.identidad.papel == Papel::Lanzador) {
            // The account could otherwise hold the guardian's descriptors
            // until its real client cannot connect.
            int abiertas = 0;
            // Counts this uid's open connections that are not its client. With
            // MaxConexionesLanzador at 8, a ninth is refused while eight stay open.
            for (const Conexion& otra : std::as_const(conexiones_))
                abiertas +=
                    otra.identidad.credenciales.uid == credenciales->uid && otra.identidad.papel != Papel::Cliente;
            if (abiertas >= MaxConexionesLanzador) {
                Anotar(u"conexión rechazada: demasiadas abiertas por %1"_s.arg(TextoPar(*credenciales)));
                rechazar(s, "demasiadas-conexiones");
                continue;
            }
        }
        conexiones_.insert(s, c);
        connect(s, &QLocalSocket::readyRead, this, [this, s] { leer(s); });
        // Bytes that arrived before readyRead was connected are read at once.
        if (s->bytesAvailable() > 0)
            leer(s);
    }
}

// Handles one line per pass. The connection is looked up again on every pass because atender and
// rechazar can remove it from conexiones_.
void ServidorGuardian::leer(QLocalSocket* s) {
    while (true) {
        const auto it = conexiones_.find(s);
        if (it == conexiones_.end())
            return;
        Conexion& c = *it;
        c.pendiente += s->readAll();
        const qsizetype fin = c.pendiente.indexOf('\n');
        if (fin < 0) {
            // A partial line of MaxLinea bytes or more, with no newline, drops the connection.
            if (c.pendiente.size() >= MaxLinea)
                rechazar(s, "linea-larga");
            return;
        }
        const QByteArray linea = c.pendiente.left(fin);
        // The line and its newline are removed, and any bytes after them stay for the next pass.
        c.pendiente.remove(0, fin + 1);
        const std::optional<Mensaje> m = Decodificar(linea);
        if (!m) {
            rechazar(s, "linea-invalida");
            return;
        }
        if (!atender(s, c, *m))
            return;
    }
}

// Gives false only when the connection has been rejected, so leer stops reading it. Every other
// outcome answers the peer and keeps the connection open.
bool ServidorGuardian::atender(QLocalSocket* s, Conexion& c, const Mensaje& m) {
    Supervisor* sup = SupervisorDe(c.identidad.usuario);
    if (!sup) {
        rechazar(s, "sin-cuenta");
        return false;
    }
    const bool cliente = c.identidad.papel == Papel::Cliente;
    // Every order except a beat brings the fast tick back.
    if (m.orden != "LATIDO")
        acelerar();
    // SESION is handled before the role check, so the launcher may also register the session.
    if (m.orden == "SESION") {
        if (!sup->Sesion(m.campos)) {
            responder(s, "sin-display");
            return true;
        }
        responder(s);
        return true;
    }
    // An unknown order gets an error reply, but the connection stays open.
    if (m.orden != "HOLA" && m.orden != "LATIDO" && m.orden != "ESTADO" && m.orden != "FIN" && m.orden != "REGLAS") {
        responder(s, "orden-desconocida");
        return true;
    }
    if (!cliente) {
        // Only the client may speak as the client: the launcher is the account
        // itself, which the customer controls.
        Anotar(u"%1: %2 rechazado de un proceso que no es el cliente (%3)"_s.arg(
            c.identidad.usuario, QString::fromLatin1(m.orden), TextoPar(c.identidad.credenciales)));
        rechazar(s, "no-es-cliente");
        return false;
    }
    if (m.orden == "HOLA") {
        c.saludo = true;
        sup->Hola(c.id, c.identidad.credenciales.pid);
        responder(s);
        return true;
    }
    // Every order after HOLA needs an earlier HOLA on this same connection.
    if (!c.saludo) {
        responder(s, "sin-hola");
        return true;
    }
    if (m.orden == "LATIDO") {
        sup->Latido(c.id);
    } else if (m.orden == "FIN") {
        sup->Fin(c.id, m.valor("motivo"));
        // The client ends by choice (the administrator's unlock, a power
        // action): the desktop is the owner's.
        if (const Cuenta* cuenta = cuentas_.Buscar(c.identidad.usuario))
            cambiarModo(*cuenta, ModoCuenta::Desconocido);
    } else {
        // Any line of the client shows that its event loop runs.
        sup->Latido(c.id);
        // The new mode comes from the reported estado, from whether lista is "1", and from the
        // account's current mode.
        const Cuenta* cuenta = cuentas_.Buscar(c.identidad.usuario);
        if (m.orden == "REGLAS") {
            if (cuenta)
                reglasDelCliente(*cuenta, m);
        } else {
            Anotar(u"%1: cliente %2 %3"_s.arg(c.identidad.usuario)
                       .arg(c.identidad.credenciales.pid)
                       .arg(QString::fromUtf8(m.valor("estado"))));
            if (cuenta)
                cambiarModo(*cuenta,
                            ModoDeEstadoCliente(m.valor("estado"), m.valor("lista") == "1", ModoDe(cuenta->usuario)));
        }
    }
    responder(s);
    return true;
}

// Sends OK, or ERROR with a motivo field when a reason is given.
void ServidorGuardian::responder(QLocalSocket* s, const QByteArray& motivoError) {
    const Mensaje r = motivoError.isEmpty() ? Mensaje{"OK", {}} : Mensaje{"ERROR", {{"motivo", motivoError}}};
    s->write(*Codificar(r));
}

// Does nothing for a socket that is no longer in conexiones_. The disconnected handler that runs
// after rechazar therefore finds nothing left to do.
void ServidorGuardian::olvidarConexion(QLocalSocket* s) {
    const auto it = conexiones_.find(s);
    if (it == conexiones_.end())
        return;
    // A client's connection gone: its supervisor hears of it at once.
    if (it->identidad.papel == Papel::Cliente && it->saludo)
        if (Supervisor* sup = SupervisorDe(it->identidad.usuario))
            sup->Desconectada(it->id);
    conexiones_.erase(it);
}

// The connection is forgotten first, so leer handles no further line from it. The socket is
// deleted later by its disconnected handler.
void ServidorGuardian::rechazar(QLocalSocket* s, const QByteArray& motivo) {
    olvidarConexion(s);
    responder(s, motivo);
    s->disconnectFromServer();
}

}  // namespace qv::guardian
