/*
 * Inspects and edits the controls of one skin frame: a list of control names above a tree of the
 * chosen control's properties, each with its own editor widget. MostrarElementos fills the list
 * for a frame. A click on a name, or SeleccionarControl, makes a control current, and
 * MostrarPropiedades builds its tree. Valor reads a property off the live widget and
 * FijarPropiedad writes one back; geometry and pixel font sizes are converted with the factors d_
 * and m_ both ways. Every accepted write refreshes all the editors and emits cambiado.
 */
#include "editor/UfrmPropEditor.h"

#include "skins/AplicarSkin.h"
#include "skins/EtiquetaSombra.h"
#include "skins/UframeSkinBase.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

enum class Clase { Otro, Edicion, Etiqueta, Lista };

// Sorts a control into the group that decides its property list; the checks run in order, line
// edit first.
Clase claseDe(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w))
        return Clase::Edicion;
    if (qobject_cast<const TEtiquetaSombra*>(w))
        return Clase::Etiqueta;
    if (qobject_cast<const QAbstractItemView*>(w))
        return Clase::Lista;
    return Clase::Otro;
}

// Font properties shared by every group except Otro. The "Font." prefix is what MostrarPropiedades
// groups under a single Font node.
const QStringList kFuente = {u"Font.Color"_s, u"Font.Name"_s, u"Font.Size"_s, u"Font.Bold"_s, u"Font.Italic"_s};

// Every control has the four geometry properties. Edits and lists add the font and the background
// Color; shadow labels add the font and the shadow. Valor and FijarPropiedad check against this
// list, so a property outside it is neither read nor written.
QStringList propiedadesDe(const QWidget* w) {
    QStringList r = {u"Height"_s, u"Left"_s, u"Top"_s, u"Width"_s};
    switch (claseDe(w)) {
        case Clase::Edicion:
        case Clase::Lista:
            r << kFuente << u"Color"_s;
            break;
        case Clase::Etiqueta:
            r << kFuente << u"ShadowColor"_s << u"ShadowSize"_s;
            break;
        case Clase::Otro:
            break;
    }
    return r;
}

// The text colour of the control's font: labels paint with WindowText.
QPalette::ColorRole rolTexto(const QWidget* w) {
    return claseDe(w) == Clase::Etiqueta ? QPalette::WindowText : QPalette::Text;
}

// Sets the colour in the active and inactive groups only; the disabled group keeps its own.
void fijarColor(QWidget& w, QPalette::ColorRole rol, const QColor& c) {
    QPalette p = w.palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive})
        p.setColor(grupo, rol, c);
    w.setPalette(p);
}

// Computes a*m/d in floating point, rounded to nearest: mulDiv(10, 3, 4) is 7.5, which rounds to
// 8.
int mulDiv(int a, int m, int d) { return qRound(double(a) * m / d); }

// A rectangle scaled edge by edge, as the frames are scaled to the screen,
// so that scaling there and back gives the same rectangle.
QRect escalar(const QRect& r, int m, int d) {
    // The right and bottom edges are scaled, not the size. With m 3, d 2, left 1 and width 1, x is
    // round(1.5) = 2 and the right edge is round(3) = 3, so the width is 1; scaling the width
    // alone would give 2.
    const int x = mulDiv(r.left(), m, d), y = mulDiv(r.top(), m, d);
    return QRect(x, y, mulDiv(r.left() + r.width(), m, d) - x, mulDiv(r.top() + r.height(), m, d) - y);
}

struct Rango {
    int min;
    int max;
};

// These limits are both offered by the spin boxes and enforced by FijarPropiedad. The final
// fallback is reached only for ShadowSize, because rangoDe is called just for integer properties.
Rango rangoDe(const QString& p) {
    if (p == u"Left"_s || p == u"Top"_s)
        return {-4096, 4096};
    if (p == u"Height"_s || p == u"Width"_s)
        return {0, 4096};
    if (p == u"Font.Size"_s)
        return {1, 200};
    return {0, 50};  // ShadowSize
}

// The property kind decides both the editor widget in anadirItem and the branch in FijarPropiedad.
// Font.Name is the only property in none of the three kinds.
bool esEntero(const QString& p) {
    return p == u"Height"_s || p == u"Left"_s || p == u"Top"_s || p == u"Width"_s || p == u"Font.Size"_s ||
           p == u"ShadowSize"_s;
}
bool esColor(const QString& p) { return p == u"Font.Color"_s || p == u"Color"_s || p == u"ShadowColor"_s; }
bool esBooleano(const QString& p) { return p == u"Font.Bold"_s || p == u"Font.Italic"_s; }

