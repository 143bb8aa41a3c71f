/*
 * Follows one account's graphical session and the client program that must run in it. A session
 * comes from a SESION message, from the saved file read by Cargar, or from logind through
 * descubrir; it is kept in sesion_ and written by guardar to a file only its owner can read. Tick,
 * called on every guardian tick, checks the display, the client's liveness and beats, and the
 * greeting of a newly started client. After a grace period it starts a client with arrancar. Hola,
 * Latido, Fin and Desconectada record what the client's connection reports. fracaso counts failed
 * starts: it first tries to restore the previous program and closes the login session after too
 * many failures.
 */
#include "guardian/Supervisor.h"

#include "base/ProtocoloGuardian.h"
#include "guardian/Diario.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace qv::guardian {

namespace {

// Keeps only the names listed in VariablesSesion, in their original order.
VariablesEntorno SoloSesion(const VariablesEntorno& variables) {
    VariablesEntorno r;
    for (const auto& [k, v] : variables)
        if (VariablesSesion().contains(k))
            r.append({k, v});
    return r;
}

// Gives the first match. A missing name and an empty value both come back as an empty array.
QByteArray Valor(const VariablesEntorno& variables, const QByteArray& clave) {
    for (const auto& [k, v] : variables)
        if (k == clave)
            return v;
    return {};
}

// A later value of the same name replaces the earlier one in its place.
void Poner(QList<QByteArray>& entorno, const QByteArray& asignacion) {
    // An assignment with no '=' or with an empty name is ignored. The prefix includes the '=', so
    // PATHX=1 never replaces PATH=... Example: with PATH=/a already in the list, PATH=/b takes its
    // place at the same index.
    const qsizetype igual = asignacion.indexOf('=');
    if (igual <= 0)
        return;
    const QByteArray prefijo = asignacion.left(igual + 1);
    for (QByteArray& e : entorno)
        if (e.startsWith(prefijo)) {
            e = asignacion;
            return;
        }
    entorno << asignacion;
}

}  // namespace

Supervisor::Supervisor(Cuenta cuenta, const OpcionesSupervisor& opciones, Anfitrion& anfitrion)
    : cuenta_(std::move(cuenta)), opciones_(opciones), anfitrion_(anfitrion) {}

void Supervisor::anotar(const QString& texto) const { Anotar(cuenta_.usuario + u": "_s + texto); }

QString Supervisor::ArchivoSesion() const { return QDir(opciones_.estado).filePath(cuenta_.usuario + u".sesion"_s); }

// The static empty list lets callers hold a reference even when there is no session.
const VariablesEntorno& Supervisor::EntornoSesion() const {
    static const VariablesEntorno ninguna;
    return sesion_ ? *sesion_ : ninguna;
}

QByteArray Supervisor::IdSesion() const { return Valor(EntornoSesion(), "XDG_SESSION_ID"); }

// A client whose connection closed is still watched by pid but no longer counts as present.
bool Supervisor::ClientePresente() const { return cliente_ && cliente_->conexion != 0; }

void Supervisor::Cargar() {
    // This is set even when no file exists, so Tick waits esperaInicialMs before the first start.
    esperaHasta_ = anfitrion_.ahoraMs() + opciones_.esperaInicialMs;
    QFile f(ArchivoSesion());
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray linea = f.readAll();
    if (linea.endsWith('\n'))
        linea.chop(1);
    const std::optional<Mensaje> m = Decodificar(linea);
    // A file that fails to decode, is not a SESION line or has no DISPLAY is deleted.
    if (!m || m->orden != "SESION" || Valor(m->campos, "DISPLAY").isEmpty()) {
        anotar(u"sesión guardada ilegible, descartada"_s);
        f.remove();
        return;
    }
    sesion_ = SoloSesion(m->campos);
    anotar(u"sesión recuperada (DISPLAY=%1)"_s.arg(QString::fromUtf8(Valor(*sesion_, "DISPLAY"))));
}

// Called only while sesion_ holds a value. QSaveFile replaces the target only on commit, so a
// failed write leaves the earlier file in place.
void Supervisor::guardar() const {
    const std::optional<QByteArray> linea = Codificar({"SESION", *sesion_});
    if (!linea)
        return;
    QDir().mkpath(opciones_.estado);
    QSaveFile f(ArchivoSesion());
    // The session's variables are the account's own; only root reads them back.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        anotar(u"no se pudo guardar la sesión en %1"_s.arg(ArchivoSesion()));
        return;
    }
    f.write(*linea);
    if (!f.commit())
        anotar(u"no se pudo guardar la sesión en %1"_s.arg(ArchivoSesion()));
}

