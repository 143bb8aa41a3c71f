/*
 * Implements the lock window and the adapter through which the core drives it. TfrmBloqueo fills a
 * frameless window with the skin frame and routes the password field's Enter and the two bevel
 * buttons to Aceptar and Cancelar, which queue the application's accept or cancel on its sequence
 * queue. Showing the window fits it to the base's lock geometry, sets the display mode back to the
 * base's size, starts the 2-second watchdog and holds keyboard and pointer; Ocultar, CerrarBloqueo
 * and a non-spontaneous hide release them. TPantallaBloqueoVentana forwards each call through a
 * QPointer and does nothing, or answers empty or false, once the window is gone.
 */
#include "screens/UfrmBloqueo.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "lockdown/URestricciones.h"
#include "platform/Entrada.h"
#include "platform/Pantalla.h"
#include "platform/Plataforma.h"
#include "skins/AplicarSkin.h"
#include "skins/EtiquetaSombra.h"
#include "skins/UQVBevel.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBloqueo.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

TfrmBloqueo::TfrmBloqueo(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent)
    : TfrmBase(entorno, parent), aplicacion_(&aplicacion) {
    setWindowTitle(u"Bloqueo"_s);
    // setWindowFlags replaces the dialog's flags as a whole, so the window has no title bar or
    // border and only the skin frame draws it.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(398, 252);
    frameSkinBloqueo = new TframeSkinBloqueo(this);
    // The frame covers the whole client area; resizeEvent keeps it that way after showEvent moves
    // and resizes the window.
    frameSkinBloqueo->setGeometry(rect());
    tmrMostrarPorEncima = new QTimer(this);
    tmrMostrarPorEncima->setInterval(2000);
    connect(tmrMostrarPorEncima, &QTimer::timeout, this, &TfrmBloqueo::TickVigilancia);
    // Enter in the password field reaches its own handler: it confirms.
    QLineEdit* password = frameSkinBloqueo->edtIntroducirPassword();
    password->setEchoMode(QLineEdit::Password);
    // Without this the base's key preview would swallow Enter in the field and move the focus, and
    // returnPressed would never fire.
    AnadirSinInterceptar(password);
    connect(password, &QLineEdit::returnPressed, this, &TfrmBloqueo::Aceptar);
    connect(frameSkinBloqueo->btnAceptar(), &TQVBevel::clic, this, &TfrmBloqueo::Aceptar);
    connect(frameSkinBloqueo->btnCancelar(), &TQVBevel::clic, this, &TfrmBloqueo::Cancelar);
    // The base always refuses the request; this signal makes the application show its own screen
    // saver instead.
    connect(this, &TfrmBase::OnActivateScreenSaver, this, [this] { aplicacion_->MostrarSalvapantallas(); });
}

void TfrmBloqueo::CargarImagenes() {
    // Without a skin in the context the frame keeps its current look.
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
    // Entry heights change only when the skin defines both entries, scaled against the base's
    // screen height.
    if (pw && us)
        frameSkinBloqueo->AlturasEntradas(aplicacion_->base().altoPantalla(), pw->height, us->height);
}

void TfrmBloqueo::SetNombreCliente(const QString& nombre) {
    nombreCliente_ = nombre;
    frameSkinBloqueo->edtIntroducirUsuario()->setText(nombre);
    frameSkinBloqueo->edtIntroducirPassword()->setText(nombre);
    // A non-empty name fills and locks the entries; an empty one clears them and lets the customer
    // type.
    frameSkinBloqueo->HabilitarEntradas(nombre.isEmpty());
}

void TfrmBloqueo::SetNumTerminal(int numero) {
    numTerminal_ = numero;
    frameSkinBloqueo->jvlblNumTerminal()->setText(u"Terminal "_s + QString::number(numero));
}

void TfrmBloqueo::Aceptar() {
    TAplicacion* app = aplicacion_;
    // Captures the application, not this, so the queued call stays valid even if the window is
    // freed before it runs.
    app->contexto().secuencias.CuandoLibre([app] { app->AceptarBloqueo(); });
}

void TfrmBloqueo::Cancelar() {
    TAplicacion* app = aplicacion_;
    app->contexto().secuencias.CuandoLibre([app] { app->CancelarBloqueo(); });
}

void TfrmBloqueo::showEvent(QShowEvent* evento) {
    TfrmBase::showEvent(evento);
    TAplicacionBase& base = aplicacion_->base();
    // Runs after the base's centring in setVisible, so the base's lock rectangle always wins.
    setGeometry(base.AjustarBloqueo());
    // The customer may have changed the resolution during the session.
    Pantalla& pantalla = base.plataforma().pantalla();
    ModoPantalla modo = pantalla.modoActual();
    // Example: the base expects 1024x768 and the current mode is 1280x1024, so the mode is set to
    // 1024x768 with its other fields kept from modoActual.
    if (modo.ancho != base.anchoPantalla() || modo.alto != base.altoPantalla()) {
        modo.ancho = base.anchoPantalla();
        modo.alto = base.altoPantalla();
        pantalla.fijarModo(modo);
    }
    tmrMostrarPorEncima->start();
    // On top of everything, with keyboard and pointer, from the very first
    // showing until it hides; held before it maps, which follows this event.
    base.plataforma().entrada().sostenerBloqueo(static_cast<IdVentana>(winId()));
}

