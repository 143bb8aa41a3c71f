/*
 * Fills the screen with a frameless window holding a background picture scaled to fit, a notice
 * about keys and mouse at the top and a hidden red caption near the bottom. Sizes are given for a
 * 768-pixel-high screen and multiplied by escala_, which becomes screen height over 768 when the
 * two differ, so fonts and label heights follow the screen's height. Setting a background hides
 * the notice, and resizeEvent lays out all three children whenever the window's size changes.
 */
#include "screens/UfrmSplash.h"

#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// Draws its picture as large as it fits, keeping the proportions, centred.
class ImagenProporcional : public QWidget {
public:
    using QWidget::QWidget;
    QImage imagen;

protected:
    void paintEvent(QPaintEvent*) override {
        // Nothing is painted until a picture is assigned.
        if (imagen.isNull())
            return;
        // A 1024x768 picture in a 1366x768 window keeps its size and starts at x (1366-1024)/2 =
        // 171.
        const QSize t = imagen.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect r(QPoint((width() - t.width()) / 2, (height() - t.height()) / 2), t);
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(r, imagen);
    }
};

// Rounds to the nearest pixel: 24 at scale 1.25 (a 960-pixel-high screen) gives 30.
int escalar(int valor, double escala) { return qRound(valor * escala); }
}  // namespace

TfrmSplash::TfrmSplash(const EntornoVentanas& entorno, QWidget* parent)
    : TfrmBase(entorno, parent),
      imgFondo(new ImagenProporcional(this)),
      lblTeclas(new QLabel(this)),
      lblPruebas(new QLabel(this)) {
    // The design caption "Cargando programa..." gives way to the product's.
    setWindowTitle(u"Quelvo Cyber"_s);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    const QRect pantalla = RectPantalla();
    // Skipped for a zero height, which would scale every size to 0.
    if (pantalla.height() != 768 && pantalla.height() > 0)
        escala_ = pantalla.height() / 768.0;

    lblTeclas->setText(u"No presione las teclas ni mueva el ratón, \r\nya que permanecerán bloqueados."_s);
    lblTeclas->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont f(u"Times New Roman"_s);
    f.setPixelSize(escalar(24, escala_));
    lblTeclas->setFont(f);

    QFont g(u"MS Sans Serif"_s);
    g.setPixelSize(escalar(48, escala_));
    g.setBold(true);
    lblPruebas->setFont(g);
    lblPruebas->setAlignment(Qt::AlignCenter);
    QPalette p = lblPruebas->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    lblPruebas->setPalette(p);
    lblPruebas->hide();

    // Covers the whole screen rectangle; resizeEvent places the children once this size takes
    // effect.
    setGeometry(pantalla);
}

void TfrmSplash::AsignarFondo(const QImage& imagen) {
    // The cast holds because the constructor always creates imgFondo as an ImagenProporcional.
    static_cast<ImagenProporcional*>(imgFondo)->imagen = imagen;
    imgFondo->update();
    // The notice is hidden once a background is set.
    lblTeclas->hide();
}

QImage TfrmSplash::Fondo() const { return static_cast<ImagenProporcional*>(imgFondo)->imagen; }

void TfrmSplash::resizeEvent(QResizeEvent* evento) {
    const int w = width();
    const int h = height();
    imgFondo->setGeometry(0, 0, w, h);
    lblTeclas->setGeometry(0, escalar(16, escala_), w, escalar(64, escala_));
    const int alto = escalar(72, escala_);
    // Kept 16 scaled pixels above the bottom: on a 768-high screen the caption spans y 680 to 752.
    lblPruebas->setGeometry(0, h - alto - escalar(16, escala_), w, alto);
    TfrmBase::resizeEvent(evento);
}

}  // namespace qv