QString textoColor(const QColor& c) { return c.name().toUpper(); }

// Fills the button with the colour itself, with black text over light colours (lightness above
// 128) and white text over dark ones.
void pintarBotonColor(QPushButton* b, const QColor& c) {
    b->setText(textoColor(c));
    const QString texto = c.lightness() > 128 ? u"black"_s : u"white"_s;
    b->setStyleSheet(
        u"QPushButton { background: %1; color: %2; text-align: left; padding-left: 4px; }"_s.arg(c.name(), texto));
}

}  // namespace

TfrmPropEditor::TfrmPropEditor(const EntornoVentanas& entorno, QWidget* parent) : TfrmBase(entorno, parent) {
    setObjectName(u"frmPropEditor"_s);
    setWindowTitle(u"Propiedades"_s);
    // A tool window above the screen it edits; it is the screen's own
    // window, so the screen's modal loop leaves it usable.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetLiberarAlCerrar(false);
    resize(260, 520);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    auto* separador = new QSplitter(Qt::Vertical, this);
    tvwElementos = new QTreeWidget(separador);
    tvwElementos->setObjectName(u"tvwElementos"_s);
    tvwElementos->setHeaderHidden(true);
    tvwElementos->setRootIsDecorated(false);
    tvwElementos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Insp = new QTreeWidget(separador);
    Insp->setObjectName(u"Insp"_s);
    Insp->setColumnCount(2);
    Insp->setHeaderLabels({u"Propiedad"_s, u"Valor"_s});
    Insp->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Insp->setEditTriggers(QAbstractItemView::NoEditTriggers);
    separador->setSizes({200, 320});
    capa->addWidget(separador);
    // Only a click selects a control; moving through the list with the keyboard does not show
    // properties.
    connect(tvwElementos, &QTreeWidget::itemClicked, this, [this] { tvwElementosClick(); });
}

// Replaces the list with the given names, sorted; frame_->control resolves a name when it is
// clicked. The property tree is left as it was.
void TfrmPropEditor::MostrarElementos(TframeSkinBase* frame, const QStringList& nombres) {
    frame_ = frame;
    nombres_ = nombres;
    tvwElementos->clear();
    for (const QString& n : nombres_)
        new QTreeWidgetItem(tvwElementos, {n});
    tvwElementos->sortItems(0, Qt::AscendingOrder);
    show();
    raise();
}

// Does nothing when the frame resolves the name to no control. Otherwise the control's properties
// are shown and seleccionado is emitted with it.
void TfrmPropEditor::tvwElementosClick() {
    QTreeWidgetItem* item = tvwElementos->currentItem();
    if (!item || !frame_)
        return;
    if (QWidget* w = frame_->control(item->text(0))) {
        MostrarPropiedades(w);
        emit seleccionado(w);
    }
}

// The list's signals are blocked while its selection is set from code, and seleccionado is not
// emitted here, unlike on a click. Every item with the control's name is selected. A control whose
// name is not listed still gets its properties shown.
void TfrmPropEditor::SeleccionarControl(QWidget* control) {
    if (!control)
        return;
    const QSignalBlocker bloqueo(tvwElementos);
    tvwElementos->clearSelection();
    for (int i = 0; i < tvwElementos->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvwElementos->topLevelItem(i);
        if (item->text(0) == control->objectName()) {
            item->setSelected(true);
            tvwElementos->setCurrentItem(item);
        }
    }
    MostrarPropiedades(control);
}

