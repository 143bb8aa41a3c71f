#pragma once
// A skin button: an invisible area over the skin's picture that draws a
// raised edge while the pointer is over it and a sunken one while pressed,
// and nudges its label and picture one pixel to the right while pressed.
#include <QPointer>
#include <QWidget>

namespace qv {

class TQVBevel : public QWidget {
    Q_OBJECT
public:
    enum Estado { Ninguno = 0, Presionado = 1, Caliente = 2 };

    explicit TQVBevel(QWidget* padre = nullptr);

    // The label and picture it animates (either may be null).
    QWidget* jvLabel() const { return etiqueta_; }
    void fijarJvLabel(QWidget* etiqueta) { etiqueta_ = etiqueta; }
    QWidget* Image() const { return imagen_; }
    void fijarImage(QWidget* imagen) { imagen_ = imagen; }

    Estado estado() const { return estado_; }

signals:
    void clic();
    void ratonAbajo(QMouseEvent* e);
    void ratonMovido(QMouseEvent* e);
    void ratonArriba(QMouseEvent* e);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void hideEvent(QHideEvent*) override;

private:
    void fijarEstado(Estado e);
    void desplazar(int dx);

    QPointer<QWidget> etiqueta_;
    QPointer<QWidget> imagen_;
    Estado estado_ = Ninguno;
    // The label and picture are out of place by one pixel until the button
    // is released (or hidden), so they always come back exactly once.
    bool desplazados_ = false;
};

}  // namespace qv
