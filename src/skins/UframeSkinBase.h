#pragma once
// The base of the skinned frames: a widget that fills its parent and whose
// direct children are named after the objects of skin.ini. After a skin is
// applied, Ordenar arranges the stacking order, fills the contact line and
// links each skin button to what it animates.
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace qv {

class TEtiquetaSombra;
class TImagen;
class TQVBevel;

class TframeSkinBase : public QWidget {
    Q_OBJECT
public:
    // The frame's design size; the skin places every child on it.
    explicit TframeSkinBase(QWidget* padre = nullptr, QSize diseno = QSize(1024, 768));
    ~TframeSkinBase() override;

    // Demonstration contents for the skin editor.
    virtual void CargarDemo(const QImage& imagen = QImage()) = 0;
    // The fix-up that applying a skin runs last.
    virtual void Ordenar() = 0;

    QSize diseno() const { return diseno_; }
    // The size of the skin scaled to the screen: from now on the frame keeps
    // that size, centred in its window, and the window's margins show the
    // edges of the skin's background drawn outwards.
    void fijarContenido(QSize contenido);
    QSize contenido() const { return contenido_; }
    // The part of the window that lies beyond the screen's edges (a menu
    // window is made wider than the screen); the skin is centred in the rest.
    void fijarFueraDePantalla(QMargins fuera);

    // The direct child with that object name, or null.
    QWidget* control(const QString& nombre) const;
    template <class T>
    T* control(const QString& nombre) const {
        return qobject_cast<T*>(control(nombre));
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // Where the labels put their text vertically (the lock frame centres it,
    // the menu writes from the top).
    Qt::Alignment verticalEtiquetas_ = Qt::AlignVCenter;

    // Children of each kind, named and placed at their design bounds.
    TEtiquetaSombra* crearEtiqueta(const QString& nombre, const QString& texto, QRect r,
                                   Qt::Alignment alineacion = Qt::AlignLeft);
    TImagen* crearImagen(const QString& nombre, QRect r, bool estirada, bool centrada);
    TQVBevel* crearBoton(const QString& nombre, QRect r);
    // Sends the named children to the back one after the other, so the last
    // one ends up behind all the others.
    void alFondo(std::initializer_list<QString> nombres);

private:
    friend class TMargenesSkin;
    void colocar();
    void pintarMargenes(QWidget& margenes);

    QSize diseno_;
    QSize contenido_;
    QMargins fuera_;
    QPointer<QWidget> margenes_;
};

}  // namespace qv
