#include "screens/UfrmMensaje.h"

#include "screens/UMsj.h"
#include "screens/UdmIconos.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
struct Boton {
    QString texto;
    int resultado;
    int glifo;
};

Boton boton(TBotonMensaje b) {
    switch (b) {
        case bmSi:
            return {u"Sí"_s, mrSi, 2000};
        case bmNo:
            return {u"No"_s, mrNo, 2001};
        case bmAceptar:
            return {u"Aceptar"_s, mrAceptar, 2000};
        case bmCancelar:
            return {u"Cancelar"_s, mrCancelar, 2001};
    }
    return {};
}
}  // namespace

TfrmMensaje::TfrmMensaje(const EntornoVentanas& entorno, QWidget* parent)
    : TfrmFlotante(entorno, parent),
      imgIcono(new QLabel(this)),
      lblTitulo(new QLabel(this)),
      lblTexto(new QLabel(this)) {
    resize(385, 148);
    SetCloseOnEscape(true);
    imgIcono->setGeometry(16, 16, 48, 48);
    QFont negrita = font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    QPalette p = lblTitulo->palette();
    p.setColor(QPalette::WindowText, ColorTitulo());
    lblTitulo->setPalette(p);
    lblTitulo->setGeometry(80, 14, 285, 18);
    lblTexto->setWordWrap(true);
    lblTexto->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTexto->setGeometry(80, 38, 285, 65);
}

int TfrmMensaje::IconoPorTipo(int tipo) {
    switch (tipo) {
        case 0:
            return 316;
        case 1:
            return 317;
        case 2:
            return 314;
        case 3:
            return 315;
        case 4:
            return 306;
        default:
            return 0;
    }
}

int TfrmMensaje::Mostrar(const TMensajeOpciones& o) {
    // A message must get through even without the icon catalogue, so the
    // pictures are left out rather than failing when it is missing.
    const bool iconos = Iconos() != nullptr;

    lblTitulo->setText(o.titulo);
    lblTexto->setText(o.texto);
    // Freed later: a message shown from a close hook runs inside the click
    // of one of these buttons.
    for (QPushButton* b : std::as_const(botones_)) {
        b->hide();
        b->deleteLater();
    }
    botones_.clear();

    // The text label grows to its wrapped text, keeping its width.
    const int alto = qMax(lblTexto->heightForWidth(lblTexto->width()), lblTexto->fontMetrics().height());
    lblTexto->resize(lblTexto->width(), alto);
    const int bajoTexto = lblTexto->y() + lblTexto->height();

    QList<TBotonMensaje> lista;
    for (TBotonMensaje b : {bmSi, bmNo, bmAceptar, bmCancelar})
        if (o.botones.contains(b))
            lista.append(b);
    const int n = static_cast<int>(lista.size());
    const int w = width();
    for (int k = 1; k <= n; ++k) {
        const Boton d = boton(lista[k - 1]);
        auto* b = new QPushButton(d.texto, this);
        if (iconos) {
            b->setIcon(TdmIconos::GlifoBoton(Iconos(), d.glifo));
            b->setIconSize(QSize(18, 18));
        }
        b->setGeometry((k - 1) * 100 + k * 20 + (w - n * 100 - n * 20 + 20) / 2 - 20, bajoTexto + 20, 100, 35);
        const int r = d.resultado;
        connect(b, &QPushButton::clicked, this, [this, r] { done(r); });
        b->show();
        botones_.append(b);
    }
    for (int k = 1; k < n; ++k)
        setTabOrder(botones_[k - 1], botones_[k]);

    imgIcono->clear();
    const int icono = IconoPorTipo(o.tipo);
    if (icono && !o.sinIcono && iconos) {
        QPixmap m;
        TdmIconos::ObtenerBitmap(Iconos(), icono, m);
        imgIcono->setPixmap(m);
    }

    resize(w, bajoTexto + 75);

    if (antesDeMostrar)
        antesDeMostrar();
    // Modal to a window, it stays above that window only: above every
    // other one it would hide the fields the person goes back to.
    const bool encima = o.encima && windowModality() != Qt::WindowModal;
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != encima)
        setWindowFlag(Qt::WindowStaysOnTopHint, encima);
    move(CentrarEnPantalla(size()));
    if (!botones_.isEmpty())
        botones_.first()->setFocus();

    int resultado = 0;
    if (o.modal) {
        if (isVisible())
            hide();  // shown as a notice before: becomes modal only when shown again
        enModal_ = true;
        resultado = exec();
        enModal_ = false;
    } else {
        show();
        raise();
        if (windowModality() == Qt::WindowModal)
            activateWindow();
    }
    if (despuesDeMostrar)
        despuesDeMostrar();
    return resultado;
}

bool TfrmMensaje::eventFilter(QObject* objeto, QEvent* evento) {
    // Only a notice placed over a modal window (window-modal) moves out.
    if (objeto == parent() && evento->type() == QEvent::Hide && isVisible() && !enModal_ &&
        windowModality() == Qt::WindowModal) {
        const QPoint donde = pos();
        setParent(nullptr, windowFlags() | Qt::Window);
        setWindowModality(Qt::NonModal);
        move(donde);
        show();
        raise();
    }
    return TfrmFlotante::eventFilter(objeto, evento);
}

