/*
 * Keeps a skinned frame sized to its parent window, or centred in it once a content size is set.
 * It listens for the parent's resize events to re-place itself. After fijarContenido, a
 * TMargenesSkin sibling fills the window behind the frame and asks the frame to paint the border
 * around it. The crear* helpers create the named direct children that skin application and
 * control() look up by object name.
 */
#include "skins/UframeSkinBase.h"

#include "skins/EtiquetaSombra.h"
#include "skins/Imagen.h"
#include "skins/UQVBevel.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace qv {

// Behind the frame, over the whole window: draws the margins that a centred
// skin leaves. A sibling of the frame, so that capturing the frame's children
// never sees it.
class TMargenesSkin : public QWidget {
public:
    TMargenesSkin(QWidget* ventana, TframeSkinBase& frame) : QWidget(ventana), frame_(frame) {
        setObjectName(u"margenesSkin"_s);
        // Mouse events pass through to whatever lies underneath, because this widget covers the
        // whole window.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { frame_.pintarMargenes(*this); }

private:
    TframeSkinBase& frame_;
};

TframeSkinBase::TframeSkinBase(QWidget* padre, QSize diseno) : QWidget(padre), diseno_(diseno) {
    resize(diseno);
    // Behind the pictures: the colour that shows where a scaled background
    // does not reach (a 5:4 screen below a 4:3 picture).
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x0A, 0x1A, 0x2B));
    setPalette(p);
    if (padre) {
        // Watching the parent lets colocar re-place the frame whenever the window is resized.
        padre->installEventFilter(this);
        colocar();
    }
}

// The margins widget is a child of the window, not of the frame, so Qt would not delete it with
// the frame. QPointer gives null if it is already gone.
TframeSkinBase::~TframeSkinBase() { delete margenes_.data(); }

bool TframeSkinBase::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == parent() && evento->type() == QEvent::Resize)
        colocar();
    return QWidget::eventFilter(objeto, evento);
}

void TframeSkinBase::fijarContenido(QSize contenido) {
    contenido_ = contenido;
    if (QWidget* ventana = parentWidget(); ventana && !margenes_) {
        margenes_ = new TMargenesSkin(ventana, *this);
        margenes_->show();
    }
    colocar();
    if (margenes_) {
        // Placed directly under the frame, so it stays in front of the window's other children but
        // behind the skin.
        margenes_->stackUnder(this);
        margenes_->update();
    }
}

void TframeSkinBase::fijarFueraDePantalla(QMargins fuera) {
    fuera_ = fuera;
    colocar();
}

void TframeSkinBase::colocar() {
    QWidget* ventana = parentWidget();
    if (!ventana)
        return;
    if (!contenido_.isValid()) {
        setGeometry(ventana->rect());
        return;
    }
    // A window smaller than the skin (a panel takes part of the screen)
    // keeps the skin's top left corner in view.
    if (margenes_)
        margenes_->setGeometry(ventana->rect());
    // Example: a 1280x1024 window with no outside margins and content of 1280x960 gives x = 0 and
    // y = (1024 - 960) / 2 = 32. A negative gap is clamped to 0.
    const QRect v = ventana->rect().marginsRemoved(fuera_);
    setGeometry(v.left() + std::max(0, (v.width() - contenido_.width()) / 2),
                v.top() + std::max(0, (v.height() - contenido_.height()) / 2), contenido_.width(), contenido_.height());
}

// The background picture's outermost rows and columns stretched over the
// margins continue it without a seam; corners take its corner pixels.
void TframeSkinBase::pintarMargenes(QWidget& ventana) {
    const QRect dentro = geometry();
    QPainter p(&ventana);
    p.fillRect(ventana.rect(), palette().color(QPalette::Window));
    const TImagen* fondo = nullptr;
    // The last visible direct TImagen whose name starts with "imgFondo" and that has a picture is
    // used. With none, only the plain colour is painted.
    for (const TImagen* i : findChildren<TImagen*>(QString(), Qt::FindDirectChildrenOnly))
        if (i->objectName().startsWith(u"imgFondo") && !i->imagen().isNull() && i->isVisible())
            fondo = i;
    if (!fondo)
        return;
    const QImage& img = fondo->imagen();
    // RectDestino is relative to the picture widget, so it is shifted by that widget's position
    // and then by the frame's position to reach window coordinates.
    const QRect r = fondo->RectDestino().translated(fondo->pos() + dentro.topLeft());
    const int w = img.width(), h = img.height();
    // QRect's right and bottom are inclusive, hence +1. A picture drawn at (128, 0) and 1024 wide
    // gives izq = 128 and der = 1152.
    const int izq = r.left(), der = r.right() + 1, arr = r.top(), aba = r.bottom() + 1;
    const int anchoV = ventana.width(), altoV = ventana.height();
    p.drawImage(QRect(0, arr, izq, r.height()), img, QRect(0, 0, 1, h));
    p.drawImage(QRect(der, arr, anchoV - der, r.height()), img, QRect(w - 1, 0, 1, h));
    p.drawImage(QRect(izq, 0, r.width(), arr), img, QRect(0, 0, w, 1));
    p.drawImage(QRect(izq, aba, r.width(), altoV - aba), img, QRect(0, h - 1, w, 1));
    p.fillRect(QRect(0, 0, izq, arr), img.pixelColor(0, 0));
    p.fillRect(QRect(der, 0, anchoV - der, arr), img.pixelColor(w - 1, 0));
    p.fillRect(QRect(0, aba, izq, altoV - aba), img.pixelColor(0, h - 1));
    p.fillRect(QRect(der, aba, anchoV - der, altoV - aba), img.pixelColor(w - 1, h - 1));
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
