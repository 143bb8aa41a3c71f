/*
 * Builds the administrator's message window: a fixed-size frame with a read-only text field in
 * tooltip colours, centred on the primary screen. The constructor turns on both the 200 ms
 * attention timer and the stay-on-top flag. The first showEvent asks the platform's window service
 * to keep the window topmost, and each timer tick asks it for attention while the window is
 * visible. Escape closes the window whether the text field or the frame has focus.
 */
#include "popup/Mensaje.h"

#include "platform/Ventanas.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace qv {

Mensaje::Mensaje(const QString& texto, Ventanas* ventanas, QWidget* padre)
    : QWidget(padre, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint),
      ventanas_(ventanas) {
    setObjectName(u"Mensaje"_s);
    setWindowTitle(u"Mensaje del Administrador"_s);
    setWindowIcon(QIcon(u":/popup/dozazazezu.xpm"_s));
    setFixedSize(332, 213);
    txt_ = new QPlainTextEdit(this);
    txt_->setObjectName(u"txt_Mensaje"_s);
    txt_->setGeometry(10, 6, 313, 199);
    txt_->setReadOnly(true);
    QPalette paleta = txt_->palette();
    paleta.setColor(QPalette::Base, paleta.color(QPalette::ToolTipBase));
    paleta.setColor(QPalette::Text, paleta.color(QPalette::ToolTipText));
    txt_->setPalette(paleta);
    QFont letra(u"MS Sans Serif"_s);
    letra.setPointSizeF(9.75);
    letra.setBold(true);
    txt_->setFont(letra);
    txt_->installEventFilter(this);
    tmrFlashWindow_.setInterval(200);
    connect(&tmrFlashWindow_, &QTimer::timeout, this, &Mensaje::Parpadear);
    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->geometry().center() - rect().center());

    // Load: the text, then both switches, each toggled once.
    txt_->setPlainText(texto);
    // Both flags start false, so each toggle turns its switch on: the timer starts, and the
    // stay-on-top hint is set before the window is first shown.
    AlternarParpadeo();
    AlternarEncima();
}

void Mensaje::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Only the first show reaches the platform call; later shows, such as restoring from
    // minimised, run only the base handler.
    if (cargado_)
        return;
    cargado_ = true;
    // The flag asks the window manager; the platform makes sure.
    if (ventanas_ && encima_)
        ventanas_->fijarSiempreEncima(winId(), true);
}

void Mensaje::AlternarParpadeo() {
    if (parpadeo_)
        tmrFlashWindow_.stop();
    else
        tmrFlashWindow_.start();
    // The state is read back from the timer rather than flipped, so it follows whether ticks are
    // really coming.
    parpadeo_ = tmrFlashWindow_.isActive();
}

void Mensaje::AlternarEncima() {
    encima_ = !encima_;
    setWindowFlag(Qt::WindowStaysOnTopHint, encima_);
    // Before the first show there is no window to pin, so only the flag is set; showEvent makes
    // the platform call then.
    if (ventanas_ && isVisible())
        ventanas_->fijarSiempreEncima(winId(), encima_);
}

void Mensaje::Parpadear() {
    // On X11 the hint stays until the window is activated; asking again only
    // brings it back after that, which is the alternating highlight we want.
    if (ventanas_ && isVisible())
        ventanas_->pedirAtencion(winId());
}

bool Mensaje::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == txt_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(objeto, e);
}

void Mensaje::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Mensaje::Mostrar(ModoMostrar modo) {
    if (modo == ModoMostrar::Minimizado)
        showMinimized();
    else
        show();
}

QString MensajeDeArgumentos(int argc, const char* const* argv) {
    QStringList partes;
    for (int i = 1; i < argc; ++i)
        partes << QString::fromLocal8Bit(argv[i]);
    // Argument 0 is the program's name and is skipped, so with no further arguments the message is
    // empty; prog hola mundo gives "hola mundo".
    return partes.join(u' ');
}

}  // namespace qv
