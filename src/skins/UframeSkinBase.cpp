#include "skins/UframeSkinBase.h"

#include "skins/EtiquetaSombra.h"
#include "skins/Imagen.h"
#include "skins/UQVBevel.h"

#include <QEvent>

namespace qv {

TframeSkinBase::TframeSkinBase(QWidget* padre, QSize diseno) : QWidget(padre) {
    resize(diseno);
    // Behind the pictures: the colour that shows where a scaled background
    // does not reach (a 5:4 screen below a 4:3 picture).
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x0A, 0x1A, 0x2B));
    setPalette(p);
    if (padre) {
        padre->installEventFilter(this);
        setGeometry(padre->rect());
    }
}

bool TframeSkinBase::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == parent() && evento->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(objeto)->rect());
    return QWidget::eventFilter(objeto, evento);
}

QWidget* TframeSkinBase::control(const QString& nombre) const {
    return findChild<QWidget*>(nombre, Qt::FindDirectChildrenOnly);
}

TEtiquetaSombra* TframeSkinBase::crearEtiqueta(const QString& nombre, const QString& texto, QRect r,
                                               Qt::Alignment alineacion) {
    auto* e = new TEtiquetaSombra(this);
    e->setObjectName(nombre);
    e->setText(texto);
    e->setAlignment(alineacion | verticalEtiquetas_);
    e->setGeometry(r);
    return e;
}

TImagen* TframeSkinBase::crearImagen(const QString& nombre, QRect r, bool estirada, bool centrada) {
    auto* i = new TImagen(this);
    i->setObjectName(nombre);
    i->fijarProporcional(true);
    i->fijarEstirada(estirada);
    i->fijarCentrada(centrada);
    i->setGeometry(r);
    return i;
}

TQVBevel* TframeSkinBase::crearBoton(const QString& nombre, QRect r) {
    auto* b = new TQVBevel(this);
    b->setObjectName(nombre);
    b->setGeometry(r);
    return b;
}

void TframeSkinBase::alFondo(std::initializer_list<QString> nombres) {
    for (const QString& n : nombres)
        if (QWidget* w = control(n))
            w->lower();
}

}  // namespace qv
