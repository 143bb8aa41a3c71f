/*
 * The lock screen frame. It lays out its background, labels, two buttons and the user and password
 * fields at fixed coordinates on the 1024x768 design. It runs Ordenar once so the default layout
 * already has its stacking order and button links. Skin application later repositions these
 * children by name and calls Ordenar again. HabilitarEntradas and AlturasEntradas adjust only the
 * two input fields.
 */
#include "skins/UframeSkinBloqueo.h"

#include "skins/Contacto.h"
#include "skins/EtiquetaSombra.h"
#include "skins/Imagen.h"
#include "skins/UQVBevel.h"

#include <QLineEdit>
#include <QProxyStyle>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

class TEstiloAsterisco : public QProxyStyle {
public:
    // Parenting the style to the field ties the style's lifetime to the field's, since setStyle
    // itself does not take ownership.
    explicit TEstiloAsterisco(QObject* dueno) { setParent(dueno); }
    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
        if (h == SH_LineEdit_PasswordCharacter)
            return u'*';
        return QProxyStyle::styleHint(h, o, w, r);
    }
};

QLineEdit* crearEntrada(QWidget* padre, const QString& nombre, QRect r) {
    auto* e = new QLineEdit(padre);
    e->setObjectName(nombre);
    // Frameless, so only the palette's base colour marks the field on the skin's background.
    e->setFrame(false);
    e->setGeometry(r);
    return e;
}

}  // namespace

TframeSkinBloqueo::TframeSkinBloqueo(QWidget* padre) : TframeSkinBase(padre) {
    crearImagen(u"imgFondoBloqueo"_s, QRect(0, 0, 1024, 768), true, false);
    crearEtiqueta(u"jvlblAceptar"_s, u"Aceptar"_s, QRect(315, 438, 134, 25), Qt::AlignHCenter);
    crearEtiqueta(u"jvlblCancelar"_s, u"Cancelar"_s, QRect(577, 438, 134, 25), Qt::AlignHCenter);
    crearEtiqueta(u"jvlblIntroducirUsuario"_s, u"Nombre de usuario"_s, QRect(332, 245, 233, 24));
    crearEtiqueta(u"jvlblIntroducirPassword"_s, u"Contraseña"_s, QRect(332, 320, 233, 24));
    empresa_ = crearEtiqueta(u"jvlblEmpresaBloqueo"_s, QString(), QRect(372, 732, 644, 29), Qt::AlignRight);
    numTerminal_ = crearEtiqueta(u"jvlblNumTerminal"_s, QString(), QRect(287, 512, 446, 61), Qt::AlignHCenter);
    aceptar_ = crearBoton(u"btnAceptar"_s, QRect(300, 432, 161, 39));
    cancelar_ = crearBoton(u"btnCancelar"_s, QRect(563, 432, 161, 39));
    usuario_ = crearEntrada(this, u"edtIntroducirUsuario"_s, QRect(332, 273, 233, 29));
    password_ = crearEntrada(this, u"edtIntroducirPassword"_s, QRect(332, 348, 233, 29));
    password_->setEchoMode(QLineEdit::Password);
    // The mask is "*", as customers of these terminals know it. A style
    // rather than a style sheet: a style sheet repaints the field from its own
    // rules and the silver of an assigned customer never showed.
    password_->setStyle(new TEstiloAsterisco(password_));
    Ordenar();
}

void TframeSkinBloqueo::CargarDemo(const QImage&) { numTerminal_->setText(u"Terminal X"_s); }

void TframeSkinBloqueo::Ordenar() {
    // Each name is lowered in turn, so the stack ends, bottom to top, with imgFondoBloqueo, the
    // labels, the buttons, then the password and user fields. jvlblNumTerminal is not listed and
    // stays above all of them.
    alFondo({u"edtIntroducirUsuario"_s, u"edtIntroducirPassword"_s, u"btnAceptar"_s, u"btnCancelar"_s,
             u"jvlblAceptar"_s, u"jvlblCancelar"_s, u"jvlblEmpresaBloqueo"_s, u"jvlblIntroducirUsuario"_s,
             u"jvlblIntroducirPassword"_s, u"imgFondoBloqueo"_s});
    empresa_->setText(contacto::LineaBloqueo());
    aceptar_->fijarJvLabel(control(u"jvlblAceptar"_s));
    cancelar_->fijarJvLabel(control(u"jvlblCancelar"_s));
}

void TframeSkinBloqueo::HabilitarEntradas(bool si) {
    for (QLineEdit* e : {usuario_, password_}) {
        e->setEnabled(si);
        QPalette p = e->palette();
        // Enabled fields take the default palette's base colour; disabled ones use the fixed grey
        // in every colour group.
        const QColor fondo = si ? QPalette().color(QPalette::Base) : QColor(192, 192, 192);
        p.setColor(QPalette::Active, QPalette::Base, fondo);
        p.setColor(QPalette::Inactive, QPalette::Base, fondo);
        p.setColor(QPalette::Disabled, QPalette::Base, fondo);
        // The assigned customer reads their name: in the skin's ink, not in
        // the pale grey of a disabled field.
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
        e->setPalette(p);
    }
}

void TframeSkinBloqueo::AlturasEntradas(int altoPantalla, int altoPassword, int altoUsuario) {
    // Example: at screen height 768, with altoPassword 24 and a current height of 29, both fields
    // become their given height plus 5. Any other screen height, or a password height already
    // equal to the field's, changes nothing.
    if (altoPantalla != 768 || altoPassword == password_->height())
        return;
    password_->resize(password_->width(), altoPassword + 5);
    usuario_->resize(usuario_->width(), altoUsuario + 5);
}

}  // namespace qv
