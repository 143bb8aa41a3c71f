#pragma once
// The base of the skinned frames: a widget that fills its parent and whose
// direct children are named after the objects of skin.ini. After a skin is
// applied, Ordenar arranges the stacking order, fills the contact line and
// links each skin button to what it animates.
#include <QImage>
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

    // Demonstration contents for the skin editor.
    virtual void CargarDemo(const QImage& imagen = QImage()) = 0;
    // The fix-up that applying a skin runs last.
    virtual void Ordenar() = 0;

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
};

}  // namespace qv
