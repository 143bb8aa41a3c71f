/*
 * Builds the customer's password-change dialog: masked fields for the current password and the new
 * one twice, with Aceptar and Cancelar. Aceptar checks only that the new password is not empty and
 * that both copies match. It then hands the current and the new password to the communication
 * object and closes with mrAceptar, without waiting for any answer. MostrarCambioPassword creates
 * the window, centres it and runs it modally, with a unique_ptr owning it. With no communication
 * object the window still closes accepted but nothing is sent; with no message object the warnings
 * are silent.
 */
#include "admin/UfrmCambiarPassword.h"

#include "aplicacion/UComunicacion.h"
#include "base/Excepciones.h"
#include "entorno/ServiciosVentanas.h"
#include "screens/UdmIconos.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace qv {

TfrmCambiarPassword::TfrmCambiarPassword(const EntornoVentanas& entorno, TComunicacion* comunicacion,
                                         Mensajes* mensajes, QWidget* parent)
    : TfrmFlotante(entorno, parent), comunicacion_(comunicacion), mensajes_(mensajes) {
    setWindowTitle(u"Cambio de la contraseña"_s);
    resize(360, 250);
    imgPassword = new QLabel(this);
    imgPassword->setGeometry(14, 14, 48, 48);
    lblTitulo = new QLabel(u"Cambio de la contraseña"_s, this);
    QFont negrita = font();
    negrita.setBold(true);
    negrita.setPointSize(11);
    lblTitulo->setFont(negrita);
    QPalette azul = lblTitulo->palette();
    azul.setColor(QPalette::WindowText, ColorTitulo());
    lblTitulo->setPalette(azul);
    lblTitulo->setGeometry(74, 14, 270, 22);
    lblExplicacion = new QLabel(
        u"Para cambiar la contraseña antes deberá poner la contraseña actual. Después repita dos "
        "veces la nueva contraseña para evitar errores."_s,
        this);
    lblExplicacion->setWordWrap(true);
    lblExplicacion->setGeometry(74, 38, 272, 48);

    // Each row is a label on the left and a masked field on the right. Only the first label, the
    // current password, is coloured blue.
    auto fila = [this](const QString& texto, int y, bool azulada) {
        auto* l = new QLabel(texto, this);
        l->setGeometry(20, y, 130, 21);
        if (azulada) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, QColor(83, 83, 255));
            l->setPalette(p);
        }
        auto* e = new QLineEdit(this);
        e->setEchoMode(QLineEdit::Password);
        e->setGeometry(154, y, 186, 21);
        return e;
    };
    edtPasswordAntiguo = fila(u"Contraseña actual"_s, 100, true);
    edtPasswordNuevo = fila(u"Nueva contraseña"_s, 130, false);
    edtPasswordRepetir = fila(u"Repetir contraseña"_s, 160, false);
    bbtnAceptar = new QPushButton(u"&Aceptar"_s, this);
    bbtnCancelar = new QPushButton(u"&Cancelar"_s, this);
    bbtnAceptar->setGeometry(166, 208, 84, 26);
    bbtnCancelar->setGeometry(256, 208, 84, 26);
    bbtnAceptar->setDefault(true);
    FijarBotonCancelar(bbtnCancelar);
    connect(bbtnAceptar, &QPushButton::clicked, this, &TfrmCambiarPassword::Aceptar);
    connect(bbtnCancelar, &QPushButton::clicked, this, [this] { done(mrCancelar); });
}

void TfrmCambiarPassword::CargarImagenes() {
    QPixmap p;
    if (Iconos() && Iconos()->GetBitmap(303, p))
        imgPassword->setPixmap(p);
}

void TfrmCambiarPassword::Aceptar() {
    // The warning does nothing when there is no message object, but the focus and clearing steps
    // after it still run.
    auto aviso = [this](const QString& texto) {
        if (mensajes_)
            mensajes_->MostrarAviso(QString(), texto);
    };
    if (edtPasswordNuevo->text().isEmpty()) {
        aviso(formato(u"El campo \"%s\" no puede estar vacío."_s, {u"Nueva contraseña"_s}));
        edtPasswordNuevo->setFocus();
        return;
    }
    // On a mismatch both new fields are cleared so the retyping starts from scratch, and the
    // current password is left as typed.
    if (edtPasswordNuevo->text() != edtPasswordRepetir->text()) {
        aviso(u"La contraseña no coincide."_s);
        edtPasswordNuevo->clear();
        edtPasswordRepetir->clear();
        edtPasswordNuevo->setFocus();
        return;
    }
    // The current password is not checked here; it is sent as typed, even when empty.
    if (comunicacion_)
        comunicacion_->EnviarCambiarPassword(edtPasswordAntiguo->text(), edtPasswordNuevo->text());
    done(mrAceptar);
}

void TfrmCambiarPassword::MostrarCambioPassword(const EntornoVentanas& entorno, TComunicacion* comunicacion,
                                                Mensajes* mensajes) {
    std::unique_ptr<TfrmCambiarPassword> v(TfrmBase::Crear<TfrmCambiarPassword>(entorno, comunicacion, mensajes));
    v->SetLiberarAlCerrar(false);
    v->move(v->CentrarEnPantalla(v->size()));
    v->exec();
}

}  // namespace qv