// Each row keeps its property name in column 1's user data, which refrescarValores uses to look up
// the value. Spin boxes without keyboard tracking do not write on each digit typed.
QTreeWidgetItem* TfrmPropEditor::anadirItem(QTreeWidgetItem* padre, const QString& nombre, const QString& propiedad) {
    auto* item = new QTreeWidgetItem(padre, {nombre});
    item->setData(1, Qt::UserRole, propiedad);
    QWidget* editor = nullptr;
    if (esEntero(propiedad)) {
        auto* s = new QSpinBox;
        const Rango r = rangoDe(propiedad);
        s->setRange(r.min, r.max);
        s->setKeyboardTracking(false);
        connect(s, &QSpinBox::valueChanged, this, [this, propiedad](int v) { FijarPropiedad(propiedad, v); });
        editor = s;
    } else if (esBooleano(propiedad)) {
        auto* c = new QCheckBox;
        connect(c, &QCheckBox::toggled, this, [this, propiedad](bool v) { FijarPropiedad(propiedad, v); });
        editor = c;
    } else if (esColor(propiedad)) {
        auto* b = new QPushButton;
        // The colour dialog opens on the current value; a cancelled dialog gives an invalid colour
        // and changes nothing.
        connect(b, &QPushButton::clicked, this, [this, propiedad] {
            const QColor elegido = QColorDialog::getColor(Valor(propiedad).value<QColor>(), this, propiedad);
            if (elegido.isValid())
                FijarPropiedad(propiedad, elegido);
        });
        editor = b;
    } else {
        auto* e = new QLineEdit;
        // A name FijarPropiedad refuses (blank after trimming, or no current control) has the box
        // put back to the current value.
        connect(e, &QLineEdit::editingFinished, this, [this, e, propiedad] {
            if (!FijarPropiedad(propiedad, e->text()))
                refrescarValores();
        });
        editor = e;
    }
    editor->setObjectName(propiedad);
    // The tree takes the editor widget over, so clearing the tree deletes it.
    Insp->setItemWidget(item, 1, editor);
    return item;
}

// Rebuilds the tree from scratch. A null control leaves it empty and clears control_, so Valor and
// FijarPropiedad then fail. Font properties go under one Font node, created at the first of them
// and listed by short name, e.g. "Size" for Font.Size.
void TfrmPropEditor::MostrarPropiedades(QWidget* control) {
    Insp->clear();
    control_ = control;
    if (!control)
        return;
    auto* categoria = new QTreeWidgetItem(Insp, {control->objectName()});
    QTreeWidgetItem* fuente = nullptr;
    for (const QString& p : propiedadesDe(control)) {
        if (p.startsWith(u"Font."_s)) {
            if (!fuente)
                fuente = new QTreeWidgetItem(categoria, {u"Font"_s});
            anadirItem(fuente, p.mid(5), p);
        } else {
            anadirItem(categoria, p, p);
        }
    }
    Insp->expandAll();
    refrescarValores();
}

// Rows without a property name, the control and Font headings, are skipped. Each editor's signals
// are blocked while its value is set, so showing a value never writes it back through
// FijarPropiedad.
void TfrmPropEditor::refrescarValores() {
    for (QTreeWidgetItemIterator it(Insp); *it; ++it) {
        const QString p = (*it)->data(1, Qt::UserRole).toString();
        QWidget* editor = Insp->itemWidget(*it, 1);
        if (p.isEmpty() || !editor)
            continue;
        const QSignalBlocker bloqueo(editor);
        const QVariant v = Valor(p);
        if (auto* s = qobject_cast<QSpinBox*>(editor))
            s->setValue(v.toInt());
        else if (auto* c = qobject_cast<QCheckBox*>(editor))
            c->setChecked(v.toBool());
        else if (auto* b = qobject_cast<QPushButton*>(editor))
            pintarBotonColor(b, v.value<QColor>());
        else if (auto* e = qobject_cast<QLineEdit*>(editor))
            e->setText(v.toString());
    }
}

QStringList TfrmPropEditor::Propiedades() const { return control_ ? propiedadesDe(control_) : QStringList(); }

// Gives an invalid QVariant for a property outside the control's list. Geometry is read scaled by
// d_ over m_. A pixel font size is scaled the same way and then turned into points; a font set in
// points is returned rounded.
QVariant TfrmPropEditor::Valor(const QString& p) const {
    const QWidget* w = control_;
    if (!w || !propiedadesDe(w).contains(p))
        return {};
    const QRect g = escalar(w->geometry(), d_, m_);
    if (p == u"Height"_s)
        return g.height();
    if (p == u"Left"_s)
        return g.left();
    if (p == u"Top"_s)
        return g.top();
    if (p == u"Width"_s)
        return g.width();
    if (p == u"Font.Color"_s)
        return w->palette().color(QPalette::Active, rolTexto(w));
    if (p == u"Font.Name"_s)
        return w->font().family();
    if (p == u"Font.Size"_s) {
        const QFont f = w->font();
        return f.pixelSize() > 0 ? PixelesAPuntos(mulDiv(f.pixelSize(), d_, m_)) : qRound(f.pointSizeF());
    }
    if (p == u"Font.Bold"_s)
        return w->font().bold();
    if (p == u"Font.Italic"_s)
        return w->font().italic();
    if (p == u"Color"_s)
        return w->palette().color(QPalette::Active, QPalette::Base);
    // Only shadow labels list the shadow properties, so at this point w is a TEtiquetaSombra.
    auto* l = qobject_cast<const TEtiquetaSombra*>(w);
    if (p == u"ShadowColor"_s)
        return l->colorSombra();
    return l->tamanoSombra();  // ShadowSize
}

