/*
 * Builds the administrator's options window from a fixed table of six actions, each shown as a
 * button with a description beside it. It returns the action the user chose and confirmed. The
 * table index plus one is the result code: button i calls elegir(i + 1), TextoConfirmacion maps a
 * code back to its table entry, and CargarImagenes reads the icons from the same table in the same
 * order. A hidden log row and a "Cancelar" button that ends with 0 complete the layout.
 */
#include "admin/UfrmOpcionesAdmin.h"

#include "entorno/ServiciosVentanas.h"
#include "screens/UdmIconos.h"

#include <QLabel>
#include <QPushButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// One table row holds the button caption, the text beside the button, and the phrase asked before
// acting.
struct Opcion {
    QString boton;
    QString descripcion;
    QString confirmacion;
    // In the icon catalogue's 32-pixel list: each picture says its action
    // (the gear configures, the arrow restarts, the power symbol powers off).
    int icono;
};

// A function-local static built once on first use and shared by every window. Its order fixes the
// result codes 1 to 6.
const QList<Opcion>& opciones() {
    static const QList<Opcion> o = {
        {u"&Entrar como administrador"_s,
         u"Entrando al programa en modo \"Administrador\" podrá probar el programa sin necesidad de entrar como un cliente."_s,
         u"Acceder como Administrador al equipo"_s, 212},
        {u"&Configurar equipo"_s,
         u"Configura todos los valores del terminal como aplicaciones, restricciones, avisos..."_s,
         u"Configurar el equipo"_s, 200},
        {u"&Desbloquear equipo"_s, u"Desbloquea el equipo (se cierra el programa) y accede a Windows."_s,
         u"Desbloquear el equipo"_s, 213},
        {u"Cerrar &sesión Windows"_s, u"Cierra el programa y también la sesión de Windows."_s,
         u"Cerrar sesión en el equipo"_s, 218},
        {u"&Reiniciar equipo"_s, u"Cierra el programa y reinicia el terminal."_s, u"Reiniciar el equipo"_s, 208},
        {u"&Apagar equipo"_s, u"Cierre el programa y apaga el terminal."_s, u"Apagar el equipo"_s, 207},
    };
    return o;
}

}  // namespace

TfrmOpcionesAdmin::TfrmOpcionesAdmin(const EntornoVentanas& entorno, Mensajes* mensajes, QWidget* parent)
    : TfrmFlotante(entorno, parent), mensajes_(mensajes) {
    setObjectName(u"Opciones"_s);
    setWindowTitle(u"Opciones de administrador"_s);
    const int alto = 50;
    // Leaves room for seven rows of 50 pixels plus 6 pixels of spacing under the header: 60 + 7 *
    // 56 + 10 = 462 pixels high. The seventh row is the hidden log row.
    resize(470, 60 + 7 * (alto + 6) + 10);
    lblTitulo = new QLabel(u"Opciones de administrador"_s, this);
    QFont negrita = font();
    negrita.setBold(true);
    negrita.setPointSize(12);
    lblTitulo->setFont(negrita);
    QPalette azul = lblTitulo->palette();
    azul.setColor(QPalette::WindowText, ColorTitulo());
    lblTitulo->setPalette(azul);
    lblTitulo->setGeometry(16, 12, 420, 26);
    int y = 48;
    // fila places a button and its label at the current y and then moves y down one row, so rows
    // must be created in display order.
    auto fila = [&](const QString& boton, const QString& descripcion) {
        auto* b = new QPushButton(boton, this);
        b->setGeometry(16, y, 190, alto);
        b->setAutoDefault(false);
        b->setIconSize(QSize(32, 32));
        auto* d = new QLabel(descripcion, this);
        d->setWordWrap(true);
        d->setGeometry(216, y, 238, alto);
        y += alto + 6;
        return std::make_pair(b, d);
    };
    for (int i = 0; i < opciones().size(); ++i) {
        QPushButton* b = fila(opciones()[i].boton, opciones()[i].descripcion).first;
        opciones_ << b;
        // i is captured by value, so the first button answers 1 and the sixth answers 6.
        connect(b, &QPushButton::clicked, this, [this, i] { elegir(i + 1); });
    }
    // These named pointers depend on the table keeping its order.
    bbtnAdmin = opciones_[0];
    bbtnConfigurar = opciones_[1];
    bbtnDesbloquear = opciones_[2];
    bbtnWinCerrar = opciones_[3];
    bbtnWinReiniciar = opciones_[4];
    bbtnWinApagar = opciones_[5];
    // Created after the six options, so it takes the seventh row that the height reserves.
    std::tie(bbtnVerLog, lblVerLog) = fila(u"&Ver log"_s, u"Muestra un informe con un log del equipo"_s);
    // The log is not reachable from here.
    bbtnVerLog->hide();
    lblVerLog->hide();
    bbtnCancelar = new QPushButton(u"Ca&ncelar"_s, this);
    // Positioned from the final window size, so this must run after resize.
    bbtnCancelar->setGeometry(width() - 116, height() - 40, 100, 28);
    bbtnCancelar->setAutoDefault(false);
    FijarBotonCancelar(bbtnCancelar);
    connect(bbtnCancelar, &QPushButton::clicked, this, [this] { done(0); });
}

QList<QPushButton*> TfrmOpcionesAdmin::Opciones() const { return opciones_; }

QString TfrmOpcionesAdmin::TextoConfirmacion(int resultado) {
    // value() returns an empty entry for a code outside 1 to 6, such as 0 or 7, which leaves only
    // the question text.
    return opciones().value(resultado - 1).confirmacion + u". ¿Desea continuar?"_s;
}

void TfrmOpcionesAdmin::CargarImagenes() {
    // Without an icon catalogue the buttons stay without pictures. A lookup that fails leaves just
    // that one button plain.
    if (!Iconos())
        return;
    for (int i = 0; i < opciones_.size(); ++i) {
        QIcon icono;
        if (Iconos()->GetIcono(opciones()[i].icono, icono))
            opciones_[i]->setIcon(icono);
    }
}

void TfrmOpcionesAdmin::elegir(int resultado) {
    // Without a Mensajes the choice is taken at once with no prompt. With one, any answer other
    // than mrSi keeps the window open.
    if (mensajes_ && mensajes_->Confirmar(QString(), TextoConfirmacion(resultado)) != mrSi)
        return;
    eleccion_ = resultado;
    done(resultado);
}

int TfrmOpcionesAdmin::MostrarOpciones(const EntornoVentanas& entorno, Mensajes* mensajes) {
    // The unique_ptr deletes the window when this function returns, because it is not freed on
    // close.
    std::unique_ptr<TfrmOpcionesAdmin> v(TfrmBase::Crear<TfrmOpcionesAdmin>(entorno, mensajes));
    v->SetLiberarAlCerrar(false);
    v->move(v->CentrarEnPantalla(v->size()));
    v->exec();
    // Only a confirmed choice counts: closing the window any other way
    // answers a dialog code that must not be taken for one.
    return v->eleccion_;
}

}  // namespace qv
