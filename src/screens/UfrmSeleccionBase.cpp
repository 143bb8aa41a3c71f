#include "screens/UfrmSeleccionBase.h"

#include "admin/UfrmCambiarPassword.h"
#include "comm/UComunicacion.h"
#include "core/Contexto.h"
#include "core/Excepciones.h"
#include "core/ServiciosVentanas.h"
#include "core/UAplicacion.h"
#include "core/UAplicacionBase.h"
#include "core/UFicheroIni.h"
#include "core/Utilidades.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "screens/UfrmMensaje.h"
#include "screens/UfrmTiempo.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

QString dosCifras(int n) { return n < 10 ? u"0"_s + QString::number(n) : QString::number(n); }

// Clears a flag when the scope ends, also through an exception.
struct Bandera {
    bool& b;
    explicit Bandera(bool& bandera) : b(bandera) { b = true; }
    ~Bandera() { b = false; }
};

}  // namespace

TfrmSeleccionBase::TfrmSeleccionBase(TAplicacion& aplicacion, QWidget* parent)
    : TfrmFlotante(parent), aplicacion_(&aplicacion) {
    ultimaFechaHora_ = ahora();
    tmrUsoTerminal = new QTimer(this);
    tmrUsoTerminal->setInterval(3000);
    tmrCerrarExplorer = new QTimer(this);
    tmrCerrarExplorer->setInterval(1000);
    // An error of a tick goes to the application's error handler; the next
    // ticks go on normally.
    connect(tmrUsoTerminal, &QTimer::timeout, this, [this] {
        try {
            TickUso();
        } catch (const EError& e) {
            aplicacion_->RegistrarError(e.mensaje());
        }
    });
    connect(tmrCerrarExplorer, &QTimer::timeout, this, &TfrmSeleccionBase::TickExplorer);
}

TfrmSeleccionBase::~TfrmSeleccionBase() = default;

QDateTime TfrmSeleccionBase::ahora() const { return aplicacion_->base().plataforma().reloj().ahora(); }

void TfrmSeleccionBase::CrearBase() {
    TAplicacion& app = *aplicacion_;
    TBDEstadoConexion& e = app.EstadoConexion();
    QString nombre = e.NombreCliente();
    if (nombre.isEmpty())
        nombre = e.TipoAsignacion() == 6 ? u"USO GRATUITO"_s : u"ADMINISTRADOR"_s;
    SetNombreCliente(nombre);
    SetNombreEmpresa(app.NombreEmpresa.isEmpty() ? u"CYBER SALA"_s : app.NombreEmpresa);
    SetTiempo(QString());
    SetBono(QString());
    tmrUsoTerminal->stop();
    app.Restricciones().GuardarProcesosIniciales();
    CargarAplicaciones();
}

void TfrmSeleccionBase::SetBono(const QString& valor) {
    bono_ = valor;
    if (tiempo_w_)
        tiempo_w_->SetBono(valor);
}

void TfrmSeleccionBase::SetBonoTexto(const QString& valor) {
    bonoTexto_ = valor;
    if (tiempo_w_)
        tiempo_w_->SetBonoTexto(valor);
}

void TfrmSeleccionBase::SetNombreCliente(const QString& valor) {
    if (valor != nombreCliente_)
        nombreCliente_ = valor;
}

void TfrmSeleccionBase::SetNombreEmpresa(const QString& valor) {
    if (valor != nombreEmpresa_)
        nombreEmpresa_ = valor;
}

void TfrmSeleccionBase::SetTiempo(const QString& valor) {
    tiempo_ = valor;
    if (tiempo_w_)
        tiempo_w_->SetTiempo(valor);
}

void TfrmSeleccionBase::SetTiempoTexto(const QString& valor) {
    tiempoTexto_ = valor;
    if (tiempo_w_)
        tiempo_w_->SetTiempoTexto(valor);
}

QString TfrmSeleccionBase::TextoTiempo(int minutos) {
    const int dias = minutos / 1440;
    const int resto = minutos % 1440;
    const QString h = dosCifras(resto / 60);
    const QString m = dosCifras(resto % 60);
    if (dias != 0)
        return QString::number(dias) + u'd' + h + u'h' + m + u'm';
    return h + u'h' + m + u'm';
}

