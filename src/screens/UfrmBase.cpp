#include "screens/UfrmBase.h"

#include "entorno/UAplicacionBase.h"
#include "platform/Reloj.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
QScreen* pantallaPrincipal() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? app->primaryScreen() : nullptr;
}
}  // namespace

TfrmBase::TfrmBase(const EntornoVentanas& entorno, QWidget* parent) : QDialog(parent), entorno_(entorno) {
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(u"Form para heredar"_s);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    resize(696, 473);
    qApp->installEventFilter(this);
}

TfrmBase::~TfrmBase() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void TfrmBase::Inicializar() {
    if (inicializada_)
        return;
    inicializada_ = true;
    CargarImagenes();
}

void TfrmBase::AnadirSinInterceptar(QWidget* control) {
    if (control && !SinInterceptar(control))
        sinInterceptar_.append(control);
}

bool TfrmBase::SinInterceptar(const QWidget* control) const {
    // A control counts when it or one of its containers (up to this window)
    // is listed, so a composite control covers the widgets inside it.
    for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget())
        for (const auto& p : sinInterceptar_)
            if (p == w)
                return true;
    return false;
}

void TfrmBase::FijarBotonCancelar(QAbstractButton* boton) { botonCancelar_ = boton; }

bool TfrmBase::LiberarAlCerrar() const { return testAttribute(Qt::WA_DeleteOnClose); }
void TfrmBase::SetLiberarAlCerrar(bool valor) { setAttribute(Qt::WA_DeleteOnClose, valor); }

bool TfrmBase::SolicitarSalvapantallas() {
    emit OnActivateScreenSaver();
    return false;
}

bool TfrmBase::Minimizar() {
    if (minimizando_)
        return true;
    if (entorno_.base && !entorno_.base->PermitirMinimizar())
        return false;
    // Each window is marked while this minimise takes it down, so that its
    // own state change does not ask the base again for the same minimise.
    const auto minimizar = [](QWidget* w) {
        auto* v = qobject_cast<TfrmBase*>(w);
        if (v)
            v->minimizando_ = true;
        w->showMinimized();
        if (v)
            v->minimizando_ = false;
    };
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    minimizar(this);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->isMinimized())
            minimizar(w);
    return true;
}

void TfrmBase::Restaurar() {
    showNormal();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isMinimized())
            w->showNormal();
}

QRect TfrmBase::RectPantalla() const {
    if (entorno_.base)
        return entorno_.base->pantallaCompleta();
    if (QScreen* s = pantallaPrincipal())
        return QRect(QPoint(0, 0), s->geometry().size());
    return QRect(0, 0, 1024, 768);
}

QRect TfrmBase::RectTrabajo() const {
    if (entorno_.base)
        return entorno_.base->areaTrabajo();
    if (QScreen* s = pantallaPrincipal())
        return s->availableGeometry();
    return RectPantalla();
}

void TfrmBase::PrepararEncima() {
    setWindowFlag(Qt::WindowStaysOnTopHint);
    move(CentrarEnPantalla(size()));
}

QPoint TfrmBase::CentrarEnPantalla(QSize tamano) const {
    if (entorno_.base)
        return entorno_.base->CentrarVentana(tamano);
    const QRect r = RectPantalla();
    return {(r.width() - tamano.width()) / 2, (r.height() - tamano.height()) / 2};
}

QDateTime TfrmBase::Ahora() const {
    return entorno_.base ? entorno_.base->plataforma().reloj().ahora() : QDateTime::currentDateTime();
}

void TfrmBase::CursorEspera(bool espera) {
    // One application-wide cursor, set or cleared, never stacked: nested
    // sequences that set it twice clear it once.
    if (espera) {
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

void TfrmBase::reject() { done(2); }

void TfrmBase::setVisible(bool visible) {
    if (visible && !isVisible()) {
        Inicializar();
        // Placed at the desktop centre unless the window placed itself.
        if (!testAttribute(Qt::WA_Moved) && isWindow())
            move(CentrarEnPantalla(size()));
    }
    QDialog::setVisible(visible);
}

bool TfrmBase::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && objeto->isWidgetType() && static_cast<QWidget*>(objeto)->window() == this)
        return teclaPrevia(static_cast<QKeyEvent*>(evento));
    return QDialog::eventFilter(objeto, evento);
}

bool TfrmBase::teclaPrevia(QKeyEvent* tecla) {
    const int k = tecla->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    if (!enter && k != Qt::Key_Escape)
        return false;
    if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QWidget* foco = focusWidget() ? focusWidget() : this;
    if (SinInterceptar(foco))
        return false;
    if (teclaDialogo(k, foco))
        return true;
    if (enter)
        focusNextPrevChild(true);
    else if (closeOnEscape_)
        close();
    else
        focusNextPrevChild(false);
    return true;
}

// The buttons answer first, as dialog keys do: Enter presses the focused or
// the default push button, Escape the cancel button. A multi-line text
// control keeps both keys for itself.
bool TfrmBase::teclaDialogo(int tecla, QWidget* foco) {
    if (qobject_cast<QTextEdit*>(foco) || qobject_cast<QPlainTextEdit*>(foco))
        return false;
    QAbstractButton* boton = nullptr;
    if (tecla == Qt::Key_Escape) {
        boton = botonCancelar_;
    } else if (auto* p = qobject_cast<QPushButton*>(foco)) {
        boton = p;
    } else {
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->isDefault() && b->window() == this && b->isVisible()) {
                boton = b;
                break;
            }
    }
    if (!boton || !boton->isVisible() || !boton->isEnabled())
        return false;
    boton->click();
    return true;
}

void TfrmBase::keyPressEvent(QKeyEvent* evento) {
    // Escape that went on untouched does not reject the dialog: only
    // CloseOnEscape or a cancel button close a window from the keyboard.
    if (evento->key() == Qt::Key_Escape) {
        evento->ignore();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TfrmBase::changeEvent(QEvent* evento) {
    if (evento->type() == QEvent::WindowStateChange && !minimizando_) {
        const auto antes = static_cast<QWindowStateChangeEvent*>(evento)->oldState();
        if (isMinimized() && !(antes & Qt::WindowMinimized)) {
            // Minimised by the window manager: the base still decides.
            QTimer::singleShot(0, this, [this] {
                if (!Minimizar())
                    showNormal();
            });
        }
    }
    QDialog::changeEvent(evento);
}

void TfrmBase::closeEvent(QCloseEvent* evento) {
    if (isMinimized())
        Restaurar();
    QDialog::closeEvent(evento);
}

}  // namespace qv
