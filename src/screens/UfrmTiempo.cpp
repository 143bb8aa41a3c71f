/*
 * Builds the floating time window: an icon, two bold lines that each join a caption and a value, a
 * clock line, and a transparent cover widget over all of them. Each setter stores one string and
 * calls actualizar, which rebuilds both lines, widens the window to fit the longer one and
 * stretches the cover back over the whole window. The cover is the drag handle through
 * ConectarArrastre, and a double click on it closes the window in eventFilter. OnShowTime feeds
 * the clock line.
 */
#include "screens/UfrmTiempo.h"

#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "platform/Ventanas.h"
#include "screens/UdmIconos.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

TfrmTiempo::TfrmTiempo(const EntornoVentanas& entorno, QWidget* parent)
    : TfrmFlotante(entorno, parent), tiempoTexto_(u"Tiempo usado: "_s), bonoTexto_(u"Bono restante: "_s) {
    setWindowTitle(u"Tiempo"_s);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::Tool, true);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    // Closing only hides it: the session screen keeps it until the session ends.
    SetLiberarAlCerrar(false);
    resize(307, 80);
    setStyleSheet(u"qv--TfrmTiempo{background:#f4f6fb;}"_s);

    imgTiempo = new QLabel(this);
    imgTiempo->setGeometry(12, 16, 48, 48);
    QFont negrita = font();
    negrita.setBold(true);
    auto etiqueta = [&](int y) {
        auto* l = new QLabel(this);
        l->setFont(negrita);
        l->move(72, y);
        return l;
    };
    lblTiempo = etiqueta(12);
    lblBono = etiqueta(32);
    lblHoraSys = etiqueta(52);
    lblTransparente = new QWidget(this);
    lblTransparente->setAttribute(Qt::WA_TranslucentBackground);
    // This only fits the window's size at this point; actualizar refits the cover every time it
    // changes the width.
    lblTransparente->setGeometry(rect());
    lblTransparente->installEventFilter(this);
    ConectarArrastre(lblTransparente);
    connect(this, &TfrmFlotante::OnShowTime, lblHoraSys, [this](const QString& hora) {
        lblHoraSys->setText(hora);
        lblHoraSys->adjustSize();
    });
    SetShowTimeActive(true);

    SostenerEncima();
    // The values are still empty here, so the lines show only their captions, and the window takes
    // its first width from them.
    actualizar();
}

void TfrmTiempo::CargarImagenes() {
    QPixmap p;
    if (Iconos() && Iconos()->GetBitmap(306, p))
        imgTiempo->setPixmap(p);
}

// The comma puts the assignment and the refresh in one statement, so every setter redraws at once.
void TfrmTiempo::SetBono(const QString& texto) { bono_ = texto, actualizar(); }
void TfrmTiempo::SetBonoTexto(const QString& texto) { bonoTexto_ = texto, actualizar(); }
void TfrmTiempo::SetTiempo(const QString& texto) { tiempo_ = texto, actualizar(); }
void TfrmTiempo::SetTiempoTexto(const QString& texto) { tiempoTexto_ = texto, actualizar(); }

void TfrmTiempo::actualizar() {
    lblTiempo->setText(tiempoTexto_ + u' ' + tiempo_);
    lblBono->setText(bonoTexto_ + u' ' + bono_);
    lblTiempo->adjustSize();
    lblBono->adjustSize();
    // The window width is the wider label plus its left offset and a 20-pixel margin. For example,
    // labels 180 and 150 wide at x = 72 give 180 + 72 + 20 = 272. The height stays as it is.
    resize(qMax(lblTiempo->width(), lblBono->width()) + lblTiempo->x() + 20, height());
    lblTransparente->setGeometry(rect());
    // This keeps the cover above the labels, so drags and double clicks reach it and not the text.
    lblTransparente->raise();
}

bool TfrmTiempo::eventFilter(QObject* objeto, QEvent* evento) {
    // Only a double click on the cover is consumed. Every other event goes to TfrmFlotante's
    // filter.
    if (objeto == lblTransparente && evento->type() == QEvent::MouseButtonDblClick) {
        close();
        return true;
    }
    return TfrmFlotante::eventFilter(objeto, evento);
}

}  // namespace qv
