/*
 * Builds a hidden widget that holds one picture box, imgImagen, filled once at construction with a
 * picture painted in code. The box is given the same 252 by 182 size as the painted image, so the
 * picture fills it exactly.
 */
#include "editor/UfrmResources.h"

#include "skins/Imagen.h"

#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Drawn rather than stored: a landscape-shaped picture with a frame, enough
// to judge the picture box's place and proportions.
QImage muestra() {
    QImage img(252, 182, QImage::Format_RGB32);
    QPainter p(&img);
    // The gradient runs from y 0 to the bottom edge and is painted over the whole image before any
    // shape is drawn.
    QLinearGradient cielo(0, 0, 0, img.height());
    cielo.setColorAt(0, QColor(0x3A, 0x7B, 0xD5));
    cielo.setColorAt(1, QColor(0xF0, 0xC2, 0x7B));
    p.fillRect(img.rect(), cielo);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0x5E, 0x2E));
    // Hills are ellipses centred low in the image, so only their upper arcs show: a centre at y
    // 200 with a vertical radius of 80 reaches up to y 120 in a 182-high image.
    p.drawEllipse(QPoint(60, 200), 140, 80);
    p.setBrush(QColor(0x3F, 0x7A, 0x3A));
    p.drawEllipse(QPoint(200, 210), 130, 90);
    p.setBrush(QColor(0xFF, 0xF4, 0xC4));
    p.drawEllipse(QPoint(190, 45), 22, 22);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(Qt::NoBrush);
    // The inset of one pixel at the top-left and two at the bottom-right keeps the frame's line
    // near the image's edge.
    p.drawRect(img.rect().adjusted(1, 1, -2, -2));
    return img;
}

}  // namespace

TfrmResources::TfrmResources(QWidget* padre) : QWidget(padre) {
    setObjectName(u"frmResources"_s);
    imgImagen_ = new TImagen(this);
    imgImagen_->setObjectName(u"imgImagen"_s);
    imgImagen_->setGeometry(0, 0, 252, 182);
    imgImagen_->fijarImagen(muestra());
    // It is never shown; other code reads the picture through imgImagen().
    hide();
}

}  // namespace qv
