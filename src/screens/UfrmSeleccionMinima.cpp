/*
 * Builds a plain screen from a vertical layout of four centred labels and a row of five buttons
 * wired straight to the base's customer actions. The time and bonus labels are rebuilt by textos
 * from the base's stored strings whenever any of the four values changes, so the order in which
 * caption and value arrive does not matter. Names are stored by the base and copied into their
 * labels. It loads no applications and no images, and AlCrear only sizes and centres it.
 */
#include "screens/UfrmSeleccionMinima.h"

#include "aplicacion/UAplicacion.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

TfrmSeleccionMinima::TfrmSeleccionMinima(TAplicacion& aplicacion, QWidget* parent)
    : TfrmSeleccionBase(aplicacion, parent) {
    setWindowTitle(u"Quelvo Cyber"_s);
    setStyleSheet(u"qv--TfrmSeleccionMinima{background:#eef1f7;}"
                  "QLabel#lblEmpresa,QLabel#lblCliente{font:bold 20px 'Times New Roman';color:#1d2b3a;}"
                  "QLabel#lblTiempo,QLabel#lblBono{font:bold 12px;color:#22324a;}"_s);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(14, 12, 14, 10);
    // Labels are added to the layout in call order, so the four calls below set the top-to-bottom
    // order.
    auto etiqueta = [this, capa](const char* nombre) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nombre));
        l->setAlignment(Qt::AlignCenter);
        capa->addWidget(l);
        return l;
    };
    lblEmpresa = etiqueta("lblEmpresa");
    lblCliente = etiqueta("lblCliente");
    lblTiempo = etiqueta("lblTiempo");
    lblBono = etiqueta("lblBono");
    auto* botones = new QHBoxLayout;
    auto boton = [this, botones](const QString& texto, const QString& ayuda) {
        auto* b = new QPushButton(texto, this);
        b->setToolTip(ayuda);
        // autoDefault is turned off so no button becomes the default one when it takes focus.
        b->setAutoDefault(false);
        botones->addWidget(b);
        return b;
    };
    btnTiempo = boton(u"&Tiempo"_s, u"Mostrar el tiempo restante/usado y el bono que tenga asignados"_s);
    btnPassword = boton(u"&Password"_s, u"Cambiar el password de su cuenta de cliente"_s);
    btnVolumen = boton(u"&Volumen"_s, u"Cambiar el volumen de Windows"_s);
    btnCarpetas = boton(u"&Carpetas"_s, u"Mostrar las descargas realizadas de internet y otros directorios"_s);
    btnSalir = boton(u"&Salir"_s, u"Finalizar la sesión"_s);
    capa->addSpacing(6);
    capa->addLayout(botones);
    connect(btnTiempo, &QPushButton::clicked, this, &TfrmSeleccionBase::MostrarTiempo);
    connect(btnPassword, &QPushButton::clicked, this, &TfrmSeleccionBase::CambiarPassword);
    connect(btnVolumen, &QPushButton::clicked, this, &TfrmSeleccionBase::Volumen);
    // Carpetas goes to the session's folders action, not to a launcher of the screen's own.
    connect(btnCarpetas, &QPushButton::clicked, this, &TfrmSeleccionBase::Carpetas);
    connect(btnSalir, &QPushButton::clicked, this, &TfrmSeleccionBase::Salir);
    for (QWidget* w : {static_cast<QWidget*>(lblEmpresa), static_cast<QWidget*>(lblCliente)})
        ConectarArrastre(w);
}

void TfrmSeleccionMinima::AlCrear() {
    // A fixed 430 by 190 window, centred from that size.
    resize(430, 190);
    move(CentrarEnPantalla(size()));
}

void TfrmSeleccionMinima::textos() {
    // Caption and value are joined with no separator, e.g. "Tiempo restante " and "00:45" show
    // "Tiempo restante 00:45".
    lblTiempo->setText(TiempoTexto() + Tiempo());
    // With no bonus the whole line is blank, caption included.
    lblBono->setText(Bono().isEmpty() ? QString() : BonoTexto() + Bono());
}

// The comma operator runs the base setter first, so textos reads the new value.
void TfrmSeleccionMinima::SetBono(const QString& v) { TfrmSeleccionBase::SetBono(v), textos(); }
void TfrmSeleccionMinima::SetBonoTexto(const QString& v) { TfrmSeleccionBase::SetBonoTexto(v), textos(); }
void TfrmSeleccionMinima::SetTiempo(const QString& v) { TfrmSeleccionBase::SetTiempo(v), textos(); }
void TfrmSeleccionMinima::SetTiempoTexto(const QString& v) { TfrmSeleccionBase::SetTiempoTexto(v), textos(); }

void TfrmSeleccionMinima::SetNombreCliente(const QString& v) {
    TfrmSeleccionBase::SetNombreCliente(v);
    lblCliente->setText(v);
}

void TfrmSeleccionMinima::SetNombreEmpresa(const QString& v) {
    TfrmSeleccionBase::SetNombreEmpresa(v);
    lblEmpresa->setText(v);
}

void TfrmSeleccionMinima::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_F1) {
        evento->accept();
        // F1 is accepted and not passed on; the help number depends on whether an administrator
        // session is running.
        Aplicacion().MostrarAyuda(Aplicacion().SesionAdministrador ? 3 : 2);
        return;
    }
    TfrmSeleccionBase::keyPressEvent(evento);
}

}  // namespace qv