void TfrmBloqueo::hideEvent(QHideEvent* evento) {
    // Whatever hides it (a session, the close) gives the
    // keyboard, the pointer and the desktop back. A hide the system reports
    // (a minimising) is not ours to act on.
    if (!evento->spontaneous())
        aplicacion_->base().plataforma().entrada().soltarBloqueo();
    TfrmBase::hideEvent(evento);
}

void TfrmBloqueo::TickVigilancia() {
    // Each tick closes the windows open over the lock, as the restrictions decide, passing the
    // configuration's CerrarExes setting.
    aplicacion_->Restricciones().CerrarVentanasAbiertas(aplicacion_->Configuracion().CerrarExes());
}

void TfrmBloqueo::PararVigilancia() {
    tmrMostrarPorEncima->stop();
    // Also drops the application window's stay-on-top state, when the context has that window.
    if (VentanaAplicacion* v = aplicacion_->contexto().ventana)
        v->SiempreEncima(false);
}

void TfrmBloqueo::Ocultar() {
    aplicacion_->base().plataforma().entrada().soltarBloqueo();
    hide();
    PararVigilancia();
}

void TfrmBloqueo::CerrarBloqueo() {
    // Set before close() so that closeEvent lets this one close through.
    puedeCerrar_ = true;
    aplicacion_->base().plataforma().entrada().soltarBloqueo();
    PararVigilancia();
    close();
}

void TfrmBloqueo::closeEvent(QCloseEvent* evento) {
    // Any close that did not come through CerrarBloqueo is ignored, including Escape with
    // CloseOnEscape set.
    if (!puedeCerrar_) {
        evento->ignore();
        return;
    }
    TfrmBase::closeEvent(evento);
}

void TfrmBloqueo::keyPressEvent(QKeyEvent* evento) {
    // F1 is consumed here; every other key goes on to the base, which ignores Escape.
    if (evento->key() == Qt::Key_F1) {
        evento->accept();
        // The help window is modal: shown from the event loop, not from inside
        // this window's key handler, which a close command may free meanwhile.
        TAplicacion* app = aplicacion_;
        app->contexto().secuencias.CuandoLibre([app] { app->MostrarAyuda(0); });
        return;
    }
    TfrmBase::keyPressEvent(evento);
}

void TfrmBloqueo::resizeEvent(QResizeEvent* evento) {
    TfrmBase::resizeEvent(evento);
    frameSkinBloqueo->setGeometry(rect());
}

TPantallaBloqueoVentana::~TPantallaBloqueoVentana() {
    // The window is freed later from the event loop rather than at once; when it is already gone
    // the QPointer is null and nothing happens.
    if (ventana_)
        ventana_->deleteLater();
}

void TPantallaBloqueoVentana::AplicarSkin() {
    if (ventana_)
        ventana_->AplicarSkin();
}

void TPantallaBloqueoVentana::Mostrar() {
    if (ventana_)
        ventana_->show();
}

bool TPantallaBloqueoVentana::SolicitarSalvapantallas() {
    // False tells the caller the lock screen did not take the request; when visible, the window
    // refuses it and raises its signal, and the answer is true.
    if (!ventana_ || !ventana_->isVisible())
        return false;
    ventana_->SolicitarSalvapantallas();
    return true;
}

void TPantallaBloqueoVentana::Ocultar() {
    if (ventana_)
        ventana_->Ocultar();
}

void TPantallaBloqueoVentana::CerrarBloqueo() {
    if (ventana_)
        ventana_->CerrarBloqueo();
}

QString TPantallaBloqueoVentana::NombreCliente() const { return ventana_ ? ventana_->NombreCliente() : QString(); }

void TPantallaBloqueoVentana::SetNombreCliente(const QString& nombre) {
    if (ventana_)
        ventana_->SetNombreCliente(nombre);
}

void TPantallaBloqueoVentana::SetNumTerminal(int numero) {
    if (ventana_)
        ventana_->SetNumTerminal(numero);
}

QString TPantallaBloqueoVentana::Usuario() const {
    // Read straight from the frame's entry; an empty string once the window is gone.
    return ventana_ ? ventana_->frameSkinBloqueo->edtIntroducirUsuario()->text() : QString();
}

QString TPantallaBloqueoVentana::Password() const {
    return ventana_ ? ventana_->frameSkinBloqueo->edtIntroducirPassword()->text() : QString();
}

void TPantallaBloqueoVentana::LimpiarPassword() {
    if (ventana_)
        ventana_->frameSkinBloqueo->edtIntroducirPassword()->clear();
}

void TPantallaBloqueoVentana::LimpiarEntradas() {
    if (ventana_) {
        ventana_->frameSkinBloqueo->edtIntroducirUsuario()->clear();
        ventana_->frameSkinBloqueo->edtIntroducirPassword()->clear();
    }
}

}  // namespace qv
