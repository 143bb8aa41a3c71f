/*
 * Builds the help window: a header with the name and the version read from the application base,
 * two lists explaining the screen's buttons (chosen by the help kind) and the F1 key, the
 * terminal's address and port, and a Close button. A hidden row with a coloured box, a link text
 * and a clock appears on Alt+F1, which also stops the self-closing timer and starts a 100 ms
 * refresh timer. MostrarAyuda checks the kind, creates the window, keeps it from freeing itself on
 * close, centres it and runs it modally, with a unique_ptr owning it. A null application is
 * accepted: the version stays default and no address comes from a connection.
 */
#include "admin/UfrmAyuda.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "base/Excepciones.h"
#include "base/UAppVersion.h"
#include "comm/DireccionVisible.h"
#include "comm/USocket.h"
#include "entorno/UAplicacionBase.h"
#include "screens/UdmIconos.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

using Par = std::pair<QString, QString>;

// Pairs shared by several kinds, so the same button reads the same in each list.
const Par kIniciar{u"Iniciar"_s, u"Inicia el programa o juego que esté actualmente seleccionado."_s};
const Par kProgJuegos{u"Programas/Juegos"_s, u"Muestra la lista de programas o la de juegos que puede usar."_s};
const Par kTiempo{u"Tiempo"_s, u"Muestra el tiempo usado o restante y el bono que tenga asignados."_s};
const Par kPassword{u"Password"_s, u"Cambia la contraseña de su cuenta de cliente."_s};
const Par kVolumen{u"Volumen"_s, u"Desde aquí es posible cambiar el volumen del ordenador."_s};
const Par kDescargas{u"Descargas"_s, u"Muestra las descargas realizadas de internet y otras carpetas compartidas."_s};

}  // namespace

// Each call builds a fresh list. Kinds 1 and 2 differ in the second button's name ("Fin" or
// "Salir"), and only kind 1 has the shortcuts row. Kind 3 adds the window and machine controls. An
// unknown kind gives an empty list, so the constructor then shows only the F1 row.
QList<Par> TfrmAyuda::Botones(int tipo) {
    switch (tipo) {
        case 0:
            return {
                {u"Iniciar"_s,
                 u"Inicia la sesión con el usuario y la contraseña escritos, o la del cliente que le han asignado."_s},
                {u"Cancelar"_s, u"Borra el usuario y la contraseña escritos."_s},
                {u"Entrar como administrador"_s,
                 u"Escriba sólo la contraseña del terminal y pulse \"Iniciar\" para ver las opciones de administrador."_s}};
        case 1:
            return {kIniciar,    {u"Fin"_s, u"Cierra la sesión de usuario."_s},
                    kProgJuegos, kTiempo,
                    kPassword,   {u"Accesos directos"_s, u"Inician directamente los programas más usados."_s},
                    kVolumen,    kDescargas};
        case 2:
            return {
                kIniciar,  {u"Salir"_s, u"Cierra la sesión de usuario."_s}, kProgJuegos, kTiempo, kPassword, kVolumen,
                kDescargas};
        case 3:
            return {kIniciar,
                    {u"Salir"_s, u"Cierra la sesión de administrador y bloquea el equipo."_s},
                    kProgJuegos,
                    kVolumen,
                    kDescargas,
                    {u"Minimizar"_s, u"Minimiza la ventana del programa."_s},
                    {u"Cerrar sesión"_s, u"Cierra el programa y la sesión de Windows."_s},
                    {u"Reiniciar"_s, u"Cierra el programa y reinicia el equipo."_s},
                    {u"Apagar"_s, u"Cierra el programa y apaga el equipo."_s},
                    {u"Configurar"_s, u"Abre la configuración del terminal."_s}};
        default:
            return {};
    }
}

