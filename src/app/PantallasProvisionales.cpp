/*
 * Builds simple lock and session screens from bare Qt widgets. Each owns a frameless,
 * always-on-top window that refuses to close until its flag is set, and schedules that window's
 * deletion when the screen object is destroyed. The lock screen shows the terminal number and the
 * customer, and maps the reloaded connection record onto the application state. The session screen
 * shows the customer and the bonus, and its Salir button ends the session and hands back to the
 * lock screen.
 */
#include "app/PantallasProvisionales.h"

#include "core/Contexto.h"
#include "core/ServiciosVentanas.h"
#include "core/UAplicacion.h"
#include "core/UAplicacionBase.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"
#include "lockdown/URestricciones.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// A window that refuses every close request until it is told otherwise.
class VentanaFija : public QWidget {
public:
    // Only CerrarBloqueo and FinalizarSesion set it, just before their own close call; any other
    // close, the user's included, is ignored.
    bool puedeCerrar = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (puedeCerrar)
            e->accept();
        else
            e->ignore();
    }
};

}  // namespace

BloqueoProvisional::BloqueoProvisional(TAplicacion& aplicacion) : aplicacion_(aplicacion) {
    auto* v = new VentanaFija;
    v->setWindowTitle(u"Quelvo Cyber"_s);
    v->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    v->setStyleSheet(u"background:#1d2b3a;color:#e8eef4;"_s);
    // The window takes the rectangle the base gives for the lock.
    v->setGeometry(aplicacion.base().AjustarBloqueo());
    auto* capa = new QVBoxLayout(v);
    terminal_ = new QLabel(v);
    cliente_ = new QLabel(v);
    for (QLabel* l : {terminal_, cliente_}) {
        l->setAlignment(Qt::AlignCenter);
        capa->addWidget(l);
    }
    terminal_->setStyleSheet(u"font-size:40px;font-weight:bold;"_s);
    cliente_->setStyleSheet(u"font-size:28px;"_s);
    ventana_ = v;
}

BloqueoProvisional::~BloqueoProvisional() {
    // Deferred: the close may have been asked from inside this window.
    if (ventana_)
        ventana_->deleteLater();
}

void BloqueoProvisional::ActualizarEstado() {
    TBDEstadoConexion& e = aplicacion_.EstadoConexion();
    e.Cargar();
    // The record is reloaded first. State 1 maps to assigned, state 2 to finished, and any other
    // value to free.
    switch (e.Estado()) {
    case 1: aplicacion_.Estado = TEstadoAplicacion::eaClienteAsignado; break;
    case 2: aplicacion_.Estado = TEstadoAplicacion::eaClienteFinalizado; break;
    default: aplicacion_.Estado = TEstadoAplicacion::eaLibre; break;
    }
    SetNombreCliente(e.NombreCliente());
}

void BloqueoProvisional::Aceptar() {
    // State 1 opens the session. State 2 only shows a wait notice, and only when a message service
    // exists. Other states do nothing.
    const int estado = aplicacion_.EstadoConexion().Estado();
    if (estado == 1)
        aplicacion_.AbrirSesion(true);
    else if (estado == 2 && aplicacion_.contexto().mensajes)
        aplicacion_.contexto().mensajes->MostrarAviso(QString(), u"Espere unos instantes..."_s);
}

void BloqueoProvisional::Mostrar() {
    if (ventana_)
        ventana_->show();
}

void BloqueoProvisional::Ocultar() {
    if (ventana_)
        ventana_->hide();
    // Hiding the lock also lets the main window drop its always-on-top setting.
    if (aplicacion_.contexto().ventana)
        aplicacion_.contexto().ventana->SiempreEncima(false);
}

void BloqueoProvisional::CerrarBloqueo() {
    if (!ventana_)
        return;
    static_cast<VentanaFija*>(ventana_.data())->puedeCerrar = true;
    ventana_->close();
}

void BloqueoProvisional::SetNombreCliente(const QString& nombre) { cliente_->setText(nombre); }

void BloqueoProvisional::SetNumTerminal(int numero) { terminal_->setText(u"Terminal "_s + QString::number(numero)); }

SeleccionProvisional::SeleccionProvisional(TAplicacion& aplicacion) : aplicacion_(aplicacion) {
    auto* v = new VentanaFija;
    v->setWindowTitle(u"Quelvo Cyber"_s);
    v->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    auto* capa = new QVBoxLayout(v);
    auto* nombre = new QLabel(aplicacion.EstadoConexion().NombreCliente(), v);
    bono_ = new QLabel(v);
    auto* salir = new QPushButton(u"Salir"_s, v);
    capa->addWidget(nombre);
    capa->addWidget(bono_);
    capa->addWidget(salir);
    // The connection lives on the window, so it ends when the window is destroyed.
    QObject::connect(salir, &QPushButton::clicked, v, [this] { FinalizarSesion(); });
    ventana_ = v;
}

SeleccionProvisional::~SeleccionProvisional() {
    if (ventana_)
        ventana_->deleteLater();
}

void SeleccionProvisional::Mostrar() {
    if (ventana_)
        ventana_->show();
}

void SeleccionProvisional::SetBono(const QString& texto) { bono_->setText(texto); }

void SeleccionProvisional::FinalizarSesion() {
    // Re-entrant calls (a command while the end runs) do nothing.
    if (finalizando_)
        return;
    finalizando_ = true;
    TAplicacion& app = aplicacion_;
    TContexto& c = app.contexto();
    app.Estado = TEstadoAplicacion::eaClienteQuitando;
    app.Restricciones().CerrarProcesosSesion();
    TBDEstadoConexion& e = app.EstadoConexion();
    // The record gets state 2 and the platform clock's current time as its end time, whatever it
    // held before.
    e.SetHoraFin(TAplicacionBase::TextoFechaHora(c.plataforma->reloj().ahora()));
    e.SetEstado(2);
    app.Log().RegistrarFinSesion(e);
    app.Restricciones().DesactivarAltTab();
    app.OcultarAplicacion();
    app.Restricciones().OcultarBarraYEscritorio(true);
    app.SesionMostrada = false;
    if (ventana_) {
        static_cast<VentanaFija*>(ventana_.data())->puedeCerrar = true;
        ventana_->close();
    }
    // The lock is shown before ActualizarEstado reloads the record, which then maps the stored
    // state 2 to finished.
    if (c.bloqueo) {
        c.bloqueo->Mostrar();
        c.bloqueo->ActualizarEstado();
    }
    if (c.ventana)
        c.ventana->SiempreEncima(true);
    // The flag is cleared at the end, so a later end can run again.
    finalizando_ = false;
}

}  // namespace qv