QString TfrmSeleccionBase::TextoAvisoVisual(int antelacion) {
    // The shared formatter fills %s only: the number is put in here.
    QString plazo = antelacion == 1 ? u"Queda %d minuto"_s : u"Quedan %d minutos"_s;
    plazo.replace(u"%d"_s, QString::number(antelacion));
    return formato(u"  %s para que el tiempo que tiene asignado finalice. Se cerrarán todos los programas "
                   "abiertos y el equipo se bloqueará.\r\n  Si desea que se le asigne más tiempo, "
                   "comuníqueselo a la persona encargada."_s,
                   {plazo});
}

void TfrmSeleccionBase::showEvent(QShowEvent* evento) {
    TfrmFlotante::showEvent(evento);
    TAplicacion& app = *aplicacion_;
    TBDEstadoConexion& e = app.EstadoConexion();
    if (e.HoraInicio().isEmpty())
        e.SetHoraInicio(TAplicacionBase::TextoFechaHora(ultimaFechaHora_));
    tmrUsoTerminal->start();
    tmrCerrarExplorer->start();
    try {
        TickUso();
    } catch (const EError& err) {
        app.RegistrarError(err.mensaje());
    }
    if (TComunicacion* com = app.contexto().comunicacion.get())
        com->EnviarEstadoTerminal();
}

void TfrmSeleccionBase::TickUso() {
    TAplicacion& app = *aplicacion_;
    if (app.SesionAdministrador)
        return;
    TBDEstadoConexion& e = app.EstadoConexion();
    int usado = 0;
    if (!e.HoraInicio().isEmpty()) {
        const QDateTime inicio = TAplicacionBase::LeerFechaHora(e.HoraInicio());
        if (!inicio.isValid())
            throw EError(formato(u"'%s' no es una fecha y hora válida"_s, {e.HoraInicio()}));
        const QDateTime actual = ahora();
        const qint64 transcurrido = qAbs(inicio.msecsTo(actual)) / 1000;
        if (transcurrido < ultimoTiempoUsado_) {
            // The clock went back: put it forward to the last trusted time,
            // so the used time never shrinks.
            QDateTime fiable = ultimaFechaHora_;
            fiable.setTime(QTime(fiable.time().hour(), fiable.time().minute(), fiable.time().second()));
            app.base().plataforma().reloj().fijarHoraLocal(fiable);
        } else {
            ultimaFechaHora_ = actual;
        }
        ultimoTiempoUsado_ = qAbs(inicio.msecsTo(ultimaFechaHora_)) / 1000;
        usado = static_cast<int>(ultimoTiempoUsado_ / 60);
    } else {
        e.SetHoraInicio(TAplicacionBase::TextoFechaHora(ultimaFechaHora_));
    }
    e.SetTiempoUsado(usado);
    const int maximo = e.TiempoMaximo();
    const int tipo = e.TipoAsignacion();
    if (maximo > 0 && (tipo == 3 || tipo == 4 || tipo == 5)) {
        SetTiempoTexto(u"Tiempo restante: "_s);
        SetTiempo(TextoTiempo(maximo - usado));
    } else {
        SetTiempoTexto(u"Tiempo usado: "_s);
        SetTiempo(TextoTiempo(usado));
    }
    if (TComunicacion* com = app.contexto().comunicacion.get())
        if (!com->EnviarEstadoBono())
            SetBono(QString());
    app.ActualizarProgramaActual();
    avisoVisual(usado, maximo);
    avisoSonoro(usado, maximo);
    if (maximo > 0 && usado >= maximo)
        FinalizarSesion();
}

