/*
 * Builds the password prompt with fixed positions, checks the typed text when Aceptar is pressed,
 * and offers a static entry point that creates, sets up and runs it modally. The comparison is
 * made in aceptar just before done, so coincide_ keeps its initial false when the prompt is
 * cancelled or closes by its timer. PedirPassword holds the window in a unique_ptr with freeing on
 * close turned off, so exec can return and the result and flag are still readable before the
 * window is deleted. Every edit of the field restarts the close timer.
 */
#include "screens/UfrmPassword.h"

#include "screens/UdmIconos.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace qv {

TfrmPassword::TfrmPassword(const EntornoVentanas& entorno, QWidget* parent)
    : TfrmFlotante(entorno, parent),
      lblTitulo(new QLabel(this)),
      lblIntroduzca(new QLabel(u"Introduzca la contraseña del Terminal"_s, this)),
      imgPassword(new QLabel(this)),
      edtPassword(new QLineEdit(this)),
      bbtnAceptar(new QPushButton(u"&Aceptar"_s, this)),
      bbtnCancelar(new QPushButton(u"&Cancelar"_s, this)) {
    setWindowTitle(u"Introduzca la contraseña"_s);
    resize(346, 150);

    QFont georgia(u"Georgia"_s, 8);
    georgia.setItalic(true);
    lblTitulo->setFont(georgia);
    QPalette p = lblTitulo->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    lblTitulo->setPalette(p);
    lblTitulo->setGeometry(80, 12, 250, 16);

    QFont negrita = font();
    negrita.setBold(true);
    lblIntroduzca->setFont(negrita);
    lblIntroduzca->setGeometry(80, 34, 250, 16);

    imgPassword->setGeometry(16, 16, 48, 48);
    edtPassword->setGeometry(80, 58, 250, 22);
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(u"lineedit-password-character: 42;"_s);  // "*"

    bbtnAceptar->setGeometry(68, 100, 100, 35);
    bbtnAceptar->setDefault(true);
    bbtnCancelar->setGeometry(178, 100, 100, 35);
    // Cancelar is not auto-default, so Enter in the field reaches Aceptar, the default button, and
    // never cancels.
    bbtnCancelar->setAutoDefault(false);
    FijarBotonCancelar(bbtnCancelar);
    setTabOrder(edtPassword, bbtnAceptar);
    setTabOrder(bbtnAceptar, bbtnCancelar);

    connect(bbtnAceptar, &QPushButton::clicked, this, &TfrmPassword::aceptar);
    connect(bbtnCancelar, &QPushButton::clicked, this, [this] { done(mrCancelar); });
    // Restarting on each change means the prompt only closes after a stretch with no typing.
    connect(edtPassword, &QLineEdit::textChanged, this, [this] { ReiniciarTimerCerrar(); });
}

void TfrmPassword::CargarImagenes() {
    // Icon 303 is the generic picture; PedirPassword replaces it only for a title IconoPorTitulo
    // recognises.
    bbtnAceptar->setIcon(TdmIconos::GlifoBoton(Iconos(), 2000));
    bbtnCancelar->setIcon(TdmIconos::GlifoBoton(Iconos(), 2001));
    bbtnAceptar->setIconSize(QSize(18, 18));
    bbtnCancelar->setIconSize(QSize(18, 18));
    QPixmap m;
    TdmIconos::ObtenerBitmap(Iconos(), 303, m);
    imgPassword->setPixmap(m);
}

void TfrmPassword::aceptar() {
    coincide_ = edtPassword->text() == esperada_;
    done(mrAceptar);
}

// Titles must match exactly, accents and case included: "Apagar el equipo" gives 307, "apagar el
// equipo" gives 303.
int TfrmPassword::IconoPorTitulo(const QString& titulo) {
    if (titulo == u"Apagar el equipo"_s)
        return 307;
    if (titulo == u"Configurar el equipo"_s)
        return 300;
    if (titulo == u"Reiniciar el equipo"_s)
        return 308;
    if (titulo == u"Cerrar sesión en el equipo"_s)
        return 309;
    if (titulo == u"Ver el log del equipo"_s)
        return 313;
    return 303;
}

bool TfrmPassword::PedirPassword(const EntornoVentanas& entorno, const QString& titulo, const QString& esperada) {
    // Kept after it closes, so its result and flag can be read.
    std::unique_ptr<TfrmPassword> v(TfrmBase::Crear<TfrmPassword>(entorno));
    v->SetLiberarAlCerrar(false);
    v->SetEsperada(esperada);
    v->lblTitulo->setText(titulo);
    const int icono = IconoPorTitulo(titulo);
    // 303 is what CargarImagenes already shows, so only a different icon is loaded again.
    if (icono != 303) {
        QPixmap m;
        TdmIconos::ObtenerBitmap(v->Iconos(), icono, m);
        v->imgPassword->setPixmap(m);
    }
    v->SetTimerCerrarActive(true);
    v->edtPassword->setFocus();
    const int r = v->exec();
    // A wrong password with Aceptar gives false through Coincide; a cancelled or timed-out prompt
    // gives false through the result.
    return r == mrAceptar && v->Coincide();
}

}  // namespace qv
