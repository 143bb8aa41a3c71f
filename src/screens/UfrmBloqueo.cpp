#include "screens/UfrmBloqueo.h"

#include "admin/UfrmOpcionesAdmin.h"
#include "comm/UComunicacion.h"
#include "core/Contexto.h"
#include "core/ServiciosVentanas.h"
#include "core/UAplicacion.h"
#include "core/UAplicacionBase.h"
#include "core/UCerrarApp.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "skins/AplicarSkin.h"
#include "skins/EtiquetaSombra.h"
#include "skins/UQVBevel.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBloqueo.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

TfrmBloqueo::TfrmBloqueo(TAplicacion& aplicacion, QWidget* parent) : TfrmBase(parent), aplicacion_(&aplicacion) {
    setWindowTitle(u"Bloqueo"_s);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(398, 252);
    frameSkinBloqueo = new TframeSkinBloqueo(this);
    frameSkinBloqueo->setGeometry(rect());
    tmrMostrarPorEncima = new QTimer(this);
    tmrMostrarPorEncima->setInterval(2000);
    connect(tmrMostrarPorEncima, &QTimer::timeout, this, &TfrmBloqueo::TickVigilancia);
    // Enter in the password field reaches its own handler: it confirms.
    QLineEdit* password = frameSkinBloqueo->edtIntroducirPassword();
    password->setEchoMode(QLineEdit::Password);
    AnadirSinInterceptar(password);
    connect(password, &QLineEdit::returnPressed, this, &TfrmBloqueo::Aceptar);
    connect(frameSkinBloqueo->btnAceptar(), &TQVBevel::clic, this, &TfrmBloqueo::Aceptar);
    connect(frameSkinBloqueo->btnCancelar(), &TQVBevel::clic, this, &TfrmBloqueo::Cancelar);
}

void TfrmBloqueo::CargarImagenes() {
    if (TSkinBase* skin = aplicacion_->contexto().skin.get())
        qv::AplicarSkin(*skin, *frameSkinBloqueo);
}

void TfrmBloqueo::AplicarSkin() {
    CargarImagenes();
    const TSkinBase* skin = aplicacion_->contexto().skin.get();
    if (!skin)
        return;
    const TSkinObjeto* pw = skin->EdtIntroducirPassword();
    const TSkinObjeto* us = skin->EdtIntroducirUsuario();
    if (pw && us)
        frameSkinBloqueo->AlturasEntradas(aplicacion_->base().altoPantalla(), pw->height, us->height);
}

void TfrmBloqueo::ActualizarEstado() {
    TAplicacion& app = *aplicacion_;
    TBDEstadoConexion& e = app.EstadoConexion();
    if (e.Estado() == 0)
        e.LimpiarYGuardar();
    SetNombreCliente(e.NombreCliente());
    switch (e.Estado()) {
    case 0: app.Estado = TEstadoAplicacion::eaLibre; break;
    case 1: app.Estado = TEstadoAplicacion::eaClienteAsignado; break;
    case 2: app.Estado = TEstadoAplicacion::eaClienteFinalizado; break;
    default: break;
    }
    SetNumTerminal(app.Configuracion().Codigo());
}

void TfrmBloqueo::SetNombreCliente(const QString& nombre) {
    nombreCliente_ = nombre;
    frameSkinBloqueo->edtIntroducirUsuario()->setText(nombre);
    frameSkinBloqueo->edtIntroducirPassword()->setText(nombre);
    frameSkinBloqueo->HabilitarEntradas(nombre.isEmpty());
}

void TfrmBloqueo::SetNumTerminal(int numero) {
    numTerminal_ = numero;
    frameSkinBloqueo->jvlblNumTerminal()->setText(u"Terminal "_s + QString::number(numero));
}

void TfrmBloqueo::aviso(const QString& texto) {
    if (Mensajes* m = aplicacion_->contexto().mensajes)
        m->MostrarAviso(QString(), texto);
}

void TfrmBloqueo::Aceptar() {
    TAplicacion& app = *aplicacion_;
    switch (app.EstadoConexion().Estado()) {
    case 0: {
        const QString usuario = frameSkinBloqueo->edtIntroducirUsuario()->text();
        const QString password = frameSkinBloqueo->edtIntroducirPassword()->text();
        // The fields are emptied first: nothing typed stays on the screen
        // while the administrator's choice runs.
        SetNombreCliente(QString());
        frameSkinBloqueo->edtIntroducirPassword()->clear();
        if (password.isEmpty()) {
            aviso(u"Deberá introducir la contraseña."_s);
        } else if (!usuario.isEmpty()) {
            TComunicacion* com = app.contexto().comunicacion.get();
            if (!com || !com->EnviarLogin(usuario, password))
                aviso(u"No hay comunicación con el servidor.\nEspere unos instantes..."_s);
        } else if (app.ComprobarPassword(password)) {
            app.SetModoInteractivo(true);
            const int opcion = TfrmOpcionesAdmin::MostrarOpciones(app.contexto().mensajes);
            app.SetModoInteractivo(false);
            opcionAdministrador(opcion);
        }
        break;
    }
    case 1: app.AbrirSesion(true); break;
    case 2: aviso(u"Espere unos instantes..."_s); break;
    default: break;
    }
}