// An integer that does not convert or falls outside its range is refused without touching the
// control. Geometry is changed in the read units and scaled back edge by edge, so Left or Top
// moves the control without resizing it.
bool TfrmPropEditor::FijarPropiedad(const QString& p, const QVariant& valor) {
    QWidget* w = control_;
    if (!w || !propiedadesDe(w).contains(p))
        return false;
    if (esEntero(p)) {
        bool ok = false;
        const int v = valor.toInt(&ok);
        const Rango r = rangoDe(p);
        if (!ok || v < r.min || v > r.max)
            return false;
        QRect g = escalar(w->geometry(), d_, m_);
        if (p == u"Height"_s)
            g.setHeight(v);
        else if (p == u"Left"_s)
            g.moveLeft(v);
        else if (p == u"Top"_s)
            g.moveTop(v);
        else if (p == u"Width"_s)
            g.setWidth(v);
        if (p == u"Font.Size"_s) {
            QFont f = w->font();
            // Points become pixels at the frame's scale, and never fewer than 1 pixel.
            f.setPixelSize(std::max(1, mulDiv(PuntosAPixeles(v), m_, d_)));
            w->setFont(f);
        } else if (p == u"ShadowSize"_s) {
            static_cast<TEtiquetaSombra*>(w)->fijarTamanoSombra(v);
        } else {
            w->setGeometry(escalar(g, m_, d_));
        }
    } else if (esColor(p)) {
        const QColor c = valor.value<QColor>();
        if (!c.isValid())
            return false;
        if (p == u"Font.Color"_s)
            fijarColor(*w, rolTexto(w), c);
        else if (p == u"Color"_s)
            fijarColor(*w, QPalette::Base, c);
        else
            static_cast<TEtiquetaSombra*>(w)->fijarColorSombra(c);
    } else if (esBooleano(p)) {
        QFont f = w->font();
        if (p == u"Font.Bold"_s)
            f.setBold(valor.toBool());
        else
            f.setItalic(valor.toBool());
        w->setFont(f);
    } else {  // Font.Name
        const QString nombre = valor.toString().trimmed();
        if (nombre.isEmpty())
            return false;
        QFont f = w->font();
        f.setFamilies({nombre});
        w->setFont(f);
    }
    // After every accepted change the control repaints, all editors show the current values, and
    // cambiado is emitted.
    w->update();
    refrescarValores();
    emit cambiado();
    return true;
}

void TfrmPropEditor::moveEvent(QMoveEvent* evento) {
    TfrmBase::moveEvent(evento);
    // Snaps to the edges of the work area when dropped near them.
    constexpr int kIman = 12;
    // Snaps within 12 pixels of the work area's edges, left before right and top before bottom; a
    // hidden window does not snap. The snapping move raises another moveEvent, and ajustando_
    // keeps that one from snapping again. With the area's right edge at 1919 and a 260-wide frame
    // ending at 1910, the gap is 9, so the window moves to x 1660.
    if (ajustando_ || !isVisible())
        return;
    const QRect area = RectTrabajo();
    const QRect g = frameGeometry();
    QPoint p = g.topLeft();
    if (qAbs(g.left() - area.left()) < kIman)
        p.setX(area.left());
    else if (qAbs(area.right() - g.right()) < kIman)
        p.setX(area.right() - g.width() + 1);
    if (qAbs(g.top() - area.top()) < kIman)
        p.setY(area.top());
    else if (qAbs(area.bottom() - g.bottom()) < kIman)
        p.setY(area.bottom() - g.height() + 1);
    if (p != g.topLeft()) {
        ajustando_ = true;
        move(p);
        ajustando_ = false;
    }
}

}  // namespace qv
