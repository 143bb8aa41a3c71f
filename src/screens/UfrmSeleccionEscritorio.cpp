/*
 * Builds a fixed-size screen with absolute geometry in the constructor, then sizes and centres it
 * in AlCrear according to whether Config.ini shows the program list. The same QAction objects fill
 * both the toolbar and the right-click menu, so hiding an action or separator in
 * ActualizarOpciones affects both, after which ajustarBarra narrows the buttons to fit.
 * CargarAplicaciones records each shown application's combo row in ClaveMenu, and Iniciar passes
 * the selected row with the whole list to a launcher that is created on first use and shared with
 * Descargas.
 */
#include "screens/UfrmSeleccionEscritorio.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/ULanzador.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/URestricciones.h"
#include "screens/UdmIconos.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
QIcon icono(const TdmIconos* catalogo, int numero) {
    QIcon i;
    // Without an icon catalogue the action gets a null icon and is still created.
    if (catalogo)
        catalogo->GetIcono(numero, i);
    return i;
}
}  // namespace

TfrmSeleccionEscritorio::TfrmSeleccionEscritorio(const EntornoVentanas& entorno, TAplicacion& aplicacion,
                                                 QWidget* parent)
    : TfrmSeleccionBase(entorno, aplicacion, parent) {
    setWindowTitle(u"Quelvo Cyber"_s);
    // The type selector writes the namespace as qv-- because Qt style sheets do not take :: in
    // class names; the object-name selectors match the names set by the nombre helper.
    setStyleSheet(
        u"qv--TfrmSeleccionEscritorio{background:#ECE9D8;}"
        "QLabel#jvlblEmpresa,QLabel#jvlblCliente{font:bold 27px 'Times New Roman';color:#000080;}"
        "QToolBar{border:0;background:transparent;}"
        "QToolButton{font:11px;}"_s);
    imgLogo = new QLabel(this);
    imgLogo->setGeometry(8, 8, 48, 48);
    // Both name labels share size and shadow, differing only in object name and vertical position.
    auto nombre = [this](const char* n, int y) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(n));
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(60, y, 282, 32);
        // The silver shadow of 1 pixel under the names.
        auto* sombra = new QGraphicsDropShadowEffect(l);
        sombra->setColor(QColor(0xC0, 0xC0, 0xC0));
        sombra->setOffset(1, 1);
        sombra->setBlurRadius(0);
        l->setGraphicsEffect(sombra);
        return l;
    };
    jvlblEmpresa = nombre("jvlblEmpresa", 4);
    jvlblCliente = nombre("jvlblCliente", 34);
    lblLista = new QLabel(u"Lista de Programas/Juegos"_s, this);
    lblLista->setGeometry(8, 70, 250, 16);
    cbApps = new QComboBox(this);
    cbApps->setGeometry(8, 88, 250, 26);
    cbApps->setIconSize(QSize(16, 16));
    bbtnInicio = new QPushButton(u"Iniciar"_s, this);
    bbtnInicio->setGeometry(264, 88, 78, 26);
    bbtnInicio->setAutoDefault(false);
    shpLine = new QWidget(this);
    shpLine->setStyleSheet(u"background:#808080;"_s);

    tlbBotones = new QToolBar(this);
    tlbBotones->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbBotones->setIconSize(QSize(32, 32));
    tlbBotones->setMovable(false);
    pmnuAcciones = new QMenu(this);
    // Each action is parented to the screen; the member pointer lets base-class slots and
    // Descargas use the same helper.
    auto accion = [this](const QString& texto, const QString& ayuda, int imagen,
                         void (TfrmSeleccionEscritorio::*fn)()) {
        auto* a = new QAction(icono(Iconos(), 200 + imagen), texto, this);
        a->setToolTip(ayuda);
        a->setStatusTip(ayuda);
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    actTiempo = accion(u"&Tiempo"_s, u"Mostrar el tiempo restante/usado y el bono que tenga asignados"_s, 24,
                       &TfrmSeleccionBase::MostrarTiempo);
    actPassword = accion(u"&Password"_s, u"Cambiar el password de su cuenta de cliente"_s, 13,
                         &TfrmSeleccionBase::CambiarPassword);
    actVolumen = accion(u"&Volumen"_s, u"Cambiar el volumen de Windows"_s, 23, &TfrmSeleccionBase::Volumen);
    actDescargas = accion(u"&Carpetas"_s, u"Mostrar las descargas realizadas de internet y otros directorios"_s, 19,
                          &TfrmSeleccionEscritorio::Descargas);
    // Salir gets no help text here; AlCrear sets its tooltip afterwards.
    actSalir = accion(u"&Salir"_s, QString(), 18, &TfrmSeleccionBase::Salir);
    tlbBotones->addAction(actTiempo);
    tlbBotones->addAction(actPassword);
    tlbBotones->addSeparator();
    tlbBotones->addAction(actVolumen);
    tlbBotones->addAction(actDescargas);
    // The separator actions are kept so ActualizarOpciones can hide them together with the options
    // before them.
    sepOpciones = tlbBotones->addSeparator();
    tlbBotones->addAction(actSalir);
    pmnuAcciones->addAction(actTiempo);
    pmnuAcciones->addAction(actPassword);
    pmnuAcciones->addSeparator();
    pmnuAcciones->addAction(actVolumen);
    pmnuAcciones->addAction(actDescargas);
    sepMenuOpciones = pmnuAcciones->addSeparator();
    pmnuAcciones->addAction(actSalir);

    // The logo and both names are given to ConectarArrastre so the window can be dragged by them.
    connect(bbtnInicio, &QPushButton::clicked, this, &TfrmSeleccionEscritorio::Iniciar);
    for (QWidget* w :
         {static_cast<QWidget*>(imgLogo), static_cast<QWidget*>(jvlblEmpresa), static_cast<QWidget*>(jvlblCliente)})
        ConectarArrastre(w);
}