void TfrmBloqueo::opcionAdministrador(int opcion) {
    TAplicacion& app = *aplicacion_;
    switch (opcion) {
    case 1:
        app.SesionAdministrador = true;
        app.AbrirSesion(false);
        break;
    case 2: app.Configurar(false); break;
    case 3:
    case 4:
    case 5:
    case 6:
        app.AccionSalir = static_cast<TAccionSalir>(opcion - 2);
        CerrarBloqueo(true);
        break;
    default: break;
    }
}

void TfrmBloqueo::Cancelar() {
    if (!nombreCliente_.isEmpty())
        return;
    frameSkinBloqueo->edtIntroducirUsuario()->clear();
    frameSkinBloqueo->edtIntroducirPassword()->clear();
}

void TfrmBloqueo::showEvent(QShowEvent* evento) {
    TfrmBase::showEvent(evento);
    TAplicacionBase& base = aplicacion_->base();
    setGeometry(base.AjustarBloqueo());
    // The customer may have changed the resolution during the session.
    Pantalla& pantalla = base.plataforma().pantalla();
    ModoPantalla modo = pantalla.modoActual();
    if (modo.ancho != base.anchoPantalla() || modo.alto != base.altoPantalla()) {
        modo.ancho = base.anchoPantalla();
        modo.alto = base.altoPantalla();
        pantalla.fijarModo(modo);
    }
    tmrMostrarPorEncima->start();
}

void TfrmBloqueo::TickVigilancia() {
    aplicacion_->Restricciones().CerrarVentanasAbiertas(aplicacion_->Configuracion().CerrarExes());
}

void TfrmBloqueo::PararVigilancia() {
    tmrMostrarPorEncima->stop();
    if (VentanaAplicacion* v = aplicacion_->contexto().ventana)
        v->SiempreEncima(false);
}

void TfrmBloqueo::Ocultar() {
    hide();
    PararVigilancia();
}

void TfrmBloqueo::CerrarBloqueo(bool ejecutarCierre) {
    TAplicacion& app = *aplicacion_;
    puedeCerrar_ = true;
    PararVigilancia();
    close();
    app.BloqueoCreado = false;
    if (ejecutarCierre)
        TCerrarApp(app.contexto()).Ejecutar(false);
}

void TfrmBloqueo::closeEvent(QCloseEvent* evento) {
    if (!puedeCerrar_) {
        evento->ignore();
        return;
    }
    TfrmBase::closeEvent(evento);
}

void TfrmBloqueo::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_F1) {
        evento->accept();
        aplicacion_->MostrarAyuda(0);
        return;
    }
    TfrmBase::keyPressEvent(evento);
}

void TfrmBloqueo::resizeEvent(QResizeEvent* evento) {
    TfrmBase::resizeEvent(evento);
    frameSkinBloqueo->setGeometry(rect());
}

TPantallaBloqueoVentana::~TPantallaBloqueoVentana() {
    if (ventana_)
        ventana_->deleteLater();
}

void TPantallaBloqueoVentana::ActualizarEstado() {
    if (ventana_)
        ventana_->ActualizarEstado();
}

void TPantallaBloqueoVentana::Aceptar() {
    if (ventana_)
        ventana_->Aceptar();
}

void TPantallaBloqueoVentana::AplicarSkin() {
    if (ventana_)
        ventana_->AplicarSkin();
}

void TPantallaBloqueoVentana::Mostrar() {
    if (ventana_)
        ventana_->show();
}

void TPantallaBloqueoVentana::Ocultar() {
    if (ventana_)
        ventana_->Ocultar();
}

void TPantallaBloqueoVentana::CerrarBloqueo() {
    if (ventana_)
        ventana_->CerrarBloqueo(false);
}

void TPantallaBloqueoVentana::SetNombreCliente(const QString& nombre) {
    if (ventana_)
        ventana_->SetNombreCliente(nombre);
}

void TPantallaBloqueoVentana::SetNumTerminal(int numero) {
    if (ventana_)
        ventana_->SetNumTerminal(numero);
}

}  // namespace qv
