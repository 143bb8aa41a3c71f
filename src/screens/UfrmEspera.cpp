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
// Process-wide state of the class-level operations. Requests of nested
// sequences share one wait window and one splash: a later Mostrar reuses the
// open window instead of leaving an earlier one that nothing could close.
QPointer<TfrmEspera> gActual;
QPointer<TfrmSplash> gSplash;
int gCuentaEspera = 0;
int gCuentaSplash = 0;
bool gSplashUltima = false;

QString tituloPorTipo(int tipo) {
    switch (tipo) {
    case 0: return u"Inicio"_s + u' ' + u"Sesión"_s;
    case 1: return u"Cerrando"_s + u' ' + u"Sesión"_s;
    case 2: return u"Bloqueando"_s + u' ' + u"Equipo"_s;
    case 3: return u"Desbloqueando"_s + u' ' + u"Equipo"_s;
    default: return QString();
    }
}

void cerrarSplash() {
    if (gSplash)
        gSplash->close();
    gSplash = nullptr;
}
}  // namespace

TfrmEspera::TfrmEspera(QWidget* parent)
    : TfrmFlotante(parent),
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
    if (max <= min)
        return;
    int v = pgbBarra->value() + step_;
    if (v > max)
        v = (v - min) % (max - min) + min;
    pgbBarra->setValue(v);
}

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

// --- class-level operations ---

void TfrmEspera::Bombear() { QCoreApplication::processEvents(); }

TfrmEspera* TfrmEspera::Actual() { return gActual; }
TfrmSplash* TfrmEspera::Splash() { return gSplash; }
int TfrmEspera::CuentaEspera() { return gCuentaEspera; }
int TfrmEspera::CuentaSplash() { return gCuentaSplash; }
bool TfrmEspera::SplashUltima() { return gSplashUltima; }

void TfrmEspera::Mostrar(int tipo, int pasos, bool conSplash, int paso) {
    CursorEspera(true);
    gSplashUltima = conSplash;
    if (conSplash) {
        ++gCuentaSplash;
        if (!gSplash)
            gSplash = TfrmBase::Crear<TfrmSplash>();
        gSplash->show();
        gSplash->repaint();
    }
    ++gCuentaEspera;
    if (!gActual)
        gActual = TfrmBase::Crear<TfrmEspera>();
    TfrmEspera* v = gActual;
    v->textoBase_.clear();
    v->SetTitulo(tituloPorTipo(tipo));
    if (!gActual)
        return;  // closed by a request handled while pumping
    v->SetTexto(u"Espere unos instantes..."_s);
    v->SetMax(pasos);
    v->SetStep(paso);
    v->pgbBarra->setValue(v->pgbBarra->minimum());
    v->show();
    v->raise();
    v->repaint();
}

void TfrmEspera::Avanzar(const QString& texto) {
    if (TfrmEspera* v = gActual) {
        v->StepIt();
        if (!texto.isEmpty()) {
            v->SetTexto(texto);
            v->textoBase_.clear();
        }
    }
    Bombear();
}

void TfrmEspera::CambiarTexto(const QString& texto) {
    if (TfrmEspera* v = gActual) {
        if (!texto.isEmpty()) {
            v->SetTexto(texto);
            v->textoBase_.clear();
        }
    }
    Bombear();
}

void TfrmEspera::AnadirTexto(const QString& sufijo) {
    if (sufijo.isEmpty())
        return;
    if (TfrmEspera* v = gActual) {
        if (v->textoBase_.isEmpty())
            v->textoBase_ = v->Texto();
        v->SetTexto(v->textoBase_ + sufijo);
    }
    Bombear();
}

void TfrmEspera::AvanzarDetalle(const QString& accion, const QString& objeto) {
    if (TfrmEspera* v = gActual) {
        v->StepIt();
        v->SetTexto(u"%1 [%2]"_s.arg(accion, objeto));
    }
    Bombear();
}

void TfrmEspera::AsignarFondoSplash(const QImage& imagen) {
    if (gSplash)
        gSplash->AsignarFondo(imagen);
}

void TfrmEspera::Cerrar() {
    if (gSplashUltima && gCuentaSplash > 0) {
        if (--gCuentaSplash == 0)
            cerrarSplash();
    }
    if (gCuentaEspera > 0 && --gCuentaEspera == 0) {
        if (TfrmEspera* v = gActual) {
            gActual = nullptr;
            v->cerrarPropia();
        }
        // Nested requests that mixed splash and no splash can leave the
        // splash counted after the last request closed; nothing could close
        // it any more, and it covers the whole screen.
        if (gCuentaSplash > 0) {
            gCuentaSplash = 0;
            cerrarSplash();
        }
    }
    CursorEspera(false);
}

// --- the core's service ---

void EsperaVentanas::Mostrar(int tipo, int pasos, bool conSplash, int paso) {
    TfrmEspera::Mostrar(tipo, pasos, conSplash, paso);
}
void EsperaVentanas::Avanzar(const QString& texto) { TfrmEspera::Avanzar(texto); }
void EsperaVentanas::CambiarTexto(const QString& texto) { TfrmEspera::CambiarTexto(texto); }
void EsperaVentanas::AnadirTexto(const QString& sufijo) { TfrmEspera::AnadirTexto(sufijo); }
void EsperaVentanas::AvanzarDetalle(const QString& accion, const QString& objeto) {
    TfrmEspera::AvanzarDetalle(accion, objeto);
}
void EsperaVentanas::AsignarFondoSplash(const QImage& imagen) { TfrmEspera::AsignarFondoSplash(imagen); }
void EsperaVentanas::Cerrar() { TfrmEspera::Cerrar(); }
bool EsperaVentanas::Abierta() const { return TfrmEspera::Actual() != nullptr; }

}  // namespace qv