TfrmSeleccionEscritorio::~TfrmSeleccionEscritorio() = default;

TLanzador& TfrmSeleccionEscritorio::lanzador() {
    // Created on the first start or downloads request and reused for the rest of the screen's
    // life.
    if (!lanzador_)
        lanzador_ = std::make_unique<TLanzador>(Aplicacion().Restricciones(), Aplicacion().contexto().mensajes);
    return *lanzador_;
}

void TfrmSeleccionEscritorio::CargarImagenes() {
    QPixmap logo;
    // Without a catalogue or that bitmap, the logo stays blank.
    if (Iconos() && Iconos()->GetBitmap(311, logo))
        imgLogo->setPixmap(logo);
}

void TfrmSeleccionEscritorio::AlCrear() {
    actSalir->setToolTip(u"Finalizar la sesión"_s);
    // When the list is off, its label, combo and button are hidden and the window is 150 pixels
    // high instead of 200.
    const bool lista = Aplicacion().Ini().MostrarListaProgramas;
    for (QWidget* w :
         {static_cast<QWidget*>(lblLista), static_cast<QWidget*>(cbApps), static_cast<QWidget*>(bbtnInicio)})
        w->setVisible(lista);
    ActualizarOpciones();
    const int ancho = 350, alto = lista ? 200 : 150;
    resize(ancho, alto);
    const int altoBarra = 56;
    // Docked at the bottom, then 2 pixels narrower, 1 higher and 1 to the right.
    tlbBotones->setGeometry(1, alto - altoBarra - 1, ancho - 2, altoBarra + 1);
    // With the list shown (alto 200), the toolbar spans y 143 to 200, 348 wide, and this line sits
    // at y 141, two pixels above it.
    shpLine->setGeometry(0, alto - altoBarra - 3, ancho, 1);
    // Centred from the computed size on the screen rectangle.
    move((RectPantalla().width() - ancho) / 2, (RectPantalla().height() - alto) / 2);
}

void TfrmSeleccionEscritorio::SetNombreCliente(const QString& v) {
    TfrmSeleccionBase::SetNombreCliente(v);
    // The base stores the name; the label shows it.
    jvlblCliente->setText(v);
}

void TfrmSeleccionEscritorio::SetNombreEmpresa(const QString& v) {
    TfrmSeleccionBase::SetNombreEmpresa(v);
    jvlblEmpresa->setText(v);
}

