#pragma once
// A picture control that lays its picture out as the skins were designed:
// stretched to the control, shrunk keeping its proportions, or centred.
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace qv {

class TImagen : public QWidget {
    Q_OBJECT
public:
    explicit TImagen(QWidget* padre = nullptr);

    const QImage& imagen() const { return imagen_; }
    // An empty image clears the control.
    void fijarImagen(const QImage& imagen);
    void fijarPixmap(const QPixmap& p) { fijarImagen(p.toImage()); }

    bool estirada() const { return estirada_; }
    void fijarEstirada(bool v);
    bool proporcional() const { return proporcional_; }
    void fijarProporcional(bool v);
    bool centrada() const { return centrada_; }
    void fijarCentrada(bool v);

    // Where the picture lands inside the control.
    QRect RectDestino() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage imagen_;
    QPixmap cache_;
    bool estirada_ = false;
    bool proporcional_ = false;
    bool centrada_ = false;
};

}  // namespace qv
