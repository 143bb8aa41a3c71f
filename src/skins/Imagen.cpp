/*
 * Shows one picture inside the widget, laid out by three independent flags: stretched to fill the
 * control, shrunk or fitted keeping its proportions, and centred. Each setter stores its value,
 * drops the cached pixmap and schedules a repaint. paintEvent asks RectDestino for the target
 * rectangle and rescales the image only when that rectangle's size differs from the cached pixmap.
 */
#include "skins/Imagen.h"

#include <QPainter>

namespace qv {

TImagen::TImagen(QWidget* padre) : QWidget(padre) {}

void TImagen::fijarImagen(const QImage& imagen) {
    imagen_ = imagen;
    // The cache is dropped even when the destination size stays the same, because its pixels came
    // from the old image.
    cache_ = QPixmap();
    update();
}

void TImagen::fijarEstirada(bool v) {
    estirada_ = v;
    cache_ = QPixmap();
    update();
}

void TImagen::fijarProporcional(bool v) {
    proporcional_ = v;
    cache_ = QPixmap();
    update();
}

void TImagen::fijarCentrada(bool v) {
    centrada_ = v;
    cache_ = QPixmap();
    update();
}

// Worked example: a 400x200 picture in a 300x300 control with proportional set overflows, aspecto
// is 2, w = 300, h = 150, and it fits. Stretched without proportional gives 300x300. A smaller
// picture that is not stretched keeps its own size.
QRect TImagen::RectDestino() const {
    int w = imagen_.width(), h = imagen_.height();
    const int cw = width(), ch = height();
    if (estirada_ || (proporcional_ && (w > cw || h > ch))) {
        if (proporcional_ && w > 0 && h > 0) {
            const double aspecto = double(w) / h;
            if (w > h) {
                w = cw;
                h = int(cw / aspecto);
                if (h > ch) {
                    h = ch;
                    w = int(ch * aspecto);
                }
            } else {
                h = ch;
                w = int(ch * aspecto);
                if (w > cw) {
                    w = cw;
                    h = int(cw / aspecto);
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect r(0, 0, w, h);
    if (centrada_)
        r.translate((cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImagen::paintEvent(QPaintEvent*) {
    if (imagen_.isNull())
        return;
    const QRect destino = RectDestino();
    // Scaled once per size: the backgrounds are large and repainted often.
    if (cache_.size() != destino.size())
        cache_ =
            QPixmap::fromImage(destino.size() == imagen_.size()
                                   ? imagen_
                                   : imagen_.scaled(destino.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPainter(this).drawPixmap(destino.topLeft(), cache_);
}

}  // namespace qv