void TfrmSeleccionEscritorio::CargarAplicaciones() {
    TAppPermitidaList& lista = Aplicacion().Aplicaciones();
    const int edad = Aplicacion().EstadoConexion().Edad();
    const TListaImagenes& imagenes = lista.Imagenes();
    cbApps->clear();
    // Only applications allowed for the connected customer's age get a row, so combo rows need not
    // match list indexes; ClaveMenu records the row each added application received.
    lista.LimpiarClaves();
    for (int i = 0; i < lista.Count(); ++i) {
        TAppPermitida& app = lista.Item(i);
        if (!app.PermitidaPara(edad))
            continue;
        // An icon index outside the image list gives a blank icon instead of reading out of range.
        const QIcon ic =
            app.IndiceIcono >= 0 && app.IndiceIcono < imagenes.size() ? imagenes[app.IndiceIcono] : QIcon();
        app.ClaveMenu = cbApps->count();
        cbApps->addItem(ic, app.Nombre);
    }
    // Selects the first row, or none when no application passed the age filter; Iniciar treats -1
    // as nothing to start.
    cbApps->setCurrentIndex(cbApps->count() > 0 ? 0 : -1);
}

void TfrmSeleccionEscritorio::ActualizarOpciones() {
    const TBDConfiguracion& c = Aplicacion().Configuracion();
    actVolumen->setVisible(c.SkinMostrarSonido());
    actDescargas->setVisible(c.SkinMostrarDescargas());
    // The separator shows only when at least one of the two options it follows is visible.
    const bool alguna = c.SkinMostrarSonido() || c.SkinMostrarDescargas();
    sepOpciones->setVisible(alguna);
    sepMenuOpciones->setVisible(alguna);
    // Recomputed because hiding actions changes how many buttons share the width.
    ajustarBarra();
}

void TfrmSeleccionEscritorio::ajustarBarra() {
    // Buttons are 73x52 by design; five of them and the separators would not
    // fit the 350-pixel window, so they narrow just enough to stay in view.
    int botones = 0, separadores = 0;
    for (QAction* a : tlbBotones->actions())
        if (a->isVisible())
            (a->isSeparator() ? separadores : botones)++;
    // Five buttons and two separators give (350-4-24-20)/5 = 60 pixels; with Volumen and Carpetas
    // hidden, three buttons and one separator give 107, capped at 73. With no buttons it stays 73
    // and avoids dividing by zero.
    const int ancho = botones ? qMin(73, (350 - 4 - separadores * 12 - botones * 4) / botones) : 73;
    for (QAction* a : tlbBotones->actions())
        if (QWidget* b = tlbBotones->widgetForAction(a); b && !a->isSeparator())
            b->setFixedSize(ancho, 52);
}

void TfrmSeleccionEscritorio::Maximizar() {
    // This screen never maximises: it is minimised when MinimizarAlInicio is set and otherwise
    // left as it is.
    if (Aplicacion().Ini().MinimizarAlInicio)
        Minimizar();
}

void TfrmSeleccionEscritorio::Iniciar() {
    const int fila = cbApps->currentIndex();
    if (fila < 0)
        return;
    // The combo row, not a list index, is passed with the whole list.
    lanzador().EjecutarAplicacion(Aplicacion().Aplicaciones(), fila);
}

void TfrmSeleccionEscritorio::Descargas() {
    TAplicacion& app = Aplicacion();
    lanzador().EjecutarExplorador(app.base(), app.Configuracion(), app.Ini());
}

void TfrmSeleccionEscritorio::keyPressEvent(QKeyEvent* evento) {
    // F1 opens help and is not passed on to the base.
    if (evento->key() == Qt::Key_F1) {
        Aplicacion().MostrarAyuda(2);
        return;
    }
    TfrmSeleccionBase::keyPressEvent(evento);
}

// A right-click anywhere on the screen pops up the same actions as the toolbar.
void TfrmSeleccionEscritorio::contextMenuEvent(QContextMenuEvent* evento) { pmnuAcciones->popup(evento->globalPos()); }

}  // namespace qv
