/*
 * Builds the wait window and the service that drives it. EsperaVentanas keeps at most one
 * TfrmEspera and one TfrmSplash through QPointer, so a window destroyed elsewhere reads as null.
 * Nested Mostrar calls reuse both windows and raise counters, and each Cerrar lowers them, closing
 * the window on the last one. The progress methods change the window only while one is open, but
 * they always pump events, so it repaints during long work on the user-interface thread.
 * TfrmEspera refuses to close until cerrarPropia sets its flag, so neither Escape, a result nor a
 * user close ends it.
 */
#include "screens/UfrmEspera.h"

#include "screens/UfrmSplash.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// Maps the request kind to the title line; any kind outside 0 to 3 gives an empty title, which
// leaves the title label blank.
QString tituloPorTipo(int tipo) {
    switch (tipo) {
        case 0:
            return u"Inicio"_s + u' ' + u"Sesión"_s;
        case 1:
            return u"Cerrando"_s + u' ' + u"Sesión"_s;
        case 2:
            return u"Bloqueando"_s + u' ' + u"Equipo"_s;
        case 3:
            return u"Desbloqueando"_s + u' ' + u"Equipo"_s;
        default:
            return QString();
    }
}
}  // namespace

TfrmEspera::TfrmEspera(const EntornoVentanas& entorno, QWidget* parent)
    : TfrmFlotante(entorno, parent),
      lblTitulo(new QLabel(this)),
      lblTexto(new QLabel(this)),
      pgbBarra(new QProgressBar(this)) {
    setWindowTitle(u"Espere unos instantes"_s);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    resize(546, 81);

    QFont negrita = font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    QPalette p = lblTitulo->palette();
    p.setColor(QPalette::WindowText, ColorTitulo());
    lblTitulo->setPalette(p);
    lblTitulo->setGeometry(16, 8, 514, 18);
    lblTexto->setFont(negrita);
    lblTexto->setGeometry(16, 30, 514, 18);
    pgbBarra->setGeometry(16, 54, 514, 16);
    pgbBarra->setRange(0, 100);
    pgbBarra->setValue(0);
    pgbBarra->setTextVisible(false);

    // Centres the window using the size set above, so it must come after resize.
    move(CentrarEnPantalla(size()));
}

int TfrmEspera::Max() const { return pgbBarra->maximum(); }
void TfrmEspera::SetMax(int valor) { pgbBarra->setMaximum(valor); }
QString TfrmEspera::Texto() const { return lblTexto->text(); }
void TfrmEspera::SetTexto(const QString& texto) { lblTexto->setText(texto); }

void TfrmEspera::SetTitulo(const QString& titulo) {
    lblTitulo->setText(titulo);
    Bombear();
}

void TfrmEspera::StepIt() {
    const int min = pgbBarra->minimum();
    const int max = pgbBarra->maximum();
    // An empty or inverted range would make the modulo below divide by zero, so the step is
    // skipped instead.
    if (max <= min)
        return;
    int v = pgbBarra->value() + step_;
    // The bar wraps instead of clamping: with range 0 to 100, value 95 and step 10, v is 105 and
    // becomes 105 % 100 + 0 = 5, so the bar keeps moving when there are more steps than Max.
    if (v > max)
        v = (v - min) % (max - min) + min;
    pgbBarra->setValue(v);
}

// This is the only way to end the window: the flag lets closeEvent and done pass through to the
// base.
void TfrmEspera::cerrarPropia() {
    puedeCerrar_ = true;
    close();
}

void TfrmEspera::closeEvent(QCloseEvent* evento) {
    if (!puedeCerrar_) {
        evento->ignore();
        return;
    }
    TfrmFlotante::closeEvent(evento);
}

void TfrmEspera::done(int resultado) {
    // Neither Escape nor a result ends the window; only Cerrar does.
    if (puedeCerrar_)
        TfrmFlotante::done(resultado);
}

void TfrmEspera::Bombear() { QCoreApplication::processEvents(); }

// --- the core's service ---

EsperaVentanas::~EsperaVentanas() {
    // The QPointers read null for windows already destroyed, so only windows still alive are
    // deleted.
    delete actual_.data();
    delete splash_.data();
}

TfrmSplash* EsperaVentanas::Splash() const { return splash_; }

