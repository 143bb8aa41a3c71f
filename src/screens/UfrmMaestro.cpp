/*
 * Builds the base of the administration windows: a fixed 792 x 566 window with a status bar of
 * three label panels. The first panel shows today's date and the second shows the mode set by
 * SetModo. The panel widths start from the design values and grow to fit the date and the longest
 * mode name in the font in use. resizeEvent keeps the bar along the bottom edge.
 */
#include "screens/UfrmMaestro.h"

#include <QLabel>
#include <QStatusBar>

using namespace Qt::StringLiterals;

namespace qv {

TfrmMaestro::TfrmMaestro(const EntornoVentanas& entorno, QWidget* parent)
    : TfrmBase(entorno, parent), sbBarra(new QStatusBar(this)) {
    // A single border: a fixed size. Descendants set their own with setFixedSize.
    setFixedSize(792, 566);
    // A fixed-size window has nothing to resize, so the bar gets no size grip.
    sbBarra->setSizeGripEnabled(false);
    const int anchos[3] = {65, 65, 50};
    for (int i = 0; i < 3; ++i) {
        paneles_[i] = new QLabel(sbBarra);
        paneles_[i]->setFixedWidth(anchos[i]);
        paneles_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sbBarra->addWidget(paneles_[i]);
    }
    // Sets the mode panel text and the normal cursor before the widths are measured.
    SetModo(mNormal);
    paneles_[0]->setText(Ahora().date().toString(u"dd/MM/yyyy"_s));
    // The design's widths fit its 8-point font; a panel is never narrower
    // than its longest text in the font it has here ("13/12/2026",
    // "Insertando").
    const QFontMetrics fm(paneles_[0]->font());
    // Leaves room for the frame, the margins and 8 pixels of spacing. With a frame width of 1 and
    // a margin of 0 this is 10, so a date 72 pixels wide makes the first panel 82 pixels instead
    // of 65.
    const int margen = 2 * paneles_[0]->frameWidth() + 2 * paneles_[0]->margin() + 8;
    int modos = 0;
    // Every mode name, 0 to 3, is measured, so the panel never needs to grow when the mode
    // changes.
    for (int m = mEditando; m <= mNormal; ++m)
        modos = qMax(modos, fm.horizontalAdvance(TextoModo(m)));
    paneles_[0]->setFixedWidth(qMax(anchos[0], fm.horizontalAdvance(paneles_[0]->text()) + margen));
    paneles_[1]->setFixedWidth(qMax(anchos[1], modos + margen));
}

// Indices outside 0 to 2 give null.
QLabel* TfrmMaestro::Panel(int indice) const { return indice >= 0 && indice < 3 ? paneles_[indice] : nullptr; }

QString TfrmMaestro::TextoModo(int modo) {
    switch (modo) {
        case mEditando:
            return u"Editando"_s;
        case mInsertando:
            return u"Insertando"_s;
        case mCargando:
            return u"Cargando"_s;
        case mNormal:
            return u"Normal"_s;
        default:
            return QString();
    }
}

void TfrmMaestro::SetModo(int modo) {
    modo_ = modo;
    paneles_[1]->setText(TextoModo(modo));
    // Only the loading mode shows the wait cursor; every other mode clears it.
    CursorEspera(modo == mCargando);
}

void TfrmMaestro::resizeEvent(QResizeEvent* evento) {
    // The bar is placed by hand at its preferred height along the bottom, across the whole width.
    const int alto = sbBarra->sizeHint().height();
    sbBarra->setGeometry(0, height() - alto, width(), alto);
    TfrmBase::resizeEvent(evento);
}

}  // namespace qv