TfrmAyuda::TfrmAyuda(const EntornoVentanas& entorno, TAplicacion* aplicacion, int tipo, QWidget* parent)
    : TfrmFlotante(entorno, parent), aplicacion_(aplicacion), tipo_(tipo) {
    // qBound clamps the kind, so a kind outside 0..3 takes the nearest name: -1 gets the first and
    // 7 the last. MostrarAyuda refuses such kinds, but the constructor can be called directly.
    static const char* nombres[] = {"TfrmAyudaBloqueo", "TfrmAyudaSelecTerm", "TfrmAyudaSelecEscTerm",
                                    "TfrmAyudaSelecProt"};
    setObjectName(QLatin1String(nombres[qBound(0, tipo, 3)]));
    setWindowTitle(u"Ayuda"_s);
    resize(440, 430);
    imgLogo = new QLabel(this);
    imgLogo->setGeometry(16, 14, 48, 48);
    lblProducto = new QLabel(u"Quelvo Cyber"_s, this);
    QFont grande = font();
    grande.setBold(true);
    grande.setPointSize(14);
    lblProducto->setFont(grande);
    QPalette azul = lblProducto->palette();
    azul.setColor(QPalette::WindowText, ColorTitulo());
    lblProducto->setPalette(azul);
    lblProducto->setGeometry(76, 12, 340, 28);
    TAppVersion version;
    QString ruta;
    // Without an application the version stays default-constructed and the path empty, so the
    // tooltip's second line is blank.
    if (aplicacion_) {
        version = aplicacion_->base().version();
        ruta = aplicacion_->base().GetRutaPrograma();
    }
    // The label asks Texto for the version with 2 and the tooltip with 4, and the tooltip adds the
    // program path on a second line.
    lblVersion = new QLabel(u"Versión "_s + version.Texto(2, true), this);
    lblVersion->setToolTip(u"Versión "_s + version.Texto(4, true) + u'\n' + ruta);
    lblVersion->setGeometry(76, 40, 200, 18);
    lblWeb = new QLabel(u"www.quelvocyber.example"_s, this);
    lblWeb->setGeometry(230, 40, 190, 18);
    lblWeb->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Each list is two columns, with no selection and no focus, and wraps its text. The first
    // column starts at 130 pixels, and AjustarFilas later sets its final width.
    auto lista = [this](const QString& titulo, int y, int alto) {
        auto* l = new QTreeWidget(this);
        l->setColumnCount(2);
        l->setHeaderLabels({titulo, u"Descripción"_s});
        l->setRootIsDecorated(false);
        l->setWordWrap(true);
        l->setSelectionMode(QAbstractItemView::NoSelection);
        l->setFocusPolicy(Qt::NoFocus);
        l->header()->resizeSection(0, 130);
        l->header()->setStretchLastSection(true);
        l->setGeometry(16, y, 408, alto);
        return l;
    };
    lvwBotones = lista(u"Botón"_s, 70, 220);
    lvwOtras = lista(u"Otras opciones"_s, 296, 62);
    // Button names go in blue. The full explanation is also the tooltip of its cell, in case the
    // column cuts it.
    for (const auto& [boton, texto] : Botones(tipo)) {
        auto* f = new QTreeWidgetItem(lvwBotones, {boton, texto});
        f->setForeground(0, QColor(83, 83, 255));
        f->setToolTip(1, texto);
    }
    auto* f1 = new QTreeWidgetItem(lvwOtras, {u"F1"_s, u"Muestra esta ayuda."_s});
    f1->setForeground(0, QColor(83, 83, 255));
    // Runs after the items are added and the geometry is set, because AjustarFilas measures both
    // the texts and the widget's width.
    for (QTreeWidget* l : {lvwBotones, lvwOtras})
        AjustarFilas(*l);

    // The address the server reaches and the port it calls: those of the
    // connection when there is one, else the default route's and the
    // listening port (a listening socket only knows "0.0.0.0").
    QString ip;
    int puerto = 0;
    // The communication object may be missing; then neither the address nor the port is taken from
    // it.
    if (aplicacion_ && aplicacion_->contexto().comunicacion) {
        TComunicacion& com = *aplicacion_->contexto().comunicacion;
        if (com.Conectado())
            ip = com.GetDireccionLocal();
        puerto = com.Socket().Escuchando() ? com.Socket().PuertoEscucha() : com.Socket().Puerto;
    }
    // The address is empty here when there is no application, no communication object or no live
    // connection.
    if (ip.isEmpty())
        ip = DireccionVisible();
    // The port part is appended only when positive. Without a communication object the label reads
    // just "Dirección IP: " and the address.
    lblIP = new QLabel(formato(u"Dirección IP: %s"_s, {ip}) + (puerto > 0 ? u"    Puerto: %1"_s.arg(puerto) : QString()),
                       this);
    lblIP->setGeometry(16, 368, 310, 18);
    shpConexion = new QLabel(this);
    shpConexion->setGeometry(16, 394, 14, 14);
    shpConexion->setFrameShape(QFrame::Box);
    shpConexion->setAutoFillBackground(true);
    lblConexion = new QLabel(this);
    lblConexion->setGeometry(36, 392, 100, 18);
    lblReloj = new QLabel(this);
    lblReloj->setGeometry(140, 392, 100, 18);
    // The link row stays hidden until Alt+F1 calls MostrarConexion.
    for (QWidget* w :
         {static_cast<QWidget*>(shpConexion), static_cast<QWidget*>(lblConexion), static_cast<QWidget*>(lblReloj)})
        w->hide();
    bbtnCerrar = new QPushButton(u"&Cerrar"_s, this);
    bbtnCerrar->setGeometry(334, 388, 90, 28);
    bbtnCerrar->setDefault(true);
    FijarBotonCancelar(bbtnCerrar);
    // Closes with result code 2; MostrarAyuda runs exec() and does not look at the result.
    connect(bbtnCerrar, &QPushButton::clicked, this, [this] { done(2); });
    // Created stopped: only MostrarConexion starts it, and each tick repaints the link state and
    // the clock.
    tmrConexion = new QTimer(this);
    tmrConexion->setInterval(100);
    connect(tmrConexion, &QTimer::timeout, this, &TfrmAyuda::refrescarConexion);
    // The window closes itself by the base window's timer unless Alt+F1 stops it.
    SetTimerCerrarActive(true);
    // The logo and the product name act as handles for dragging the window.
    for (QWidget* w : {static_cast<QWidget*>(lblProducto), static_cast<QWidget*>(imgLogo)})
        ConectarArrastre(w);
}