void EsperaVentanas::cerrarSplash() {
    if (splash_)
        splash_->close();
    // Forgets the splash, so the next Mostrar with a splash creates a new one instead of reusing
    // this one.
    splash_ = nullptr;
}

void EsperaVentanas::Mostrar(int tipo, int pasos, bool conSplash, int paso) {
    TfrmBase::CursorEspera(true);
    // Records whether this request used the splash; Cerrar lowers the splash count only when the
    // latest Mostrar did.
    splashUltima_ = conSplash;
    if (conSplash) {
        ++cuentaSplash_;
        if (!splash_)
            splash_ = TfrmBase::Crear<TfrmSplash>(entorno_);
        splash_->show();
        // repaint paints at once, before the long work starts and blocks the event loop.
        splash_->repaint();
    }
    ++cuentaEspera_;
    if (!actual_)
        actual_ = TfrmBase::Crear<TfrmEspera>(entorno_);
    TfrmEspera* v = actual_;
    // Drops any base text that AnadirTexto kept from an earlier request.
    v->textoBase_.clear();
    v->SetTitulo(tituloPorTipo(tipo));
    if (!actual_)
        return;  // closed by a request handled while pumping
    v->SetTexto(u"Espere unos instantes..."_s);
    v->SetMax(pasos);
    v->SetStep(paso);
    // Every request starts the bar at its minimum, including one that reuses an open window.
    v->pgbBarra->setValue(v->pgbBarra->minimum());
    v->show();
    v->raise();
    v->repaint();
}

void EsperaVentanas::Avanzar(const QString& texto) {
    if (TfrmEspera* v = actual_) {
        v->StepIt();
        if (!texto.isEmpty()) {
            v->SetTexto(texto);
            v->textoBase_.clear();
        }
    }
    TfrmEspera::Bombear();
}

void EsperaVentanas::CambiarTexto(const QString& texto) {
    if (TfrmEspera* v = actual_) {
        if (!texto.isEmpty()) {
            v->SetTexto(texto);
            v->textoBase_.clear();
        }
    }
    TfrmEspera::Bombear();
}

void EsperaVentanas::AnadirTexto(const QString& sufijo) {
    if (sufijo.isEmpty())
        return;
    if (TfrmEspera* v = actual_) {
        // The first suffix freezes the current text as the base, so suffixes replace each other
        // instead of piling up: with base "Copiando", adding "." and then ".." shows "Copiando.."
        // and not "Copiando...".
        if (v->textoBase_.isEmpty())
            v->textoBase_ = v->Texto();
        v->SetTexto(v->textoBase_ + sufijo);
    }
    TfrmEspera::Bombear();
}

void EsperaVentanas::AvanzarDetalle(const QString& accion, const QString& objeto) {
    if (TfrmEspera* v = actual_) {
        v->StepIt();
        v->SetTexto(u"%1 [%2]"_s.arg(accion, objeto));
    }
    TfrmEspera::Bombear();
}

void EsperaVentanas::AsignarFondoSplash(const QImage& imagen) {
    if (splash_)
        splash_->AsignarFondo(imagen);
}

void EsperaVentanas::Cerrar() {
    // Only a request that asked for the splash gave it a count, so only then is one taken back;
    // the splash closes when its count reaches zero.
    if (splashUltima_ && cuentaSplash_ > 0) {
        if (--cuentaSplash_ == 0)
            cerrarSplash();
    }
    if (cuentaEspera_ > 0 && --cuentaEspera_ == 0) {
        if (TfrmEspera* v = actual_) {
            // The pointer is cleared before closing, so Abierta is already false and later
            // progress calls no longer reach the window while it closes.
            actual_ = nullptr;
            v->cerrarPropia();
        }
        // Nested requests that mixed splash and no splash can leave the
        // splash counted after the last request closed; nothing could close
        // it any more, and it covers the whole screen.
        if (cuentaSplash_ > 0) {
            cuentaSplash_ = 0;
            cerrarSplash();
        }
    }
    // This runs on every Cerrar, matching the CursorEspera(true) of each Mostrar.
    TfrmBase::CursorEspera(false);
}

bool EsperaVentanas::Abierta() const { return actual_ != nullptr; }

}  // namespace qv