void TfrmMensaje::done(int resultado) {
    const bool visible = isVisible();
    if (visible && antesDeCerrar)
        antesDeCerrar();
    TfrmFlotante::done(resultado);
    if (visible && despuesDeCerrar)
        despuesDeCerrar();
}

// --- TMensaje ---

TMensaje::TMensaje(const EntornoVentanas& entorno) : entorno_(entorno) {}

TMensaje::~TMensaje() { delete ventana_.data(); }

TfrmMensaje* TMensaje::Ventana() const { return ventana_; }

void TMensaje::conectar(TfrmMensaje& v) {
    v.antesDeMostrar = [this] {
        if (antesDeMostrar)
            antesDeMostrar();
    };
    v.despuesDeCerrar = [this] {
        if (despuesDeCerrar)
            despuesDeCerrar();
    };
}

// A message raised while a modal window waits (the configuration, a
// wizard) belongs to that window: a window of its own would be blocked by it,
// its buttons deaf to clicks and its keys going to the window below. It is
// made modal to that window, above it, and takes the keyboard; a notice
// still returns at once.
void TMensaje::colocarSobreModal(TfrmMensaje& v) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == &v)
        modal = nullptr;
    if (v.parentWidget() != modal) {
        if (v.parentWidget())
            v.parentWidget()->removeEventFilter(&v);
        v.setParent(modal, v.windowFlags() | Qt::Window);
        if (modal)
            modal->installEventFilter(&v);
    }
    const Qt::WindowModality modalidad = modal ? Qt::WindowModal : Qt::NonModal;
    if (v.windowModality() != modalidad) {
        v.hide();
        v.setWindowModality(modalidad);
    }
}

int TMensaje::mostrar() {
    if (!ventana_) {
        ventana_ = TfrmBase::Crear<TfrmMensaje>(entorno_);
        ventana_->SetLiberarAlCerrar(false);
        conectar(*ventana_);
    }
    if (!ventana_->EnModal()) {
        colocarSobreModal(*ventana_);
        return ventana_->Mostrar(opciones_);
    }
    // The window is waiting for an answer (a message arrived while another
    // was open): a second window carries this one, so neither the waiting
    // question nor its answer is replaced. It stays above the first and is
    // freed with it at the latest.
    auto* otra = TfrmBase::Crear<TfrmMensaje>(entorno_, ventana_.data());
    conectar(*otra);
    if (opciones_.modal)
        otra->SetLiberarAlCerrar(false);
    const int r = otra->Mostrar(opciones_);
    if (opciones_.modal)
        delete otra;
    return r;
}

void TMensaje::MostrarError(const QString& titulo, const QString& texto) {
    opciones_ = {{bmAceptar}, 1, titulo, texto, true, true, false};
    mostrar();
}

int TMensaje::MostrarAviso(const QString& titulo, const QString& texto) {
    opciones_ = {{bmAceptar}, 2, titulo, texto, false, true, false};
    mostrar();
    return 0;
}

int TMensaje::Confirmar(const QString& titulo, const QString& texto) {
    opciones_ = {{bmSi, bmNo}, 3, titulo, texto, true, true, false};
    return mostrar() == mrSi ? mrSi : mrNo;
}

int TMensaje::MostrarInformacion(const QString& titulo, const QString& texto) {
    opciones_ = {{bmAceptar}, 4, titulo, texto, false, true, false};
    mostrar();
    return 0;
}

// --- MensajesVentanas ---

MensajesVentanas::MensajesVentanas(TMensaje& mensaje) : mensaje_(mensaje) {
    mensaje_.antesDeMostrar = [this] {
        if (antesDeMostrar)
            antesDeMostrar();
    };
    mensaje_.despuesDeCerrar = [this] {
        if (despuesDeCerrar)
            despuesDeCerrar();
    };
}

MensajesVentanas::~MensajesVentanas() {
    mensaje_.antesDeMostrar = nullptr;
    mensaje_.despuesDeCerrar = nullptr;
}

void MensajesVentanas::MostrarError(const QString& titulo, const QString& texto) {
    mensaje_.MostrarError(titulo, texto);
}
int MensajesVentanas::MostrarAviso(const QString& titulo, const QString& texto) {
    return mensaje_.MostrarAviso(titulo, texto);
}
int MensajesVentanas::Confirmar(const QString& titulo, const QString& texto) {
    return mensaje_.Confirmar(titulo, texto);
}
int MensajesVentanas::MostrarInformacion(const QString& titulo, const QString& texto) {
    return mensaje_.MostrarInformacion(titulo, texto);
}
int MensajesVentanas::MostrarCaja(const QString& texto, int tipo) {
    if (TMsj::Titulo(tipo).isEmpty())
        return mrNinguno;  // an unknown kind shows nothing
    if (antesDeMostrar)
        antesDeMostrar();
    const int r = TMsj::Mostrar(texto, tipo);
    if (despuesDeCerrar)
        despuesDeCerrar();
    return r;
}

}  // namespace qv