bool Supervisor::Sesion(const VariablesEntorno& variables) {
    VariablesEntorno nueva = SoloSesion(variables);
    if (Valor(nueva, "DISPLAY").isEmpty())
        return false;
    const QByteArray id = Valor(nueva, "XDG_SESSION_ID");
    // The session is refused only when logind lists the same session id on a different display. An
    // id that logind does not list is accepted.
    for (const SesionGrafica& g : anfitrion_.sesionesGraficas(cuenta_.uid)) {
        if (g.id == id && g.display != Valor(nueva, "DISPLAY")) {
            anotar(u"sesión %1 rechazada: logind la tiene en la pantalla %2, no en %3"_s.arg(
                QString::fromUtf8(id), QString::fromUtf8(g.display), QString::fromUtf8(Valor(nueva, "DISPLAY"))));
            return false;
        }
    }
    // The failure count is reset only for the first session, not when a session is re-registered.
    const bool primera = !sesion_;
    const bool cambia = primera || *sesion_ != nueva;
    sesion_ = std::move(nueva);
    if (primera)
        fallos_ = 0;
    if (fin_)
        anotar(u"nueva sesión tras un cierre elegido"_s);
    fin_ = false;
    // -1 forces a display check on the next Tick.
    pantallaComprobada_ = -1;
    // The file is rewritten only when the filtered variables differ from the stored ones.
    if (cambia) {
        anotar(u"sesión registrada (DISPLAY=%1, XDG_SESSION_ID=%2)"_s.arg(
            QString::fromUtf8(Valor(*sesion_, "DISPLAY")), QString::fromUtf8(Valor(*sesion_, "XDG_SESSION_ID"))));
        guardar();
    }
    return true;
}

void Supervisor::Hola(quint64 conexion, pid_t pid) {
    // The greeting of the process arrancar started ends the start watch and clears the failure
    // count.
    if (pid == arrancado_) {
        arrancado_ = 0;
        fallos_ = 0;
    }
    // A second client while the first still runs and reports is left to end
    // itself (the client allows one instance); the first stays the one watched.
    if (cliente_ && cliente_->pid != pid && cliente_->conexion != 0 && anfitrion_.vivo(cliente_->pid)) {
        anotar(u"otro cliente (pid %1) saludó mientras el %2 sigue presente"_s.arg(pid).arg(cliente_->pid));
        return;
    }
    // A different pid, or no earlier client, counts as a new client. The beat time starts at this
    // moment.
    const bool vuelve = cliente_ && cliente_->pid == pid;
    cliente_ = Cliente{conexion, pid, anfitrion_.ahoraMs()};
    faltaDesde_ = -1;
    anotar(vuelve ? u"cliente %1 reconectado"_s.arg(pid) : u"cliente %1 presente"_s.arg(pid));
}

void Supervisor::Latido(quint64 conexion) {
    // A beat counts only on the current client's connection; others are ignored.
    if (cliente_ && cliente_->conexion == conexion)
        cliente_->latido = anfitrion_.ahoraMs();
}

void Supervisor::Fin(quint64 conexion, const QByteArray& motivo) {
    if (!cliente_ || cliente_->conexion != conexion)
        return;
    fin_ = true;
    // The discarded id keeps descubrir from taking the same logind session again. fin_ stops Tick
    // from starting a new client until Sesion clears it.
    if (sesion_)
        descartadaId_ = Valor(*sesion_, "XDG_SESSION_ID");
    anotar(u"el cliente %1 anuncia su cierre (%2): no se arrancará otro hasta una nueva sesión"_s.arg(cliente_->pid)
               .arg(QString::fromUtf8(motivo)));
}

void Supervisor::Desconectada(quint64 conexion) {
    // The pid stays watched, but ClientePresente turns false, so Tick checks the display on every
    // tick.
    if (cliente_ && cliente_->conexion == conexion) {
        cliente_->conexion = 0;
        anotar(u"el cliente %1 cerró su conexión"_s.arg(cliente_->pid));
    }
}