void TfrmSeleccionBase::avisoVisual(int usado, int maximo) {
    TAplicacion& app = *aplicacion_;
    const TBDConfiguracion& cfg = app.Configuracion();
    if (!TAplicacion::AvisoPendiente(app.AvisoVisualMostrado, cfg.AvisoVisualMostrar(), usado, maximo,
                                     cfg.AvisoVisualTiempo()))
        return;
    app.AvisoVisualMostrado = true;
    // The screen's own message window: it stays over the customer's
    // programs and goes with the screen when the session ends.
    if (!aviso_) {
        aviso_ = TfrmBase::Crear<TfrmMensaje>(this);
        aviso_->SetLiberarAlCerrar(false);
        aviso_->despuesDeCerrar = [this] { dialogoAbierto_ = false; };
    }
    dialogoAbierto_ = true;
    TMensajeOpciones o;
    o.botones = {bmAceptar};
    o.tipo = 2;
    o.titulo = u"¡Atención!"_s;
    o.texto = TextoAvisoVisual(cfg.AvisoVisualTiempo());
    o.modal = false;
    o.encima = true;
    aviso_->Mostrar(o);
}

void TfrmSeleccionBase::avisoSonoro(int usado, int maximo) {
    TAplicacion& app = *aplicacion_;
    const TBDConfiguracion& cfg = app.Configuracion();
    if (!TAplicacion::AvisoPendiente(app.AvisoSonoroMostrado, cfg.AvisoSonoroMostrar(), usado, maximo,
                                     cfg.AvisoSonoroTiempo()))
        return;
    app.AvisoSonoroMostrado = true;
    const QString archivo = cfg.AvisoSonoroFichero();
    if (!QFileInfo(archivo).isFile())
        throw EError(formato(u"El archivo \"%s\" no existe."_s, {archivo}));
    app.base().plataforma().audio().reproducir(archivo);
}

void TfrmSeleccionBase::TickExplorer() {
    aplicacion_->Restricciones().CerrarVentanasExplorer(aplicacion_->Ini().CerrarVentanasExplorer);
    tmrCerrarExplorer->start();
}

void TfrmSeleccionBase::FinalizarSesion() {
    TAplicacion& app = *aplicacion_;
    TContexto& c = app.contexto();
    setEnabled(false);
    app.base().Esperar(0);
    if (app.Estado == TEstadoAplicacion::eaClienteTrabajando)
        app.Estado = TEstadoAplicacion::eaClienteQuitando;
    else if (app.Estado != TEstadoAplicacion::eaCerrando)
        return;
    // The window may be freed by something the pumped events run; keep
    // going with what the sequence needs, never with a dangling this.
    QPointer<TfrmSeleccionBase> yo(this);
    Espera& espera = *c.espera;
    espera.Mostrar(1, 12, false, 1);
    espera.Avanzar(u"Cerrando timers"_s);
    tmrUsoTerminal->stop();
    tmrCerrarExplorer->stop();
    espera.Avanzar(u"Cerrando procesos abiertos por el usuario"_s);
    app.Restricciones().CerrarProcesosSesion();
    espera.Avanzar(u"Cambiando valores en los mensajes"_s);
    app.AvisoVisualMostrado = false;
    app.AvisoSonoroMostrado = false;
    TBDEstadoConexion& e = app.EstadoConexion();
    espera.Avanzar(u"Comprobado el estado"_s);
    if (e.Estado() == 1)
        e.SetEstado(2);
    espera.Avanzar(u"Asignando la hora fin"_s);
    e.SetHoraFin(TAplicacionBase::TextoFechaHora(ultimaFechaHora_));
    app.SesionAdministrador = false;
    espera.Avanzar(u"Finalizando la sesión"_s);
    app.Log().RegistrarFinSesion(e);
    espera.Avanzar(u"Comunicar estado"_s);
    if (c.comunicacion)
        c.comunicacion->EnviarEstadoTerminal();
    espera.Avanzar(u"Mostrando pantalla de bloqueo"_s);
    if (app.BloqueoCreado && c.bloqueo) {
        c.bloqueo->ActualizarEstado();
        c.bloqueo->Mostrar();
    }
    if (app.Estado != TEstadoAplicacion::eaCerrando) {
        espera.Avanzar(u"Activando el bloqueo de ventanas"_s);
        c.ventana->SiempreEncima(true);
        espera.Avanzar(u"Desactivando Alt+Tab"_s);
        app.Restricciones().DesactivarAltTab();
        espera.Avanzar(u"Ocultando aplicación"_s);
        app.OcultarAplicacion();
    }
    app.SesionMostrada = false;
    app.base().Esperar(0);
    espera.Avanzar(u"Ocultando escritorio y barra de tareas"_s);
    app.Restricciones().OcultarBarraYEscritorio(true);
    espera.Avanzar(u"Asignando estado"_s);
    if (e.Estado() == 2)
        app.Estado = TEstadoAplicacion::eaClienteFinalizado;
    app.base().Esperar(0);
    espera.Cerrar();
    if (yo) {
        puedeCerrar_ = true;
        close();
    }
}

