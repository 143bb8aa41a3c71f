#pragma once
// The property window of a screen being edited: the names of the frame's
// controls in a tree, and below it an inspector of the selected control.
// Every control shows Height, Left, Top and Width; an edit box adds Font and
// Color, a label with shadow Font, ShadowColor and ShadowSize, a list Font
// and Color. Font opens into Color, Name, Size (points), Bold and Italic.
// A change acts on the live control at once.
#include "screens/UfrmBase.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>

class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

class TframeSkinBase;

class TfrmPropEditor : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmPropEditor(const EntornoVentanas& entorno, QWidget* parent = nullptr);

    // Keeps the frame, lists the names (sorted) and shows the window.
    void MostrarElementos(TframeSkinBase* frame, const QStringList& nombres);
    // Selects the nodes named as the control and inspects it.
    void SeleccionarControl(QWidget* control);
    void MostrarPropiedades(QWidget* control);

    // The inspected control, or null.
    QWidget* control() const { return control_; }
    // The properties shown for the inspected control, in order; Font's
    // parts as "Font.Color", "Font.Name", "Font.Size", "Font.Bold",
    // "Font.Italic".
    QStringList Propiedades() const;
    // Positions, sizes and font sizes are shown and set in the skin's own
    // units (a 1024x768 screen), whatever the screen the frame was scaled
    // to by m / d: what the inspector shows is what is saved.
    void fijarEscala(int m, int d) {
        m_ = m > 0 ? m : 1;
        d_ = d > 0 ? d : 1;
    }
    QVariant Valor(const QString& propiedad) const;
    // What the inspector's editors call: false when the control has no
    // such property or the value is out of its range (nothing changes then).
    bool FijarPropiedad(const QString& propiedad, const QVariant& valor);

    QTreeWidget* tvwElementos;
    QTreeWidget* Insp;

signals:
    // A property of a control changed.
    void cambiado();
    // A node of the tree was chosen.
    void seleccionado(QWidget* control);

protected:
    void moveEvent(QMoveEvent* evento) override;

private:
    void tvwElementosClick();
    QTreeWidgetItem* anadirItem(QTreeWidgetItem* padre, const QString& nombre, const QString& propiedad);
    void refrescarValores();

    QPointer<TframeSkinBase> frame_;
    QPointer<QWidget> control_;
    QStringList nombres_;
    bool ajustando_ = false;
    int m_ = 1;
    int d_ = 1;
};

}  // namespace qv
