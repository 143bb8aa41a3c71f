#pragma once
// The captions a window cuts short: check boxes, radio buttons and one-line
// labels whose text needs more width than they have (by the font's metrics),
// and rows of a tree whose text needs more room than the row gives. For
// window programs only (QtWidgets).
#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QTreeWidget>

namespace qv::prueba {

inline QStringList TextosCortados(const QWidget& ventana) {
    QStringList r;
    auto cortado = [&r](const QWidget& w, const QString& texto, int necesario, int tiene) {
        if (necesario > tiene)
            r << QStringLiteral("%1 \"%2\": %3 > %4").arg(w.objectName(), texto).arg(necesario).arg(tiene);
    };
    for (const QWidget* w : ventana.findChildren<QWidget*>()) {
        if (!w->toolTip().isEmpty())
            continue;  // what has no room keeps its text as a tooltip
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            const auto* b = static_cast<const QAbstractButton*>(w);
            cortado(*w, b->text(), b->sizeHint().width(), b->width());
        } else if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || l->text().contains(u'\n') || l->textFormat() == Qt::RichText)
                continue;
            cortado(*w, l->text(), l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width());
        } else if (const auto* t = qobject_cast<const QTreeWidget*>(w)) {
            for (int i = 0; i < t->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* f = t->topLevelItem(i);
                for (int c = 0; c < t->columnCount(); ++c) {
                    const int ancho = t->header()->sectionSize(c) - 8;
                    const QFontMetrics fm(t->font());
                    if (!t->wordWrap() || c == 0)
                        cortado(*w, f->text(c), fm.horizontalAdvance(f->text(c)), ancho);
                    const int alto =
                        fm.boundingRect(QRect(0, 0, ancho, 10000), Qt::TextWordWrap, f->text(c)).height();
                    cortado(*w, f->text(c), alto, t->visualItemRect(f).height());
                }
            }
        }
    }
    return r;
}

}  // namespace qv::prueba
