#pragma once
// A transparent label that draws its text with a shadow of a given colour
// and size (0 draws none). It does not size itself: the skin places it, so
// a text longer than its place (a program's or a customer's name sent by
// the server) is shortened with an ellipsis to what fits, on as many lines
// as fit when the label wraps, and shown whole in its tooltip.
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
    // The text as drawn: `text()` itself when it fits the label, else
    // shortened (lines joined by '\n').
    QString textoMostrado() const;

signals:
    void clic();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QColor colorSombra_{236, 233, 216};
    int tamanoSombra_ = 0;
    QString enlace_;
};

// `texto` shortened with an ellipsis to fit `caja` in `fuente`: one line
// per line of the text when `varias` is false, else wrapped at words (or
// inside a word too long for a line) on as many lines as the height holds.
QString TextoQueCabe(const QString& texto, const QFont& fuente, QSize caja, bool varias);

}  // namespace qv