void TfrmSeleccionBase::MostrarTiempo() {
    if (!tiempo_w_) {
        tiempo_w_ = TfrmBase::Crear<TfrmTiempo>(this);
        tiempo_w_->tituloSesion = windowTitle();
        tiempo_w_->puedeSubir = [this] { return !dialogoAbierto_; };
        tiempo_w_->SetTiempoTexto(tiempoTexto_);
        tiempo_w_->SetBonoTexto(bonoTexto_);
        tiempo_w_->SetBono(bono_);
        tiempo_w_->SetTiempo(tiempo_);
    }
    tiempo_w_->setVisible(!tiempo_w_->isVisible());
}

void TfrmSeleccionBase::CambiarPassword() {
    TAplicacion& app = *aplicacion_;
    if (app.SesionAdministrador) {
        app.contexto().mensajes->MostrarAviso(
            QString(), u"Ha entrado como administrador. En este modo no es posible cambiar el password."_s);
        return;
    }
    Bandera dialogo(dialogoAbierto_);
    TfrmCambiarPassword::MostrarCambioPassword(app.contexto().comunicacion.get(), app.contexto().mensajes);
}

void TfrmSeleccionBase::Volumen() {
    if (!aplicacion_->Configuracion().SkinMostrarSonido()) {
        aplicacion_->contexto().mensajes->MostrarAviso(QString(), u"Esta opción no está disponible."_s);
        return;
    }
    MostrarVolumen();
}

void TfrmSeleccionBase::Carpetas() {
    TAplicacion& app = *aplicacion_;
    if (!app.Configuracion().SkinMostrarDescargas()) {
        app.contexto().mensajes->MostrarAviso(QString(), u"Esta opción no está disponible."_s);
        return;
    }
    app.Restricciones().Ejecutar(UnirRuta(app.base().CarpetaBin(), u"qvexplorador"_s), app.base().CarpetaDescargas(),
                                 ModoMostrar::Normal);
}

void TfrmSeleccionBase::Salir() {
    TAplicacion& app = *aplicacion_;
    if (app.EstadoConexion().TipoAsignacion() == 6)
        return;
    int r;
    {
        Bandera dialogo(dialogoAbierto_);
        r = app.contexto().mensajes->Confirmar(
            QString(), u"¿Realmente desea salir? Si pulsa \"Sí\" se cerrará la sesión."_s);
    }
    if (r == mrSi)
        FinalizarSesion();
}

void TfrmSeleccionBase::closeEvent(QCloseEvent* evento) {
    if (!puedeCerrar_) {
        evento->ignore();
        return;
    }
    TfrmFlotante::closeEvent(evento);
}

TPantallaSeleccionVentana::~TPantallaSeleccionVentana() {
    if (ventana_)
        ventana_->deleteLater();
}

void TPantallaSeleccionVentana::Mostrar() {
    if (ventana_)
        ventana_->show();
}

void TPantallaSeleccionVentana::Maximizar() {
    if (ventana_)
        ventana_->Maximizar();
}

void TPantallaSeleccionVentana::FinalizarSesion() {
    if (ventana_)
        ventana_->FinalizarSesion();
}

void TPantallaSeleccionVentana::TickUso() {
    if (ventana_)
        ventana_->TickUso();
}

void TPantallaSeleccionVentana::SetUltimaFechaHoraAhora() {
    if (ventana_)
        ventana_->SetUltimaFechaHora(ventana_->Aplicacion().base().plataforma().reloj().ahora());
}

void TPantallaSeleccionVentana::SetBono(const QString& texto) {
    if (ventana_)
        ventana_->SetBono(texto);
}

void TPantallaSeleccionVentana::PublicidadCambiada() {
    if (ventana_)
        ventana_->PublicidadCambiada();
}

}  // namespace qv
