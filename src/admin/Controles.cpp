/*
 * Helper functions for windows whose controls are placed at fixed coordinates: path checks, makers
 * for labels and edits of fixed height, and a pass that widens captions to fit their text.
 * AnchoSegunTexto measures each check box, radio button and label with anchoNecesario. It then
 * caps the width at the nearest control to the right on the same row, and when the text is still
 * cut it falls back to textoDe for a tooltip.
 */
#include "admin/Controles.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>

namespace qv {

bool existeArchivo(const QString& ruta) { return !ruta.isEmpty() && QFileInfo(ruta).isFile(); }

bool existeCarpeta(const QString& ruta) { return !ruta.isEmpty() && QFileInfo(ruta).isDir(); }

QLabel* etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho) {
    auto* l = new QLabel(texto, padre);
    l->setGeometry(x, y, ancho, 21);
    return l;
}

namespace {

// Word-wrapped labels, picture labels and multi-line labels return 0, so they never grow. Other
// labels need the text's advance plus the frame and margin on both sides plus 2 px. Other widgets
// use their size hint's width, which includes the indicator.
int anchoNecesario(const QWidget& w) {
    if (const auto* l = qobject_cast<const QLabel*>(&w)) {
        if (l->wordWrap() || !l->pixmap().isNull() || l->text().contains(u'\n'))
            return 0;
        return l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth() + 2 * l->margin() + 2;
    }
    return w.sizeHint().width();
}

QString textoDe(const QWidget& w) {
    if (const auto* l = qobject_cast<const QLabel*>(&w))
        return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(&w))
        return QString(b->text()).remove(u'&');
    return {};
}

}  // namespace

void AnchoSegunTexto(QWidget& ventana) {
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w) && !qobject_cast<QLabel*>(w))
            continue;
        QWidget* padre = w->parentWidget();
        const int necesario = anchoNecesario(*w);
        if (!padre || necesario <= w->width())
            continue;
        // The nearest sibling that starts to the right on the same row.
        const QRect g = w->geometry();
        // A page of a book is laid out only when shown: the book's width is its own.
        auto* libro = qobject_cast<QStackedWidget*>(padre->parentWidget());
        int limite = (libro ? libro->width() : padre->width()) - 4;
        for (QWidget* otro : padre->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRect o = otro->geometry();
            // A sibling limits the width only if it starts right of this widget and its vertical
            // span overlaps this widget's row. Each such sibling pulls the limit to 4 px before
            // its left edge.
            if (otro != w && !otro->isWindow() && o.left() > g.left() && o.top() < g.bottom() && o.bottom() > g.top())
                limite = qMin(limite, o.left() - 4);
        }
        // A widget never shrinks. Example: at x 10, 120 px wide and needing 150, with a sibling at
        // x 140, the limit is 136, so the width becomes max(120, min(150, 126)) = 126. It is still
        // short of 150, so the tooltip is set.
        w->resize(qMax(w->width(), qMin(necesario, limite - g.left())), w->height());
        if (w->width() < necesario && w->toolTip().isEmpty())
            w->setToolTip(textoDe(*w));
    }
}

QLineEdit* edicion(QWidget* padre, int x, int y, int ancho) {
    auto* e = new QLineEdit(padre);
    e->setGeometry(x, y, ancho, 22);
    return e;
}

}  // namespace qv
