#include "aplicacion/UComunicacion.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "base/Excepciones.h"
#include "base/IniMemoria.h"
#include "base/UAppVersion.h"
#include "base/Utilidades.h"
#include "comm/InventarioHardware.h"
#include "comm/Protocolo.h"
#include "comm/USocket.h"
#include "db/UBDEstadoConexion.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "platform/Plataforma.h"
#include "platform/Sistema.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace qv {

TComunicacion::TComunicacion(TContexto& contexto, int puerto)
    : contexto_(contexto), socket_(std::make_unique<TSocketVB>(puerto)) {
    ping_.setInterval(kIntervaloPing);
    connect(&ping_, &QTimer::timeout, this, [this] { EnviarPing(); });
    ping_.start();
    socket_->OnComando = [this](const QString& c, const QStringList& p) { ProcesarComando(c, p); };
    socket_->OnRegistro = [this](const QString& m) { registrar(m); };
    // A desktop user's client may not listen on the low ports the server
    // dials unless the package's set-up gave it the right: the log and a
    // notice say how, once.
    socket_->OnSinPermiso = [this](const QString& m) {
        QString usuario = contexto_.plataforma ? contexto_.plataforma->sistema().nombreUsuario() : QString();
        if (usuario.isEmpty())  // an account the system does not list (a container's made-up uid)
            usuario = qEnvironmentVariable("USER", u"USUARIO"_s);
        const QString texto = formato(
            u"%s. Este usuario (%s) no tiene permiso para usar los puertos por debajo de 1024: como root, "
            "ejecute \"qvcyber-preparar %s\", o \"setcap cap_net_bind_service=+ep %s\" para este programa."_s,
            {m, usuario, usuario, QCoreApplication::applicationFilePath()});
        registrar(texto);
        if (contexto_.mensajes)
            contexto_.mensajes->MostrarAviso(QString(), texto);
    };
    // Lines wait while a long sequence runs and go on once it has finished.
    socket_->Retenido = [this] { return contexto_.secuencias.EnCurso(); };
    connect(&contexto_.secuencias, &TSecuencias::libre, this, [this] { socket_->Reanudar(); });
}

TComunicacion::~TComunicacion() {
    ping_.stop();
    socket_->OnComando = nullptr;
    socket_->OnRegistro = nullptr;
    socket_->OnSinPermiso = nullptr;
    socket_->Retenido = nullptr;
}

void TComunicacion::Iniciar() {
    // Config.ini is read again on every start, so a re-open after the
    // configuration dialog takes a changed list.
    if (contexto_.aplicacion) {
        TIniMemoria ini;
        ini.cargar(contexto_.aplicacion->Ini().NombreFichero());
        socket_->fijarServidoresPermitidos(
            TServidoresPermitidos(ini.leerTexto(u"Configuracion"_s, u"ServidoresPermitidos"_s)));
    }
    socket_->Abrir();
    ping_.start();
}

void TComunicacion::Finalizar() {
    ping_.stop();
    socket_->Detener();
}

void TComunicacion::SetIntervaloPing(int milisegundos) {
    ping_.stop();
    ping_.setInterval(milisegundos);
    ping_.start();
}

void TComunicacion::PararPing() { ping_.stop(); }

bool TComunicacion::Conectado() const { return socket_->Conectado(); }

QString TComunicacion::GetDireccionLocal() const { return socket_->GetDireccionLocal(); }

bool TComunicacion::EnviarMensaje(const QString& comando, const QStringList& parametros) {
    return socket_->Enviar(ConstruirLinea(comando, parametros));
}

bool TComunicacion::EnviarPing() { return EnviarMensaje(u"Ping"_s); }

namespace {

// A local date-time text of the session record as the wire's field; a text
// that does not read is sent empty.
QString campoFechaHora(const QString& local) {
    if (local.trimmed().isEmpty())
        return {};
    const QDateTime f = LeerFechaHora(local);
    return f.isValid() ? FechaHoraATexto(f) : QString();
}

}  // namespace

QStringList TComunicacion::CamposEstadoTerminal() const {
    const TAplicacion& app = *contexto_.aplicacion;
    const TBDEstadoConexion& e = app.EstadoConexion();
    return {
        QString::number(e.IDCliente()),
        e.NombreCliente(),
        QString::number(e.Estado()),
        campoFechaHora(e.HoraInicio()),
        campoFechaHora(e.HoraFin()),
        e.ProgramaActual(),
        QString::number(e.TiempoMaximo()),
        QString::number(e.TiempoUsado()),
        QString::number(e.IDTarifa()),
        QString::number(e.TipoAsignacion()),
        contexto_.base->version().Texto(3, true),
        socket_->GetDireccionLocal(),
        contexto_.plataforma->sistema().conectadoInternet() ? u"-1"_s : u"0"_s,
        QString::number(e.Edad()),
    };
}

bool TComunicacion::EnviarEstadoTerminal() {
    // Without a server the fields are not worth gathering.
    if (!contexto_.aplicacion || !socket_->Conectado())
        return false;
    return EnviarMensaje(u"Estado_Terminal"_s, CamposEstadoTerminal());
}

bool TComunicacion::EnviarEstadoBono() { return EnviarMensaje(u"Estado_Bono"_s); }

bool TComunicacion::EnviarLogin(const QString& usuario, const QString& password) {
    const QString plano = QuitarComillas(usuario) + u"|@"_s + QuitarComillas(password) + u"|@"_s;
    return EnviarMensaje(u"Login"_s, {Encriptar(ClaveCredenciales(), plano)});
}

bool TComunicacion::EnviarCambiarPassword(const QString& anterior, const QString& nueva) {
    const QString plano = QuitarComillas(anterior) + u"|@"_s + QuitarComillas(nueva) + u"|@"_s;
    const qint32 cliente = contexto_.aplicacion ? contexto_.aplicacion->EstadoConexion().IDCliente() : -1;
    return EnviarMensaje(u"CambiarPassword"_s, {QString::number(cliente), Encriptar(ClaveCredenciales(), plano)});
}

bool TComunicacion::EnviarRespuestaServidor(const QString& texto) {
    return EnviarMensaje(u"EnviarRespuestaServidor"_s, {QuitarComillas(texto)});
}

bool TComunicacion::EnviarHardwareTerminal() {
    if (!socket_->Conectado())
        return false;
    Plataforma& p = *contexto_.plataforma;
    return EnviarMensaje(u"EnviarHardwareTerminal"_s, {AHexadecimal(InventarioHardware(p))});
}

QString TComunicacion::NombreAsignarTerminal() const {
    return u"AsignarTerminal"_s + contexto_.base->version().Texto(3, false);
}

void TComunicacion::registrar(const QString& mensaje) { RegistrarEnLog(mensaje); }

}  // namespace qv