void Supervisor::descubrir(qint64 ahora) {
    // Runs at most once every descubrirMs. It takes the first logind session that has a display
    // and is not the discarded one.
    if (descubiertoEn_ >= 0 && ahora - descubiertoEn_ < opciones_.descubrirMs)
        return;
    descubiertoEn_ = ahora;
    std::optional<SesionGrafica> elegida;
    for (const SesionGrafica& g : anfitrion_.sesionesGraficas(cuenta_.uid))
        if (!g.display.isEmpty() && g.id != descartadaId_) {
            elegida = g;
            break;
        }
    if (!elegida) {
        vistaId_.clear();
        vistaDesde_ = -1;
        return;
    }
    if (elegida->id != vistaId_) {
        vistaId_ = elegida->id;
        vistaDesde_ = ahora;
    }
    // A session must keep the same id for descubrirGraciaMs. Example: 2000 ms, first seen at
    // 10000, taken at the first call at or after 12000.
    if (ahora - vistaDesde_ < opciones_.descubrirGraciaMs)
        return;
    // What logind says wins over what a process of the session has.
    VariablesEntorno entorno;
    // DISPLAY and XDG_SESSION_ID from the process environment are dropped, and logind's values are
    // appended in their place.
    for (const auto& [k, v] : anfitrion_.entornoDeSesion(cuenta_.uid, *elegida))
        if (k != "DISPLAY" && k != "XDG_SESSION_ID")
            entorno.append({k, v});
    entorno.append({"DISPLAY", elegida->display});
    entorno.append({"XDG_SESSION_ID", elegida->id});
    if (Valor(entorno, "XDG_RUNTIME_DIR").isEmpty())
        entorno.append({"XDG_RUNTIME_DIR", "/run/user/" + QByteArray::number(cuenta_.uid)});
    anotar(u"sesión %1 sin aviso de su lanzador: tomada de logind"_s.arg(QString::fromUtf8(elegida->id)));
    Sesion(entorno);
}

void Supervisor::Tick() {
    const qint64 ahora = anfitrion_.ahoraMs();
    // Without a session, only discovery runs.
    if (!sesion_) {
        descubrir(ahora);
        return;
    }
    // Without a client the display is checked at every tick: when the X
    // server ends, its client ends with it, and starting another into a
    // display that is gone would fail until the session is closed by force.
    if (!ClientePresente() || pantallaComprobada_ < 0 || ahora - pantallaComprobada_ >= opciones_.comprobarPantallaMs) {
        pantallaComprobada_ = ahora;
        const QByteArray display = Valor(*sesion_, "DISPLAY");
        if (!anfitrion_.pantallaViva(display)) {
            olvidar(u"la pantalla %1 ya no existe: sesión terminada"_s.arg(QString::fromUtf8(display)));
            return;
        }
    }

    if (cliente_) {
        const pid_t pid = cliente_->pid;
        if (!anfitrion_.vivo(pid)) {
            anotar(fin_ ? u"el cliente %1 terminó (cierre elegido)"_s.arg(pid) : u"el cliente %1 falta"_s.arg(pid));
            cliente_.reset();
            faltaDesde_ = ahora;
        } else {
            const char e = anfitrion_.estado(pid);
            // T and t are the stopped and traced process states; the client is resumed.
            if (e == 'T' || e == 't') {
                anfitrion_.senal(pid, SIGCONT);
                anotar(u"cliente %1 detenido: SIGCONT"_s.arg(pid));
            }
            // Unconnected counts as silent: a client that cannot report is
            // no better than one that does not.
            if (ahora - cliente_->latido > opciones_.silencioMs) {
                anfitrion_.senal(pid, SIGKILL);
                anotar(u"cliente %1 sin latido durante %2 ms: SIGKILL"_s.arg(pid).arg(ahora - cliente_->latido));
                cliente_.reset();
                faltaDesde_ = ahora;
            }
        }
    }

    if (arrancado_) {
        const pid_t pid = arrancado_;
        if (!anfitrion_.vivo(pid)) {
            // Ended from outside (the customer's kill, a kill loop), a new
            // client is no failure of the program: it is started again,
            // without limit, and only a program that cannot start by
            // itself ends the login session.
            if (const int s = anfitrion_.senalFinal(pid); s == SIGKILL || s == SIGTERM || s == SIGINT || s == SIGHUP || s == SIGQUIT) {
                anotar(u"el cliente nuevo %1 fue terminado desde fuera (señal %2)"_s.arg(pid).arg(s));
                arrancado_ = 0;
                faltaDesde_ = ahora;
            } else {
                // Any other end, including a normal exit, counts as a failed start.
                fracaso(u"el cliente %1 terminó sin saludar"_s.arg(pid));
            }
        } else {
            const char e = anfitrion_.estado(pid);
            if (e == 'T' || e == 't') {
                anfitrion_.senal(pid, SIGCONT);
                anotar(u"cliente nuevo %1 detenido: SIGCONT"_s.arg(pid));
            }
            // A started client that has not greeted within arranqueMs is killed and counted as a
            // failure.
            if (ahora - arrancadoEn_ > opciones_.arranqueMs) {
                anfitrion_.senal(pid, SIGKILL);
                fracaso(u"el cliente %1 no saludó en %2 ms: SIGKILL"_s.arg(pid).arg(opciones_.arranqueMs));
            }
        }
    }

    // A start needs a session, no client, no start pending, no chosen end and esperaHasta_ passed.
    // Example: graciaMs 3000 with the client missed at 5000 starts one at the first tick at or
    // after 8000.
    if (!sesion_ || cliente_ || arrancado_ || fin_ || ahora < esperaHasta_)
        return;
    if (faltaDesde_ < 0)
        faltaDesde_ = ahora;
    if (ahora - faltaDesde_ >= opciones_.graciaMs)
        arrancar();
}

