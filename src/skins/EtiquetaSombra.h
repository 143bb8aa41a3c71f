#pragma once
// A transparent label that draws its text with a shadow of a given colour
// and size (0 draws none). It does not size itself: the skin places it.
#include <QColor>
#include <QLabel>

namespace qv {

class TEtiquetaSombra : public QLabel {
    Q_OBJECT
public:
    explicit TEtiquetaSombra(QWidget* padre = nullptr);

    QColor colorSombra() const { return colorSombra_; }
    void fijarColorSombra(const QColor& c);
    int tamanoSombra() const { return tamanoSombra_; }
    void fijarTamanoSombra(int pixeles);
    // A link the label carries; clicking it only raises `clic`.
    QString enlace() const { return enlace_; }
    void fijarEnlace(const QString& e) { enlace_ = e; }

signals:
    void clic();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QColor colorSombra_{236, 233, 216};
    int tamanoSombra_ = 0;
    QString enlace_;
};

}  // namespace qv
