/*
 * Paints the label's text, shortened by TextoQueCabe to fit the contents rectangle, twice: first
 * offset by the shadow size in the shadow colour, then in the text colour on top. The same
 * shortened text decides the tooltip, which shows the full text only when the drawn text differs
 * from it. A left-button release inside the label raises clic.
 */
#include "skins/EtiquetaSombra.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace qv {

namespace {

QSize TamanoEnvuelto(const QFontMetrics& fm, int ancho, const QString& t) {
    // The 2^20 height leaves only the width to limit wrapping, so the size returned is the height
    // the wrapped text needs.
    return fm.boundingRect(QRect(0, 0, ancho, 1 << 20), Qt::TextWordWrap, t).size();
}

bool Cabe(QSize t, QSize caja) { return t.width() <= caja.width() && t.height() <= caja.height(); }

}  // namespace

QString TextoQueCabe(const QString& texto, const QFont& fuente, QSize caja, bool varias) {
    const QFontMetrics fm(fuente);
    // A negative box width is treated as zero.
    const int ancho = qMax(0, caja.width());
    // Without wrapping, each line is elided on its own and the height is never checked.
    if (!varias) {
        QStringList lineas = texto.split(u'\n');
        for (QString& l : lineas)
            if (fm.horizontalAdvance(l) > ancho)
                l = fm.elidedText(l, Qt::ElideRight, ancho);
        return lineas.join(u'\n');
    }
    // Text that already fits is returned unchanged.
    if (Cabe(TamanoEnvuelto(fm, ancho, texto), caja))
        return texto;
    // The lines the text would take if a word too long for one may be cut
    // anywhere; then the most of them that fit, the last one carrying the
    // rest of the text shortened.
    QTextLayout disposicion(texto, fuente);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(opcion);
    QList<int> inicios;
    disposicion.beginLayout();
    // Each line is laid out at the box width, and only its starting offset in the text is kept.
    for (QTextLine l = disposicion.createLine(); l.isValid(); l = disposicion.createLine()) {
        l.setLineWidth(ancho);
        inicios.append(l.textStart());
    }
    disposicion.endLayout();
    // This tries from all the lines down to two. For example, five laid-out lines in a box that
    // holds three: five and four fail, and at three the first two lines are kept and the rest of
    // the text is elided into the third.
    for (qsizetype n = inicios.size(); n >= 2; --n) {
        QStringList lineas;
        for (qsizetype i = 0; i + 1 < n; ++i)
            lineas.append(texto.mid(inicios[i], inicios[i + 1] - inicios[i]).trimmed());
        // simplified merges the remaining lines into one, with single spaces, before eliding.
        lineas.append(fm.elidedText(texto.mid(inicios[n - 1]).simplified(), Qt::ElideRight, ancho));
        const QString candidato = lineas.join(u'\n');
        if (Cabe(TamanoEnvuelto(fm, ancho, candidato), caja))
            return candidato;
    }
    // Not even two lines: one, whatever the height.
    return fm.elidedText(texto.simplified(), Qt::ElideRight, ancho);
}

TEtiquetaSombra::TEtiquetaSombra(QWidget* padre) : QLabel(padre) {
    // Nothing fills the background, so the parent shows through.
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TEtiquetaSombra::fijarColorSombra(const QColor& c) {
    colorSombra_ = c;
    update();
}

void TEtiquetaSombra::fijarTamanoSombra(int pixeles) {
    tamanoSombra_ = pixeles;
    update();
}

QString TEtiquetaSombra::textoMostrado() const {
    return TextoQueCabe(text(), font(), contentsRect().size(), wordWrap());
}

bool TEtiquetaSombra::event(QEvent* e) {
    // A shortened text shows whole where the skin gave no tooltip of its own.
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // The tooltip shows only when the text was shortened; otherwise any open tooltip is
        // hidden. The event is consumed in both cases.
        if (textoMostrado() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

void TEtiquetaSombra::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    int banderas = static_cast<int>(alignment());
    if (wordWrap())
        banderas |= Qt::TextWordWrap;
    const QRect r = contentsRect();
    const QString t = textoMostrado();
    if (tamanoSombra_ > 0) {
        p.setPen(colorSombra_);
        // The shadow is drawn first, offset down and right by its size, so the text covers it.
        p.drawText(r.translated(tamanoSombra_, tamanoSombra_), banderas, t);
    }
    // A disabled label draws in the Disabled group's text colour.
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(r, banderas, t);
}

void TEtiquetaSombra::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    // Only a left release inside the label counts, so dragging out before releasing cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clic();
}

}  // namespace qv