// The client runs with the account's uid and groups, but with the client group as its gid. Session
// variables go in first, then the account's fixed values, then opciones_.entorno last, so a later
// value replaces an earlier one of the same name.
void Supervisor::arrancar() {
    Arranque a;
    a.programa = cuenta_.programa();
    a.carpeta = cuenta_.carpeta;
    a.uid = cuenta_.uid;
    a.gidReal = cuenta_.gid;
    a.gid = opciones_.grupoCliente;
    a.grupos = cuenta_.grupos;
    for (const auto& [k, v] : *sesion_)
        Poner(a.entorno, k + '=' + v);
    Poner(a.entorno, "HOME=" + QFile::encodeName(cuenta_.home));
    Poner(a.entorno, "USER=" + cuenta_.usuario.toUtf8());
    Poner(a.entorno, "LOGNAME=" + cuenta_.usuario.toUtf8());
    Poner(a.entorno, "SHELL=" + QFile::encodeName(cuenta_.shell));
    Poner(a.entorno, QByteArray(VariableSocket) + '=' + QFile::encodeName(opciones_.socket));
    Poner(a.entorno, "QV_REGISTRO_USUARIO=" + QFile::encodeName(QDir(cuenta_.carpeta).filePath(u"registro"_s)));
    for (const QByteArray& e : opciones_.entorno)
        Poner(a.entorno, e);

    ++arranques_;
    // The grace count ends here, and a failure below starts it again through fracaso.
    faltaDesde_ = -1;
    const pid_t pid = anfitrion_.arrancar(a);
    if (pid <= 0) {
        fracaso(u"no se pudo arrancar %1"_s.arg(a.programa));
        return;
    }
    arrancado_ = pid;
    arrancadoEn_ = anfitrion_.ahoraMs();
    anotar(u"cliente arrancado: pid %1 (arranque %2)"_s.arg(pid).arg(arranques_));
}

// Gives false when there is no previous program. A second failure after a restore is therefore
// counted.
bool Supervisor::restaurarAnterior() {
    const QByteArray anterior = QFile::encodeName(cuenta_.programaAnterior());
    const QByteArray programa = QFile::encodeName(cuenta_.programa());
    if (!QFile::exists(cuenta_.programaAnterior()))
        return false;
    // rename(2): the program path always names one whole program.
    if (std::rename(anterior.constData(), programa.constData()) != 0) {
        anotar(u"no se pudo restaurar %1"_s.arg(cuenta_.programaAnterior()));
        return false;
    }
    anotar(u"el programa actualizado no arranca: restaurado el anterior"_s);
    return true;
}

void Supervisor::fracaso(const QString& motivo) {
    arrancado_ = 0;
    anotar(motivo);
    // A successful restore starts the old program at once, without counting a failure.
    if (restaurarAnterior()) {
        arrancar();
        return;
    }
    ++fallos_;
    // Example: with fallos at 3, the third failure in a row closes the session, while the first
    // two each restart the grace count.
    if (fallos_ >= opciones_.fallos) {
        anotar(u"%1 arranques fallidos seguidos: se cierra la sesión"_s.arg(fallos_));
        cerrarSesion();
        return;
    }
    faltaDesde_ = anfitrion_.ahoraMs();
}

// Called only while a session is held. The id is discarded so that descubrir does not take it
// back. logind is asked first, and all of the uid's processes are killed only when that fails or
// there is no id.
void Supervisor::cerrarSesion() {
    const QByteArray id = Valor(*sesion_, "XDG_SESSION_ID");
    descartadaId_ = id;
    if (!id.isEmpty() && anfitrion_.terminarSesion(id)) {
        anotar(u"sesión %1 terminada por logind"_s.arg(QString::fromUtf8(id)));
    } else {
        const int n = anfitrion_.matarUsuario(cuenta_.uid);
        anotar(u"SIGKILL a %1 procesos de uid %2"_s.arg(n).arg(cuenta_.uid));
    }
    fallos_ = 0;
    olvidar(u"sesión olvidada"_s);
}

// Clears the session, its saved file and the end flag, so a later session starts fresh. cliente_
// and arrancado_ are not changed here.
void Supervisor::olvidar(const QString& motivo) {
    anotar(motivo);
    sesion_.reset();
    fin_ = false;
    faltaDesde_ = -1;
    pantallaComprobada_ = -1;
    QFile::remove(ArchivoSesion());
}

}  // namespace qv::guardian
