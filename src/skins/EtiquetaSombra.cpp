#include "skins/EtiquetaSombra.h"

#include <QMouseEvent>
#include <QPainter>

namespace qv {

TEtiquetaSombra::TEtiquetaSombra(QWidget* padre) : QLabel(padre) {
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TEtiquetaSombra::fijarColorSombra(const QColor& c) {
    colorSombra_ = c;
    update();
}

void TEtiquetaSombra::fijarTamanoSombra(int pixeles) {
    tamanoSombra_ = pixeles;
    update();
}

void TEtiquetaSombra::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    int banderas = static_cast<int>(alignment());
    if (wordWrap())
        banderas |= Qt::TextWordWrap;
    const QRect r = contentsRect();
    if (tamanoSombra_ > 0) {
        p.setPen(colorSombra_);
        p.drawText(r.translated(tamanoSombra_, tamanoSombra_), banderas, text());
    }
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(r, banderas, text());
}

void TEtiquetaSombra::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clic();
}

}  // namespace qv
