/*
 * Keeps the session screen's displayed values and the floating windows it opens on demand. Each
 * setter stores its value in the base's fields and passes it on only once the time window exists,
 * so MostrarTiempo can seed a window created late from the stored copies. CrearBase, run by Crear
 * before AlCrear, pushes the session's names and an empty time and bonus through the virtual
 * setters, then loads the applications. The close event is refused until Cerrar sets puedeCerrar_.
 * TPantallaSeleccionVentana forwards the core's calls to the window through a guarded pointer and
 * does nothing once the window is gone.
 */
#include "screens/UfrmSeleccionBase.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/USesion.h"
#include "db/UBDConfiguracion.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "screens/UfrmMensaje.h"
#include "screens/UfrmTiempo.h"

#include <QCloseEvent>

using namespace Qt::StringLiterals;

namespace qv {

TfrmSeleccionBase::TfrmSeleccionBase(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent)
    : TfrmFlotante(entorno, parent), aplicacion_(&aplicacion) {
    // The screen-saver request from TfrmBase is routed to the application rather than handled by
    // the window.
    connect(this, &TfrmBase::OnActivateScreenSaver, this, [this] { aplicacion_->MostrarSalvapantallas(); });
}

TfrmSeleccionBase::~TfrmSeleccionBase() = default;

void TfrmSeleccionBase::CrearBase() {
    // CrearBase runs inside Crear after construction has finished, so these virtual calls reach
    // the concrete screen's overrides; made from a constructor they would reach only the base
    // versions.
    const TSesion& sesion = aplicacion_->Sesion();
    SetNombreCliente(sesion.NombreClienteMostrado());
    SetNombreEmpresa(sesion.NombreEmpresaMostrado());
    // Time and bonus start empty until a setter is called with a value.
    SetTiempo(QString());
    SetBono(QString());
    CargarAplicaciones();
}

void TfrmSeleccionBase::SetBono(const QString& valor) {
    // The value is kept even while no time window exists, so MostrarTiempo can hand it over when
    // it first creates the window.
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

bool TfrmSeleccionBase::DialogoAbierto() const { return aplicacion_->Sesion().DialogoAbierto(); }

void TfrmSeleccionBase::MostrarAviso(const QString& titulo, const QString& texto, std::function<void()> alCerrar) {
    // The screen's own message window: it stays over the customer's
    // programs and goes with the screen when the session ends.
    if (!aviso_) {
        // Created on the first warning, parented to the screen, and reused for later warnings
        // while the guarded pointer still holds it.
        aviso_ = TfrmBase::Crear<TfrmMensaje>(Entorno(), this);
        aviso_->SetLiberarAlCerrar(false);
    }
    // A new warning replaces any callback left by a previous one.
    aviso_->despuesDeCerrar = std::move(alCerrar);
    TMensajeOpciones o;
    o.botones = {bmAceptar};
    o.tipo = 2;
    o.titulo = titulo;
    o.texto = texto;
    // Non-modal and on top, so the customer's programs keep running under the warning.
    o.modal = false;
    o.encima = true;
    aviso_->Mostrar(o);
}

void TfrmSeleccionBase::Cerrar() {
    // closeEvent ignores every close until this flag is set.
    puedeCerrar_ = true;
    close();
}

void TfrmSeleccionBase::MostrarTiempo() {
    if (!tiempo_w_) {
        // Created on first use; the stored values seed it, because setters called before this
        // point had no window to forward to.
        tiempo_w_ = TfrmBase::Crear<TfrmTiempo>(Entorno(), this);
        tiempo_w_->tituloSesion = windowTitle();
        // The time window may come to the front only while no session dialog is open and the
        // volume window is not active, so the two floating windows do not keep taking the top from
        // each other.
        tiempo_w_->puedeSubir = [this] { return !DialogoAbierto() && !(volumen_w_ && volumen_w_->isActiveWindow()); };
        tiempo_w_->SetTiempoTexto(tiempoTexto_);
        tiempo_w_->SetBonoTexto(bonoTexto_);
        tiempo_w_->SetBono(bono_);
        tiempo_w_->SetTiempo(tiempo_);
    }
    // Each call toggles the window: shown if hidden, hidden if shown.
    tiempo_w_->setVisible(!tiempo_w_->isVisible());
}

// The questions and dialogs of these actions open event loops of their own,
// in which the session may end and this window go: they run after the click.
void TfrmSeleccionBase::CambiarPassword() { aplicacion_->Sesion().Pedir(&TSesion::CambiarPassword); }

void TfrmSeleccionBase::Volumen() {
    // With sound hidden in the configuration, the customer gets a notice instead of the volume
    // window.
    if (!aplicacion_->Configuracion().SkinMostrarSonido()) {
        aplicacion_->contexto().mensajes->MostrarAviso(QString(), u"Esta opción no está disponible."_s);
        return;
    }
    MostrarVolumen();
}

void TfrmSeleccionBase::MostrarVolumen() {
    if (!volumen_w_) {
        volumen_w_ = TfrmBase::Crear<TfrmVolumen>(Entorno(), aplicacion_->base().plataforma().audio(), this);
        volumen_w_->tituloSesion = windowTitle();
        // The same rule as the time window's, with the roles swapped.
        volumen_w_->puedeSubir = [this] { return !DialogoAbierto() && !(tiempo_w_ && tiempo_w_->isActiveWindow()); };
    }
    // Unlike the time window, it is shown and raised on every call, never toggled off.
    volumen_w_->show();
    volumen_w_->raise();
}

void TfrmSeleccionBase::Carpetas() { aplicacion_->Sesion().Pedir(&TSesion::Carpetas); }

void TfrmSeleccionBase::Salir() { aplicacion_->Sesion().Pedir(&TSesion::Salir); }

void TfrmSeleccionBase::closeEvent(QCloseEvent* evento) {
    // Any close not started through Cerrar is ignored and the screen stays open.
    if (!puedeCerrar_) {
        evento->ignore();
        return;
    }
    TfrmFlotante::closeEvent(evento);
}

TPantallaSeleccionVentana::~TPantallaSeleccionVentana() {
    // deleteLater frees the window from the event loop, so it can still finish any event it is
    // handling.
    if (ventana_)
        ventana_->deleteLater();
}

// Every forwarder does nothing once the window has been destroyed, because the QPointer then reads
// null.
void TPantallaSeleccionVentana::Mostrar() {
    if (ventana_)
        ventana_->show();
}

bool TPantallaSeleccionVentana::SolicitarSalvapantallas() {
    // False tells the caller the request was not passed on: there is no window or it is hidden.
    if (!ventana_ || !ventana_->isVisible())
        return false;
    ventana_->SolicitarSalvapantallas();
    return true;
}

void TPantallaSeleccionVentana::Maximizar() {
    if (ventana_)
        ventana_->Maximizar();
}

void TPantallaSeleccionVentana::Deshabilitar() {
    if (ventana_)
        ventana_->setEnabled(false);
}

void TPantallaSeleccionVentana::Cerrar() {
    if (ventana_)
        ventana_->Cerrar();
}

void TPantallaSeleccionVentana::SetNombreCliente(const QString& texto) {
    if (ventana_)
        ventana_->SetNombreCliente(texto);
}

void TPantallaSeleccionVentana::SetNombreEmpresa(const QString& texto) {
    if (ventana_)
        ventana_->SetNombreEmpresa(texto);
}

void TPantallaSeleccionVentana::SetTiempo(const QString& texto) {
    if (ventana_)
        ventana_->SetTiempo(texto);
}

void TPantallaSeleccionVentana::SetTiempoTexto(const QString& texto) {
    if (ventana_)
        ventana_->SetTiempoTexto(texto);
}

void TPantallaSeleccionVentana::SetBono(const QString& texto) {
    if (ventana_)
        ventana_->SetBono(texto);
}

void TPantallaSeleccionVentana::PublicidadCambiada() {
    if (ventana_)
        ventana_->PublicidadCambiada();
}

void TPantallaSeleccionVentana::MostrarAviso(const QString& titulo, const QString& texto,
                                             std::function<void()> alCerrar) {
    if (ventana_)
        ventana_->MostrarAviso(titulo, texto, std::move(alCerrar));
}

}  // namespace qv