// The names column as wide as its longest name ("Entrar como
// administrador"), the explanations wrapped in the rest, each row as high as
// its wrapped text: a tree view keeps rows one line high by itself.
void TfrmAyuda::AjustarFilas(QTreeWidget& l) {
    l.resizeColumnToContents(0);
    // A 12-pixel margin is added to the content-based width so the longest name does not touch the
    // explanation.
    l.header()->resizeSection(0, l.header()->sectionSize(0) + 12);
    const int barra = l.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The room left for the explanations is the widget width minus both frame sides, the names
    // column, a scroll bar's width and 12 pixels. For example, 408 - 2×1 - 160 - 17 - 12 = 217
    // pixels.
    const int ancho = l.width() - 2 * l.frameWidth() - l.header()->sectionSize(0) - barra - 12;
    const QFontMetrics fm(l.font());
    for (int i = 0; i < l.topLevelItemCount(); ++i) {
        QTreeWidgetItem* f = l.topLevelItem(i);
        // A 10000-pixel-high box lets word wrap lay out the whole text, so the returned height
        // counts every wrapped line. The 6 pixels of padding are added, and the size hint on
        // column 1 sets the row height.
        const int alto = fm.boundingRect(QRect(0, 0, ancho, 10000), Qt::TextWordWrap, f->text(1)).height() + 6;
        f->setSizeHint(1, QSize(ancho, alto));
    }
}

void TfrmAyuda::CargarImagenes() {
    QPixmap p;
    // Without the icon module, or when the bitmap is not found, the logo stays empty.
    if (Iconos() && Iconos()->GetBitmap(311, p))
        imgLogo->setPixmap(p);
}

void TfrmAyuda::keyPressEvent(QKeyEvent* evento) {
    // Only F1 together with Alt is taken here; plain F1 and any other key go to the base window.
    if (evento->key() == Qt::Key_F1 && (evento->modifiers() & Qt::AltModifier)) {
        evento->accept();
        MostrarConexion();
        return;
    }
    TfrmFlotante::keyPressEvent(evento);
}

void TfrmAyuda::MostrarConexion() {
    // Stops the self-closing so the window stays open while the link is watched.
    SetTimerCerrarActive(false);
    for (QWidget* w :
         {static_cast<QWidget*>(shpConexion), static_cast<QWidget*>(lblConexion), static_cast<QWidget*>(lblReloj)})
        w->show();
    // Paints once at once; otherwise the row would be blank until the first 100 ms tick.
    refrescarConexion();
    tmrConexion->start();
}

// Green with "Conectado" only when there is an application, a communication object and a live
// connection; any missing link gives pink with "Desconectado".
void TfrmAyuda::refrescarConexion() {
    const bool conectado =
        aplicacion_ && aplicacion_->contexto().comunicacion && aplicacion_->contexto().comunicacion->Conectado();
    const QColor color = conectado ? QColor(43, 219, 100) : QColor(255, 202, 202);
    QPalette p = shpConexion->palette();
    p.setColor(QPalette::Window, color);
    shpConexion->setPalette(p);
    lblConexion->setText(conectado ? u"Conectado"_s : u"Desconectado"_s);
    lblReloj->setText(Ahora().toString(u"hh:mm:ss"_s));
}

void TfrmAyuda::MostrarAyuda(const EntornoVentanas& entorno, TAplicacion* aplicacion, int tipo) {
    // The kind is checked before the window is built, so the constructor's clamp is never used
    // from here.
    if (tipo < 0 || tipo > 3)
        throw EError(u"No existe el tipo de ayuda."_s);
    std::unique_ptr<TfrmAyuda> v(TfrmBase::Crear<TfrmAyuda>(entorno, aplicacion, tipo));
    // The unique_ptr deletes the window after exec(), so the window must not also free itself on
    // close.
    v->SetLiberarAlCerrar(false);
    v->move(v->CentrarEnPantalla(v->size()));
    v->exec();
}

}  // namespace qv
