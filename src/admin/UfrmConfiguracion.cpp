/*
 * Builds the terminal's configuration window with three tabs: general pages in a stacked book
 * picked from a tool bar, restriction switches per row in a second book, and the table of allowed
 * programs. The constructor creates every control, then loads the values from the configuration,
 * the ini object and the restrictions in mCargando mode before switching to mEditando. Aceptar
 * runs its checks in a fixed order and closes with mrAceptar. MostrarConfiguracion then copies the
 * controls into the live objects (RecogerDatos) and saves them (SalvarDatos). Catalogue edits are
 * written to the database at once; on cancel the catalogue is rewritten from the application's
 * list, or emptied, and the ini is reloaded.
 */
#include "admin/UfrmConfiguracion.h"

#include "admin/Controles.h"
#include "admin/UfrmAplicacionesAux.h"
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/USalvapantallas.h"
#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "db/UBaseDatos.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/Sonido.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "entorno/UWindowsVersion.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "platform/Shell.h"
#include "skins/USkin.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Width of the tool bars; the books sit to the right of them, at kAnchoBarra + 12.
constexpr int kAnchoBarra = 132;
constexpr int kAnchoPagina = 624;
constexpr int kAltoPagina = 420;
// Message patterns whose %s formato fills with a field's caption.
const QString kErroneo = u"El campo \"%s\" contiene un valor erróneo."_s;
const QString kVacio = u"El campo \"%s\" no puede estar vacío."_s;
const QString kContinuar = u"¿Desea continuar?"_s;

// A page of a tool-bar book: a bold caption over its controls.
QWidget* crearPagina(QStackedWidget* libro, const QString& titulo) {
    // The caption doubles as the page's object name and spans the page width minus 20.
    auto* p = new QWidget;
    p->setObjectName(titulo);
    auto* l = new QLabel(titulo, p);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    l->setGeometry(10, 6, kAnchoPagina - 20, 26);
    libro->addWidget(p);
    return p;
}

// Checkable and auto-exclusive, so checking one button of a bar unchecks the rest. The bar must
// come from crearBarra, because its layout is cast to a QVBoxLayout.
QToolButton* crearBoton(QFrame* barra, const QString& texto, const QString& nombre) {
    auto* b = new QToolButton(barra);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setCheckable(true);
    b->setAutoExclusive(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(44);
    static_cast<QVBoxLayout*>(barra->layout())->addWidget(b);
    return b;
}

// Placed at (4, 4) with the caller's height; buttons are added to its vertical layout.
QFrame* crearBarra(QWidget* padre, int alto) {
    auto* f = new QFrame(padre);
    f->setFrameStyle(QFrame::Panel | QFrame::Raised);
    f->setGeometry(4, 4, kAnchoBarra, alto);
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(3, 3, 3, 3);
    l->setSpacing(2);
    return f;
}

// Default width 420 pixels and height 20; the restriction pages pass narrower widths.
QCheckBox* casilla(QWidget* padre, const QString& texto, int x, int y, int ancho = 420) {
    auto* c = new QCheckBox(texto, padre);
    c->setGeometry(x, y, ancho, 20);
    return c;
}

QSpinBox* numero(QWidget* padre, int x, int y) {
    auto* s = new QSpinBox(padre);
    // Negative values are typed and refused with their message, as a
    // numeric edit would let them through.
    s->setRange(-9999, 9999);
    s->setGeometry(x, y, 70, 22);
    return s;
}

// Text of the hidden close-type column; an unknown type gives an empty cell.
QString textoTipoCierre(int tipo) {
    switch (tipo) {
        case 0:
            return u"No cerrar"_s;
        case 1:
            return u"Estándard"_s;
        case 2:
            return u"Forzado"_s;
        case 3:
            return u"Simulando 'ALT+F4"_s;
        case 4:
            return u"Simulando 'ALT+F4'Forzado"_s;
        default:
            return QString();
    }
}

}  // namespace

// Row 0 of the folder list. It is never saved or checked: RecogerDatos, Aceptar and AnadirCarpeta
// all start at row 1.
QString TfrmConfiguracion::TextoCarpetaDescargas() { return u"<Carpeta descargas de Internet Explorer (IExplore)>"_s; }
// Put into the start-page field by Aceptar when it is left empty.
QString TfrmConfiguracion::PaginaInicioPorDefecto() { return u"http://www.quelvocyber.com/"_s; }

TfrmConfiguracion::TfrmConfiguracion(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent)
    : TfrmMaestro(entorno, parent), aplicacion_(aplicacion) {
    setObjectName(u"frmConfiguracion"_s);
    setWindowTitle(u"Configuración"_s);
    setFixedSize(792, 566);
    lblSistema = new QLabel(this);
    lblSistema->setGeometry(12, 504, 420, 21);
    // Without the application base the system label stays empty.
    if (AppBase())
        lblSistema->setText(
            formato(u"Sitema operativo: %s"_s, {TWindowsVersion(AppBase()->plataforma().sistema()).Nombre()}));
    pcConfiguracionFicha = new QTabWidget(this);
    pcConfiguracionFicha->setGeometry(6, 6, 780, 490);
    tsConfiguracion = new QWidget;
    tsRestricciones = new QWidget;
    tsProgramas = new QWidget;
    pcConfiguracionFicha->addTab(tsConfiguracion, u"&Configuración"_s);
    pcConfiguracionFicha->addTab(tsRestricciones, u"&Restricciones"_s);
    pcConfiguracionFicha->addTab(tsProgramas, u"&Programas permitidos"_s);
    bbtnAceptar = new QPushButton(u"Aceptar"_s, this);
    bbtnAceptar->setGeometry(588, 502, 94, 28);
    bbtnCancelar = new QPushButton(u"Cancelar"_s, this);
    bbtnCancelar->setGeometry(690, 502, 94, 28);
    // With auto-default off, Enter in a text field does not press either button.
    bbtnAceptar->setAutoDefault(false);
    bbtnCancelar->setAutoDefault(false);
    FijarBotonCancelar(bbtnCancelar);
    connect(bbtnAceptar, &QPushButton::clicked, this, &TfrmConfiguracion::Aceptar);
    // Goes through the overridden reject, which asks before closing.
    connect(bbtnCancelar, &QPushButton::clicked, this, &TfrmConfiguracion::reject);

    // Every page must exist before cargarDatos, which fills each control. AnchoSegunTexto runs
    // after all controls are built.
    crearConfiguracion();
    crearRestricciones();
    crearProgramas();
    AnchoSegunTexto(*this);

    // If loading throws, the mode is put back to normal and the exception propagates, so the
    // constructor fails and no window is shown.
    SetModo(mCargando);
    try {
        cargarDatos();
    } catch (...) {
        SetModo(mNormal);
        throw;
    }
    SetModo(mEditando);
}

TfrmConfiguracion::~TfrmConfiguracion() = default;

Mensajes* TfrmConfiguracion::mensajes() const { return aplicacion_.contexto().mensajes; }

void TfrmConfiguracion::crearConfiguracion() {
    QWidget* t = tsConfiguracion;
    tbrConfiguracion = crearBarra(t, 7 * 48 + 8);
    pcConfiguracion = new QStackedWidget(t);
    pcConfiguracion->setGeometry(kAnchoBarra + 12, 4, kAnchoPagina, kAltoPagina);
    tsSeguridad = crearPagina(pcConfiguracion, u"Seguridad"_s);
    tsMonedero = crearPagina(pcConfiguracion, u"Monedero"_s);
    tsApariencia = crearPagina(pcConfiguracion, u"Apariencia"_s);
    tsUsuario = crearPagina(pcConfiguracion, u"Avisos al Usuario"_s);
    tsSalvapantallas = crearPagina(pcConfiguracion, u"Salvapantallas"_s);
    tsComunicacion = crearPagina(pcConfiguracion, u"Puerto comunicación"_s);
    tsCarpetas = crearPagina(pcConfiguracion, u"Carpetas compartidas"_s);
    // Each entry holds the member that receives the button, its caption, its object name and the
    // page it opens.
    const QList<std::tuple<QToolButton**, QString, QString, QWidget*>> botones = {
        {&tbtnSeguridad, u"S&eguridad"_s, u"tbtnSeguridad"_s, tsSeguridad},
        {&tbtnMonedero, u"&Monedero"_s, u"tbtnMonedero"_s, tsMonedero},
        {&tbtnApariencia, u"A&pariencia"_s, u"tbtnApariencia"_s, tsApariencia},
        {&tbtnUsuario, u"&Usuario"_s, u"tbtnUsuario"_s, tsUsuario},
        {&tbtnSalvapantallas, u"&Salvapantallas"_s, u"tbtnSalvapantallas"_s, tsSalvapantallas},
        {&tbtnComunicacion, u"C&omunicación"_s, u"tbtnComunicacion"_s, tsComunicacion},
        {&tbtnCarpetas, u"Carpetas permitidas"_s, u"tbtnCarpetas"_s, tsCarpetas},
    };
    for (const auto& [boton, texto, nombre, pagina] : botones) {
        *boton = crearBoton(tbrConfiguracion, texto, nombre);
        QWidget* p = pagina;
        // The page is captured by value, so each button keeps its own page after the loop.
        connect(*boton, &QToolButton::clicked, this, [this, p] { irAPagina(p); });
    }
    // The stretch keeps the buttons packed at the top of the bar.
    static_cast<QVBoxLayout*>(tbrConfiguracion->layout())->addStretch();
    crearSeguridad();
    crearMonedero();
    crearApariencia();
    crearAvisos();
    crearSalvapantallas();
    crearComunicacion();
    crearCarpetas();
}

void TfrmConfiguracion::crearSeguridad() {
    QWidget* p = tsSeguridad;
    chkEjecutarInicio = casilla(p, u"Ejecutar al inicio de Windows"_s, 14, 44);
    chkCerrarAppsAbiertas = casilla(p, u"Cerrar programas abiertos al arrancar"_s, 14, 68);
    chkCerrarVentanasExplorer = casilla(p, u"Cerrar siempre las ventanas del \"Explorador de Windows\""_s, 14, 92);
    chkApagarEquipo = casilla(p, u"Permitir al cliente: apagar, reiniciar y cerrar sesión"_s, 14, 116);
    auto* gPassword = new QGroupBox(u"Contraseña para proteger el programa"_s, p);
    gPassword->setGeometry(14, 146, 300, 92);
    etiqueta(gPassword, u"Contraseña"_s, 12, 26, 90);
    edtPassword = new QLineEdit(gPassword);
    edtPassword->setGeometry(104, 26, 150, 22);
    etiqueta(gPassword, u"Confirmar"_s, 12, 56, 90);
    edtPassword2 = new QLineEdit(gPassword);
    edtPassword2->setGeometry(104, 56, 150, 22);
    // Both password fields are masked and limited to 10 characters.
    for (QLineEdit* e : {edtPassword, edtPassword2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(10);
    }
    auto* gProteger = new QGroupBox(u"Proteger los siguientes objetos de Windows"_s, p);
    gProteger->setGeometry(14, 250, 300, 126);
    chkProtegerDesktop = casilla(gProteger, u"Escritorio"_s, 12, 24, 270);
    chkProtegerFavorites = casilla(gProteger, u"Favoritos"_s, 12, 48, 270);
    chkProtegerStartMenu = casilla(gProteger, u"Menú inicio"_s, 12, 72, 270);
    chkProtegerQuickLaunch = casilla(gProteger, u"Inicio rápido (Barra de iconos)"_s, 12, 96, 270);
}

void TfrmConfiguracion::crearMonedero() {
    QWidget* p = tsMonedero;
    chkMonedero = casilla(p, u"Proteger equipo mediante monedero"_s, 14, 44);
    etiqueta(p, u"Puerto serie"_s, 34, 72, 90);
    cbPuertoSerie = new QComboBox(p);
    cbPuertoSerie->setGeometry(130, 72, 100, 22);
    chkBloquear = casilla(p, u"Bloquear teclado y ratón cuando no hay tiempo asignado en el monedero"_s, 34, 102, 560);
    rbMonederoDejar = new QRadioButton(u"Dejar aplicaciones abiertas"_s, p);
    rbMonederoCerrarApps = new QRadioButton(u"Cerrar aplicaciones abiertas"_s, p);
    rbMonederoCerrarSesion = new QRadioButton(u"Cerrar sesión de Windows"_s, p);
    rbMonederoReiniciar = new QRadioButton(u"Reiniciar equipo"_s, p);
    // The four action buttons are stacked 24 pixels apart from y 132. The loop leaves y at 228, so
    // the wait-time row sits at 234.
    int y = 132;
    for (QRadioButton* r : {rbMonederoDejar, rbMonederoCerrarApps, rbMonederoCerrarSesion, rbMonederoReiniciar}) {
        r->setGeometry(34, y, 300, 20);
        y += 24;
    }
    etiqueta(p, u"Tiempo de espera para ejecutar la acción"_s, 34, y + 6, 260);
    sedtMonederoTiempo = numero(p, 296, y + 6);
    etiqueta(p, u"segundos"_s, 372, y + 6, 80);
    connect(chkMonedero, &QCheckBox::clicked, this, [this] {
        // The coin box is not available: it can never be switched on here.
        chkMonedero->setChecked(false);
        actualizarDependientes();
    });
}

void TfrmConfiguracion::crearApariencia() {
    QWidget* p = tsApariencia;
    etiqueta(p, u"Skin"_s, 14, 44, 40);
    cbSkins = new QComboBox(p);
    cbSkins->setGeometry(60, 44, 300, 22);
    bbtnMostrarEditor = new QPushButton(u"Editor Skins"_s, p);
    bbtnMostrarEditor->setGeometry(370, 42, 110, 26);
    rbAparienciaSkin = new QRadioButton(u"Con skins (pieles)"_s, p);
    rbAparienciaSkin->setGeometry(14, 80, 300, 20);
    rbAparienciaEscritorio = new QRadioButton(u"Con el escritorio de Windows"_s, p);
    rbAparienciaEscritorio->setGeometry(14, 104, 300, 20);
    chkMostrarListaProgramas = casilla(p, u"Mostrar lista de programas"_s, 14, 136);
    auto* gAccesos = new QGroupBox(u"Mostrar accesos directos"_s, p);
    gAccesos->setGeometry(14, 166, 300, 76);
    chkAccDirectoVolumen = casilla(gAccesos, u"Volumen de sonido"_s, 12, 24, 270);
    chkAccDirectoDescargas = casilla(gAccesos, u"Carpeta descargas (download)"_s, 12, 48, 270);
    chkMinimizarInicio = casilla(p, u"Minimizar el programa al arrancar"_s, 14, 254);
    connect(bbtnMostrarEditor, &QPushButton::clicked, this, &TfrmConfiguracion::MostrarEditorSkins);
}

void TfrmConfiguracion::crearAvisos() {
    QWidget* p = tsUsuario;
    chkAvisoSonoro = casilla(p, u"Mostrar aviso sonoro"_s, 14, 44);
    etiqueta(p, u"Archivo sonido"_s, 34, 72, 100);
    edtArchivoSonido = new QLineEdit(p);
    edtArchivoSonido->setGeometry(136, 72, 330, 22);
    bbtnArchivoSonido = new QPushButton(u"..."_s, p);
    bbtnArchivoSonido->setGeometry(470, 72, 26, 22);
    bbtnReproducirSonido = new QPushButton(u"►"_s, p);
    bbtnReproducirSonido->setToolTip(u"Reproducir"_s);
    bbtnReproducirSonido->setGeometry(500, 72, 26, 22);
    etiqueta(p, u"Mostrar"_s, 34, 102, 60);
    sedtAvisoSonoroTiempo = numero(p, 96, 102);
    etiqueta(p, u"minutos antes."_s, 172, 102, 120);
    chkAvisoVisual = casilla(p, u"Mostrar aviso visual"_s, 14, 146);
    etiqueta(p, u"Mostrar"_s, 34, 174, 60);
    sedtAvisoVisualTiempo = numero(p, 96, 174);
    etiqueta(p, u"minutos antes."_s, 172, 174, 120);
    // Toggling either notice re-runs the enable rules for its file, play and minutes controls.
    connect(chkAvisoSonoro, &QCheckBox::toggled, this, &TfrmConfiguracion::actualizarDependientes);
    connect(chkAvisoVisual, &QCheckBox::toggled, this, &TfrmConfiguracion::actualizarDependientes);
    connect(bbtnArchivoSonido, &QPushButton::clicked, this, &TfrmConfiguracion::buscarSonido);
    connect(bbtnReproducirSonido, &QPushButton::clicked, this, [this] {
        // Plays only when there is an application base and the typed file exists; otherwise the
        // click does nothing.
        if (AppBase() && existeArchivo(edtArchivoSonido->text()))
            ReproducirSonido(AppBase()->plataforma().audio(), edtArchivoSonido->text());
    });
}

void TfrmConfiguracion::crearSalvapantallas() {
    QWidget* p = tsSalvapantallas;
    rbSalvapantallasDesactivado = new QRadioButton(u"Desactivado"_s, p);
    rbSalvapantallasWindows = new QRadioButton(u"Mostrar el salvapantallas de Windows"_s, p);
    rbSalvapantallasWeb = new QRadioButton(u"Abrir una página web"_s, p);
    rbSalvapantallasFlash = new QRadioButton(u"Reproducir una animación Macromedia Flash"_s, p);
    int y = 44;
    // All four buttons share one parent, so they are mutually exclusive. Each toggle re-applies
    // which of the time and path controls are enabled.
    for (QRadioButton* r :
         {rbSalvapantallasDesactivado, rbSalvapantallasWindows, rbSalvapantallasWeb, rbSalvapantallasFlash}) {
        r->setGeometry(14, y, 400, 20);
        connect(r, &QRadioButton::toggled, this, &TfrmConfiguracion::actualizarDependientes);
        y += 24;
    }
    etiqueta(p, u"Tiempo de espera"_s, 14, 152, 120);
    sedtSalvapantallasTiempo = numero(p, 136, 152);
    etiqueta(p, u"minutos."_s, 212, 152, 80);
    etiqueta(p, u"Ruta del archivo"_s, 14, 184, 120);
    edtPublicidadRuta = new QLineEdit(p);
    edtPublicidadRuta->setGeometry(136, 184, 380, 22);
    bbtnPublicidadRuta = new QPushButton(u"..."_s, p);
    bbtnPublicidadRuta->setGeometry(520, 184, 26, 22);
    bbtnProbarSalvapantallas = new QPushButton(u"&Probar"_s, p);
    bbtnProbarSalvapantallas->setGeometry(136, 220, 94, 26);
    connect(bbtnPublicidadRuta, &QPushButton::clicked, this, &TfrmConfiguracion::buscarPublicidad);
    connect(bbtnProbarSalvapantallas, &QPushButton::clicked, this, &TfrmConfiguracion::ProbarSalvapantallas);
}

void TfrmConfiguracion::crearComunicacion() {
    QWidget* p = tsComunicacion;
    etiqueta(p, u"Puerto comunicación"_s, 14, 44, 140);
    edtPuertoComunicacion = new QLineEdit(p);
    edtPuertoComunicacion->setGeometry(156, 44, 80, 22);
    bbtnPuertoDefecto = new QPushButton(u"Valor por defecto"_s, p);
    bbtnPuertoDefecto->setGeometry(244, 42, 130, 26);
    // Only fills the field; the value is checked and saved with the rest on Aceptar.
    connect(bbtnPuertoDefecto, &QPushButton::clicked, this, [this] { edtPuertoComunicacion->setText(u"130"_s); });
}

void TfrmConfiguracion::crearCarpetas() {
    QWidget* p = tsCarpetas;
    etiqueta(p, u"Lista de carpetas permitidas y/o unidades de disco"_s, 14, 40, 400);
    // Row 0 will hold the downloads-folder placeholder, and the typed folders follow it.
    lbxCarpetas = new QListWidget(p);
    lbxCarpetas->setGeometry(14, 62, 560, 240);
    etiqueta(p, u"Nombre de carpeta o unidad de disco"_s, 14, 312, 300);
    edtDirectorio = new QLineEdit(p);
    edtDirectorio->setGeometry(14, 334, 440, 22);
    bbtnBuscarDir = new QPushButton(u"..."_s, p);
    bbtnBuscarDir->setGeometry(458, 334, 26, 22);
    bbtnAddDir = new QPushButton(u"+"_s, p);
    bbtnAddDir->setGeometry(490, 334, 40, 22);
    bbtnDropDir = new QPushButton(u"-"_s, p);
    bbtnDropDir->setGeometry(534, 334, 40, 22);
    connect(bbtnAddDir, &QPushButton::clicked, this, &TfrmConfiguracion::AnadirCarpeta);
    connect(bbtnDropDir, &QPushButton::clicked, this, &TfrmConfiguracion::QuitarCarpeta);
    connect(bbtnBuscarDir, &QPushButton::clicked, this, &TfrmConfiguracion::buscarDirectorio);
}

void TfrmConfiguracion::crearRestricciones() {
    QWidget* t = tsRestricciones;
    tbrRestricciones = crearBarra(t, 7 * 48 + 8);
    pcRestricciones = new QStackedWidget(t);
    pcRestricciones->setGeometry(kAnchoBarra + 12, 4, kAnchoPagina, kAltoPagina + 30);
    // One captioned page per restriction row, built in row order from 1 up to kNumFilas.
    for (int fila = 1; fila <= TBDRestriccion::kNumFilas; ++fila)
        paginasRestriccion_ << crearPagina(pcRestricciones, TBDRestriccion::TituloFila(fila));
    // Tool-bar order; each button shows the page of its row.
    const QList<std::tuple<QToolButton**, QString, QString, int>> botones = {
        {&tbtnBarraTareas, u"&Barra de tareas"_s, u"tbtnBarraTareas"_s, 1},
        {&tbtnEscritorio, u"&Escritorio"_s, u"tbtnEscritorio"_s, 2},
        {&tbtnExplorador, u"E&xplorador"_s, u"tbtnExplorador"_s, 3},
        {&tbtnUnidadesDisco, u"&Unidades disco"_s, u"tbtnUnidadesDisco"_s, 4},
        {&tbtnIE, u"&Internet Explorer"_s, u"tbtnIE"_s, 5},
        {&tbtnMSOffice, u"M&S Office"_s, u"tbtnMSOffice"_s, 7},
        {&tbtnIconos, u"Ico&nos especiales"_s, u"tbtnIconos"_s, 6},
    };
    // The row number is copied by value, so each button opens its own row.
    for (const auto& [boton, texto, nombre, fila] : botones) {
        *boton = crearBoton(tbrRestricciones, texto, nombre);
        const int f = fila;
        connect(*boton, &QToolButton::clicked, this, [this, f] { irARestriccion(f); });
    }
    static_cast<QVBoxLayout*>(tbrRestricciones->layout())->addStretch();
    bbtnTodas = new QPushButton(u"Marcar todas"_s, t);
    bbtnNinguna = new QPushButton(u"Desmarcar todas"_s, t);
    bbtnPorDefecto = new QPushButton(u"Por defecto"_s, t);
    // The three bulk buttons go under the bar at y 354, 384 and 414.
    int yb = 7 * 48 + 18;
    for (QPushButton* b : {bbtnTodas, bbtnNinguna, bbtnPorDefecto}) {
        b->setGeometry(4, yb, kAnchoBarra, 26);
        b->setAutoDefault(false);
        yb += 30;
    }
    connect(bbtnTodas, &QPushButton::clicked, this, [this] { MarcarTodas(true); });
    connect(bbtnNinguna, &QPushButton::clicked, this, [this] { MarcarTodas(false); });
    connect(bbtnPorDefecto, &QPushButton::clicked, this, &TfrmConfiguracion::PorDefecto);

    // The switches, in two columns per page; the tool-bar buttons of
    // Internet Explorer in a group of their own.
    QList<QList<TRestriccion>> porFila(TBDRestriccion::kNumFilas + 1);
    for (int i = 0; i < kNumRestricciones; ++i)
        porFila[InfoRestriccion(TRestriccion(i)).fila] << TRestriccion(i);
    // (624 - 30) / 2 = 297 pixels per half-page column.
    const int anchoColumna = (kAnchoPagina - 30) / 2;
    auto crear = [this](QWidget* padre, TRestriccion r, int x, int y, int ancho) {
        const TInfoRestriccion& info = InfoRestriccion(r);
        QCheckBox* c = casilla(padre, QString::fromUtf16(info.titulo), x, y, ancho);
        c->setObjectName(QString::fromUtf16(info.casilla));
        casillas_[size_t(r)] = c;
    };
    // Rows 4 and 5 are not laid out by this loop; row 5 gets its own layout below.
    for (int fila : {1, 2, 3, 6, 7}) {
        const QList<TRestriccion>& lista = porFila[fila];
        // porColumna is half the count rounded up. With 7 switches it is 4: items 0–3 go in the
        // first column and 4–6 in the second. For example, item 5 lands at x = 10 + 307 = 317, y =
        // 40 + 1×22 = 62.
        const int porColumna = int((lista.size() + 1) / 2);
        for (int i = 0; i < lista.size(); ++i)
            crear(PaginaRestriccion(fila), lista[i], 10 + (i / porColumna) * (anchoColumna + 10),
                  40 + (i % porColumna) * 22, anchoColumna);
        // The halves are equal by design; with the desktop's font a long
        // caption of the first column is cut while the second has room to
        // spare: the first column takes what its captions need and the
        // second moves right, as far as its own captions still fit.
        int necesario[2] = {0, 0};
        for (int i = 0; i < lista.size(); ++i)
            necesario[i / porColumna] = qMax(necesario[i / porColumna], Casilla(lista[i])->sizeHint().width());
        // The first column is at least 297 pixels and at least its widest caption, but no wider
        // than leaves the second column its own widest caption. With needs of 340 and 200 the
        // bound is 594 - 200 = 394, so the first column takes 340 and the second starts at 360
        // with 254 pixels.
        const int primera = qBound(anchoColumna, necesario[0], kAnchoPagina - 30 - necesario[1]);
        for (int i = 0; i < lista.size(); ++i) {
            QCheckBox* c = Casilla(lista[i]);
            // First-column boxes are only widened; second-column boxes are moved right and given
            // the rest of the page.
            if (i / porColumna == 0)
                c->resize(primera, c->height());
            else
                c->setGeometry(10 + primera + 10, c->y(), kAnchoPagina - 30 - primera, c->height());
        }
    }
    QWidget* ie = PaginaRestriccion(5);
    auto* gBotones = new QGroupBox(u"Ocultar botones de la barra de herramientas"_s, ie);
    gBotones->setGeometry(330, 36, 290, 270);
    int generales = 0, botonesIE = 0;
    for (TRestriccion r : porFila[5]) {
        // Switches at position 15 or lower are listed on the left, 19 pixels apart. The others go
        // in the group box, 11 per column and 140 pixels apart, so the 12th one opens a second
        // column at x 150, y 22.
        if (InfoRestriccion(r).posicion <= 15) {
            crear(ie, r, 10, 40 + generales * 19, 316);
            ++generales;
        } else {
            crear(gBotones, r, 10 + (botonesIE / 11) * 140, 22 + (botonesIE % 11) * 22, 136);
            ++botonesIE;
        }
    }
    etiqueta(ie, u"Página inicio"_s, 10, 340, 100);
    edtIEPaginaInicio = new QLineEdit(ie);
    edtIEPaginaInicio->setGeometry(112, 340, 420, 22);
    bbtnPagInicioVer = new QPushButton(u"Ver"_s, ie);
    bbtnPagInicioVer->setGeometry(538, 338, 60, 26);
    etiqueta(ie, u"Directorio para las descargas de Internet Explorer y MSN Messenger"_s, 10, 370, 500);
    edtIERutaDescargas = new QLineEdit(ie);
    edtIERutaDescargas->setGeometry(10, 394, 522, 22);
    bbtnDescargasBuscar = new QPushButton(u"..."_s, ie);
    bbtnDescargasBuscar->setGeometry(538, 394, 26, 22);
    connect(bbtnDescargasBuscar, &QPushButton::clicked, this, &TfrmConfiguracion::buscarDescargas);
    // The typed start page is opened through the platform shell. An empty field, or no application
    // base, does nothing.
    connect(bbtnPagInicioVer, &QPushButton::clicked, this, [this] {
        const QString direccion = edtIEPaginaInicio->text().trimmed();
        if (!direccion.isEmpty() && AppBase())
            AppBase()->plataforma().shell().ejecutar(direccion, QString(), QString(), ModoMostrar::Normal);
    });

    QWidget* unidades = PaginaRestriccion(TBDRestriccion::kFilaUnidades);
    // One box per letter A–Z, in columns of 9. 'J' (i = 9) opens the second column at (210, 40),
    // and the third column holds S to Z, 8 boxes.
    for (int i = 0; i < 26; ++i) {
        const QChar letra(u'A' + i);
        QCheckBox* c =
            casilla(unidades, u"Ocultar unidad "_s + letra + u':', 10 + (i / 9) * 200, 40 + (i % 9) * 22, 190);
        c->setObjectName(u"chkUnidad"_s + letra);
        unidades_[size_t(i)] = c;
    }
}

// Any letter outside 'A'..'Z', lowercase included, gives nullptr; for example, 'a' yields i = 32.
QCheckBox* TfrmConfiguracion::CasillaUnidad(QChar letra) const {
    const int i = letra.unicode() - u'A';
    return i >= 0 && i < 26 ? unidades_[size_t(i)] : nullptr;
}

void TfrmConfiguracion::crearProgramas() {
    QWidget* t = tsProgramas;
    dbgApps = new QTableWidget(t);
    dbgApps->setGeometry(6, 6, 640, 382);
    dbgApps->setColumnCount(7);
    dbgApps->setHorizontalHeaderLabels(
        {u"Visible"_s, u"Nombre"_s, u"Ruta programa"_s, u"Índ."_s, u"Edad"_s, u"Img."_s, u"Tipo de Cierre"_s});
    // The close-type column is filled but kept hidden.
    dbgApps->setColumnHidden(6, true);
    // The table is read-only; entries change only through the editor window, and the table is
    // rebuilt from the database afterwards.
    dbgApps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgApps->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgApps->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgApps->verticalHeader()->hide();
    // Widths for the six visible columns; the hidden seventh keeps its default.
    const int anchos[] = {50, 170, 270, 40, 44, 40};
    for (int i = 0; i < 6; ++i)
        dbgApps->setColumnWidth(i, anchos[i]);
    dbgApps->setContextMenuPolicy(Qt::CustomContextMenu);
    auto boton = [t](const QString& texto, int y) {
        auto* b = new QPushButton(texto, t);
        b->setGeometry(656, y, 110, 28);
        b->setAutoDefault(false);
        return b;
    };
    bbtnNuevo = boton(u"Nuevo"_s, 8);
    bbtnEditar = boton(u"Editar"_s, 40);
    bbtnBorrar = boton(u"Borrar"_s, 72);
    bbtnSubir = boton(u"^"_s, 120);
    bbtnSubir->setToolTip(u"Subir programa"_s);
    bbtnBajar = boton(u"v"_s, 152);
    bbtnBajar->setToolTip(u"Bajar programa"_s);
    rgOrdenacion = new QGroupBox(u"Tipo de ordenación en la lista que verá el usuario"_s, t);
    rgOrdenacion->setGeometry(6, 394, 640, 56);
    auto* lo = new QHBoxLayout(rgOrdenacion);
    rbOrdenAlfabetico = new QRadioButton(u"Orden alfabético"_s, rgOrdenacion);
    rbOrdenEntrada = new QRadioButton(u"Orden de entrada"_s, rgOrdenacion);
    lo->addWidget(rbOrdenAlfabetico);
    lo->addWidget(rbOrdenEntrada);
    pmApps = new QMenu(this);
    QAction* aNuevo = pmApps->addAction(u"Nuevo"_s);
    QAction* aEditar = pmApps->addAction(u"Editar"_s);
    QAction* aBorrar = pmApps->addAction(u"Borrar"_s);
    pmApps->addSeparator();
    QAction* aSubir = pmApps->addAction(u"Subir programa"_s);
    QAction* aBajar = pmApps->addAction(u"Bajar programa"_s);
    connect(aNuevo, &QAction::triggered, this, &TfrmConfiguracion::NuevaAplicacion);
    connect(aEditar, &QAction::triggered, this, &TfrmConfiguracion::EditarAplicacion);
    connect(aBorrar, &QAction::triggered, this, &TfrmConfiguracion::BorrarAplicacion);
    connect(aSubir, &QAction::triggered, this, &TfrmConfiguracion::SubirAplicacion);
    connect(aBajar, &QAction::triggered, this, &TfrmConfiguracion::BajarAplicacion);
    // Re-evaluated each time the menu opens, so moving entries is offered only in entry order.
    connect(pmApps, &QMenu::aboutToShow, this, [this, aSubir, aBajar] {
        aSubir->setEnabled(rbOrdenEntrada->isChecked());
        aBajar->setEnabled(rbOrdenEntrada->isChecked());
    });
    connect(dbgApps, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& punto) { pmApps->popup(dbgApps->viewport()->mapToGlobal(punto)); });
    connect(bbtnNuevo, &QPushButton::clicked, this, &TfrmConfiguracion::NuevaAplicacion);
    connect(bbtnEditar, &QPushButton::clicked, this, &TfrmConfiguracion::EditarAplicacion);
    connect(bbtnBorrar, &QPushButton::clicked, this, &TfrmConfiguracion::BorrarAplicacion);
    connect(bbtnSubir, &QPushButton::clicked, this, &TfrmConfiguracion::SubirAplicacion);
    connect(bbtnBajar, &QPushButton::clicked, this, &TfrmConfiguracion::BajarAplicacion);
    // The cell clicked first becomes the current row, so the editor opens the entry that was
    // double-clicked.
    connect(dbgApps, &QTableWidget::cellDoubleClicked, this, [this] { EditarAplicacion(); });
    // Only the button that becomes checked reacts, so one switch of order reloads the table once,
    // keeping the selected entry selected in the new order.
    for (QRadioButton* r : {rbOrdenAlfabetico, rbOrdenEntrada})
        connect(r, &QRadioButton::toggled, this, [this](bool activo) {
            if (!activo)
                return;
            actualizarDependientes();
            AbrirCatalogo(IDSeleccionado());
        });
}

void TfrmConfiguracion::cargarDatos() {
    TAplicacion& app = aplicacion_;
    const TBDConfiguracion& c = app.Configuracion();
    const TFicheroIni& ini = app.Ini();
    // Opens on the first restriction row and on the security page.
    tbtnBarraTareas->setChecked(true);
    irARestriccion(1);
    tbtnSeguridad->setChecked(true);
    irAPagina(tsSeguridad);
    // The stored port number is the list index: 0 shows "COM 1", and a value of 10 or more leaves
    // no selection.
    for (int i = 1; i <= 10; ++i)
        cbPuertoSerie->addItem(u"COM "_s + QString::number(i));
    // These controls are hidden, yet they are still loaded here and saved by RecogerDatos.
    chkMinimizarInicio->hide();
    tbtnMonedero->hide();
    chkApagarEquipo->hide();
    chkMonedero->setChecked(false);

    if (AppBase()) {
        // Lists the skins found in the skin folder that match *.res.
        const QStringList skins = TSkinBase::ListarSkins(UnirRuta(AppBase()->CarpetaSkins(), u"*.res"_s));
        cbSkins->addItems(skins);
    }
    // Compares only the file name. A saved skin that is not listed selects the first entry; -1
    // remains only when the list is empty.
    const QString skin = QFileInfo(c.SkinRuta()).fileName();
    const int indiceSkin = cbSkins->findText(skin);
    cbSkins->setCurrentIndex(indiceSkin >= 0 || cbSkins->count() == 0 ? indiceSkin : 0);

    chkEjecutarInicio->setChecked(c.AutoArrancar());
    chkCerrarAppsAbiertas->setChecked(c.CerrarExes());
    chkCerrarVentanasExplorer->setChecked(ini.CerrarVentanasExplorer);
    chkApagarEquipo->setChecked(ini.ApagarEquipo);
    // The saved password goes into both fields, so the match check passes when they are left
    // untouched.
    edtPassword->setText(c.Password());
    edtPassword2->setText(c.Password());
    chkProtegerDesktop->setChecked(ini.Protege(TFicheroIni::prDesktop));
    chkProtegerFavorites->setChecked(ini.Protege(TFicheroIni::prFavorites));
    chkProtegerStartMenu->setChecked(ini.Protege(TFicheroIni::prStartMenu));
    chkProtegerQuickLaunch->setChecked(ini.Protege(TFicheroIni::prQuickLaunch));

    cbPuertoSerie->setCurrentIndex(c.MonederoPuertoCOM() < 10 ? c.MonederoPuertoCOM() : -1);
    chkBloquear->setChecked(c.MonederoBloquearRaton());
    const QList<QRadioButton*> acciones = {rbMonederoDejar, rbMonederoCerrarApps, rbMonederoCerrarSesion,
                                           rbMonederoReiniciar};
    // value() falls back to the first button for an action outside 0..3; the screensaver type
    // below does the same.
    acciones.value(c.MonederoAccion(), rbMonederoDejar)->setChecked(true);
    sedtMonederoTiempo->setValue(c.MonederoTiempo());

    (c.FormatoSeleccion() == 1 ? rbAparienciaEscritorio : rbAparienciaSkin)->setChecked(true);
    chkMostrarListaProgramas->setChecked(ini.MostrarListaProgramas);
    chkAccDirectoVolumen->setChecked(c.SkinMostrarSonido());
    chkAccDirectoDescargas->setChecked(c.SkinMostrarDescargas());
    chkMinimizarInicio->setChecked(ini.MinimizarAlInicio);

    chkAvisoSonoro->setChecked(c.AvisoSonoroMostrar());
    edtArchivoSonido->setText(c.AvisoSonoroFichero());
    sedtAvisoSonoroTiempo->setValue(c.AvisoSonoroTiempo());
    chkAvisoVisual->setChecked(c.AvisoVisualMostrar());
    sedtAvisoVisualTiempo->setValue(c.AvisoVisualTiempo());

    edtPuertoComunicacion->setText(QString::number(c.PuertoComunicacion()));
    const QList<QRadioButton*> tipos = {rbSalvapantallasDesactivado, rbSalvapantallasWindows, rbSalvapantallasWeb,
                                        rbSalvapantallasFlash};
    tipos.value(c.PublicidadTipo(), rbSalvapantallasDesactivado)->setChecked(true);
    sedtSalvapantallasTiempo->setValue(c.PublicidadTiempo());
    edtPublicidadRuta->setText(c.PublicidadRuta());

    lbxCarpetas->addItem(TextoCarpetaDescargas());
    lbxCarpetas->addItems(ini.Carpetas);

    edtIEPaginaInicio->setText(c.WebInicio());
    edtIERutaDescargas->setText(c.DirectorioDescargas());

    const TBDRestriccion& r = app.Restriccion();
    // Every restriction must have a checkbox from crearRestricciones, because each one is
    // dereferenced here.
    for (int i = 0; i < kNumRestricciones; ++i)
        casillas_[size_t(i)]->setChecked(r.Valor(TRestriccion(i)));
    for (int i = 0; i < 26; ++i)
        unidades_[size_t(i)]->setChecked(r.UnidadOculta(QChar(u'A' + i)));

    {
        // The blockers keep the order toggle from reloading the catalogue now; AbrirCatalogo below
        // loads it once.
        const QSignalBlocker b1(rbOrdenAlfabetico), b2(rbOrdenEntrada);
        (c.Ordenacion() == 1 ? rbOrdenEntrada : rbOrdenAlfabetico)->setChecked(true);
    }
    actualizarDependientes();
    AbrirCatalogo();
}

void TfrmConfiguracion::showEvent(QShowEvent* evento) {
    TfrmMaestro::showEvent(evento);
    // Focus goes to the password only on the first show, not when the window is shown again.
    if (!mostrada_) {
        mostrada_ = true;
        edtPassword->setFocus();
    }
}

void TfrmConfiguracion::irAPagina(QWidget* pagina) {
    // Also switches the outer tab, so a failed check elsewhere lands on its page.
    pcConfiguracionFicha->setCurrentWidget(tsConfiguracion);
    pcConfiguracion->setCurrentWidget(pagina);
    const QList<std::pair<QToolButton*, QWidget*>> botones = {{tbtnSeguridad, tsSeguridad},
                                                              {tbtnMonedero, tsMonedero},
                                                              {tbtnApariencia, tsApariencia},
                                                              {tbtnUsuario, tsUsuario},
                                                              {tbtnSalvapantallas, tsSalvapantallas},
                                                              {tbtnComunicacion, tsComunicacion},
                                                              {tbtnCarpetas, tsCarpetas}};
    // Checking the page's button unchecks the others, since they are auto-exclusive.
    for (const auto& [boton, p] : botones)
        if (p == pagina)
            boton->setChecked(true);
}

void TfrmConfiguracion::irARestriccion(int fila) {
    pcRestricciones->setCurrentWidget(PaginaRestriccion(fila));
    const QList<QToolButton*> botones = {tbtnBarraTareas, tbtnEscritorio, tbtnExplorador, tbtnUnidadesDisco,
                                         tbtnIE,          tbtnIconos,     tbtnMSOffice};
    // The list maps a row to its button: row 6 is the special-icons button and row 7 the Office
    // one, the reverse of their order on the bar.
    botones.value(fila - 1)->setChecked(true);
}

// 0 means none; 1 to 3 follow the radio order, the same order cargarDatos uses for PublicidadTipo.
int TfrmConfiguracion::tipoPublicidad() const {
    if (rbSalvapantallasWindows->isChecked())
        return 1;
    if (rbSalvapantallasWeb->isChecked())
        return 2;
    if (rbSalvapantallasFlash->isChecked())
        return 3;
    return 0;
}

// Empty without a selection or an application base; otherwise the skin folder joined with the
// listed file name.
QString TfrmConfiguracion::rutaSkin() const {
    if (cbSkins->currentIndex() < 0 || !AppBase())
        return QString();
    return UnirRuta(AppBase()->CarpetaSkins(), cbSkins->currentText());
}

// Each dependent control is enabled only while the choice above it applies. The time applies to
// any screensaver type, the path only to types 2 and 3, and moving entries only to entry order.
void TfrmConfiguracion::actualizarDependientes() {
    const bool monedero = chkMonedero->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{cbPuertoSerie, chkBloquear, rbMonederoDejar, rbMonederoCerrarApps,
                                                      rbMonederoCerrarSesion, rbMonederoReiniciar, sedtMonederoTiempo})
        w->setEnabled(monedero);
    const bool sonoro = chkAvisoSonoro->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{edtArchivoSonido, bbtnArchivoSonido, bbtnReproducirSonido,
                                                      sedtAvisoSonoroTiempo})
        w->setEnabled(sonoro);
    sedtAvisoVisualTiempo->setEnabled(chkAvisoVisual->isChecked());
    const int tipo = tipoPublicidad();
    sedtSalvapantallasTiempo->setEnabled(tipo != 0);
    edtPublicidadRuta->setEnabled(tipo == 2 || tipo == 3);
    bbtnPublicidadRuta->setEnabled(tipo == 2 || tipo == 3);
    bbtnSubir->setEnabled(rbOrdenEntrada->isChecked());
    bbtnBajar->setEnabled(rbOrdenEntrada->isChecked());
}

bool TfrmConfiguracion::eventFilter(QObject* objeto, QEvent* evento) {
    // F3 in any of the three path fields opens that field's chooser and consumes the key;
    // everything else goes to the base filter.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F3) {
        if (objeto == edtArchivoSonido) {
            buscarSonido();
            return true;
        }
        if (objeto == edtPublicidadRuta) {
            buscarPublicidad();
            return true;
        }
        if (objeto == edtIERutaDescargas) {
            buscarDescargas();
            return true;
        }
    }
    return TfrmMaestro::eventFilter(objeto, evento);
}

void TfrmConfiguracion::buscarSonido() {
    // The dialog starts in the folder of the current text; a cancelled dialog leaves the field as
    // it was.
    const QString f = QFileDialog::getOpenFileName(this, QString(), QFileInfo(edtArchivoSonido->text()).absolutePath(),
                                                   u"Archivos de sonido (*.wav)"_s);
    if (!f.isEmpty())
        edtArchivoSonido->setText(f);
}

void TfrmConfiguracion::buscarPublicidad() {
    const int tipo = tipoPublicidad();
    // Choosing a file makes sense only for the web-page and animation types; the filter follows
    // the type.
    if (tipo != 2 && tipo != 3)
        return;
    const QString filtro = tipo == 2 ? u"HTML (*.html *.htm)"_s : u"Macromedia Flash (*.swf)"_s;
    const QString f =
        QFileDialog::getOpenFileName(this, QString(), QFileInfo(edtPublicidadRuta->text()).absolutePath(), filtro);
    if (!f.isEmpty())
        edtPublicidadRuta->setText(f);
}

void TfrmConfiguracion::buscarDescargas() {
    const QString d =
        QFileDialog::getExistingDirectory(this, u"Seleccione el directorio"_s, edtIERutaDescargas->text());
    // The chosen folder is stored with the platform's separators, like the typed paths.
    if (!d.isEmpty())
        edtIERutaDescargas->setText(QDir::toNativeSeparators(d));
}

void TfrmConfiguracion::buscarDirectorio() {
    const QString d = QFileDialog::getExistingDirectory(this, u"Seleccione el directorio"_s, edtDirectorio->text());
    if (!d.isEmpty())
        edtDirectorio->setText(QDir::toNativeSeparators(d));
}

// ------------------------------------------------------------------ checks

bool TfrmConfiguracion::comprobarCarpeta(const QString& carpeta, bool preguntar) {
    Mensajes* m = mensajes();
    // Text of only spaces counts as empty. An existing folder passes, and so does any folder when
    // preguntar is false. Otherwise the user is asked; with no message object the answer counts as
    // no.
    if (carpeta.trimmed().isEmpty()) {
        if (m)
            m->MostrarAviso(QString(), formato(kVacio, {u"Nombre de carpeta o unidad de disco"_s}));
        return false;
    }
    if (existeCarpeta(carpeta) || !preguntar)
        return true;
    return m && m->Confirmar(QString(), formato(u"El directorio \"%s\" no existe."_s, {carpeta}) + u' ' + kContinuar) ==
                    mrSi;
}

// Shared by the scratch check and RecogerDatos. It copies every configuration control except the
// password and touches neither the ini nor the restrictions.
void TfrmConfiguracion::llenarConfiguracion(TBDConfiguracion& c) const {
    c.SetAutoArrancar(chkEjecutarInicio->isChecked());
    c.SetCerrarExes(chkCerrarAppsAbiertas->isChecked());
    c.SetMonederoUsar(chkMonedero->isChecked());
    // No port selection is saved as 0.
    c.SetMonederoPuertoCOM(quint8(qMax(0, cbPuertoSerie->currentIndex())));
    c.SetMonederoBloquearRaton(chkBloquear->isChecked());
    c.SetMonederoAccion(rbMonederoCerrarApps->isChecked()     ? 1
                        : rbMonederoCerrarSesion->isChecked() ? 2
                        : rbMonederoReiniciar->isChecked()    ? 3
                                                              : 0);
    c.SetMonederoTiempo(qint16(sedtMonederoTiempo->value()));
    // Saves only the listed file name, not the joined path that rutaSkin builds.
    c.SetSkinRuta(cbSkins->currentIndex() >= 0 ? cbSkins->currentText() : QString());
    c.SetFormatoSeleccion(rbAparienciaEscritorio->isChecked() ? 1 : 0);
    c.SetSkinMostrarSonido(chkAccDirectoVolumen->isChecked());
    c.SetSkinMostrarDescargas(chkAccDirectoDescargas->isChecked());
    c.SetAvisoSonoroMostrar(chkAvisoSonoro->isChecked());
    c.SetAvisoSonoroFichero(edtArchivoSonido->text());
    c.SetAvisoSonoroTiempo(qint16(sedtAvisoSonoroTiempo->value()));
    c.SetAvisoVisualMostrar(chkAvisoVisual->isChecked());
    c.SetAvisoVisualTiempo(qint16(sedtAvisoVisualTiempo->value()));
    // A non-number would give 0, but Aceptar has already refused anything outside 1..65535.
    c.SetPuertoComunicacion(edtPuertoComunicacion->text().trimmed().toInt());
    c.SetPublicidadTipo(quint8(tipoPublicidad()));
    c.SetPublicidadTiempo(qint16(sedtSalvapantallasTiempo->value()));
    c.SetPublicidadRuta(edtPublicidadRuta->text());
    c.SetWebInicio(edtIEPaginaInicio->text());
    c.SetDirectorioDescargas(edtIERutaDescargas->text());
    c.SetOrdenacion(rbOrdenEntrada->isChecked() ? 1 : 0);
}

bool TfrmConfiguracion::validarConfiguracion() {
    Mensajes* m = mensajes();
    // Warns, moves to the page and focuses the control; it returns false so each handler can
    // return it directly.
    auto fallo = [&](const QString& texto, QWidget* pagina, QWidget* control) {
        if (m)
            m->MostrarAviso(QString(), texto);
        if (pagina)
            irAPagina(pagina);
        control->setFocus();
        return false;
    };
    // The ini values go into the live object now; leaving the window reads
    // Config.ini again.
    TFicheroIni& ini = aplicacion_.Ini();
    ini.CerrarVentanasExplorer = chkCerrarVentanasExplorer->isChecked();
    ini.ApagarEquipo = chkApagarEquipo->isChecked();
    ini.MostrarListaProgramas = chkMostrarListaProgramas->isChecked();
    ini.MinimizarAlInicio = chkMinimizarInicio->isChecked();
    ini.SetProtege(TFicheroIni::prDesktop, chkProtegerDesktop->isChecked());
    ini.SetProtege(TFicheroIni::prFavorites, chkProtegerFavorites->isChecked());
    ini.SetProtege(TFicheroIni::prStartMenu, chkProtegerStartMenu->isChecked());
    ini.SetProtege(TFicheroIni::prQuickLaunch, chkProtegerQuickLaunch->isChecked());
    // Each pass builds a fresh scratch configuration and lets Validar throw at the first failing
    // check. Only a downloads folder created on request loops again, re-running all checks.
    for (;;) {
        // A scratch object rather than app.Configuracion(), so failed checks leave the live
        // configuration untouched.
        TBDConfiguracion c(nullptr, aplicacion_.base());
        llenarConfiguracion(c);
        c.SetPassword(edtPassword->text());
        try {
            c.Validar();
            return true;
        } catch (const EConfigMonederoTiempo&) {
            return fallo(formato(kErroneo, {u"Tiempo de espera para ejecutar la acción"_s}), tsMonedero,
                         sedtMonederoTiempo);
        } catch (const EConfigAvisoSonoroFichero&) {
            return fallo(u"Ha seleccionado mostrar un aviso sonoro, pero no cual es el fichero que sonará."_s,
                         tsUsuario, edtArchivoSonido);
        } catch (const EConfigAvisoSonoroNoExiste&) {
            return fallo(formato(u"El archivo \"%s\" no existe."_s, {edtArchivoSonido->text()}), tsUsuario,
                         edtArchivoSonido);
        } catch (const EConfigAvisoSonoroTiempo&) {
            return fallo(formato(kErroneo, {u"Aviso sonoro"_s}), tsUsuario, sedtAvisoSonoroTiempo);
        } catch (const EConfigAvisoVisualTiempo&) {
            return fallo(formato(kErroneo, {u"Aviso visual"_s}), tsUsuario, sedtAvisoVisualTiempo);
        } catch (const EConfigPasswordVacio&) {
            return fallo(u"El equipo necesita una contraseña para su correcto funcionamiento."_s, tsSeguridad,
                         edtPassword);
        } catch (const EConfigPasswordPeque&) {
            return fallo(u"La contraseña tiene que tener como mínimo 4 carácteres"_s, tsSeguridad, edtPassword);
        } catch (const EConfigPublicidadTiempo&) {
            return fallo(formato(kErroneo, {u"Tiempo de espera"_s}), tsSalvapantallas, sedtSalvapantallasTiempo);
        } catch (const EConfigPublicidadRuta&) {
            return fallo(formato(u"Ha seleccionado mostrar un fichero %s, pero para ello deberá escribir uno."_s,
                                 {tipoPublicidad() == 2 ? u"html"_s : u"flash"_s}),
                         tsSalvapantallas, edtPublicidadRuta);
        } catch (const EConfigPublicidadNoExiste&) {
            return fallo(formato(u"El archivo \"%s\" no existe."_s, {edtPublicidadRuta->text()}), tsSalvapantallas,
                         edtPublicidadRuta);
        } catch (const EConfigDirDescargasNoExiste&) {
            const QString carpeta = edtIERutaDescargas->text();
            auto irADescargas = [&] {
                pcConfiguracionFicha->setCurrentWidget(tsRestricciones);
                irARestriccion(5);
                edtIERutaDescargas->setFocus();
                return false;
            };
            if (carpeta.trimmed().isEmpty()) {
                if (m)
                    m->MostrarAviso(QString(), u"El directorio no puede estar en blanco."_s);
                return irADescargas();
            }
            const bool crear =
                m && m->Confirmar(QString(), formato(u"El directorio \"%s\" no existe. ¿Desea crearlo ahora?"_s,
                                                     {carpeta})) == mrSi;
            // The check is repeated after mkpath. A refusal, or a folder that still does not
            // exist, sends the user back to the field.
            if (!crear || !QDir().mkpath(carpeta) || !existeCarpeta(carpeta))
                return irADescargas();
            // Created: the checks after this one still have to pass.
        }
    }
}

bool TfrmConfiguracion::comprobarCatalogo() {
    Mensajes* m = mensajes();
    // Decides which wording the missing-program question uses.
    const bool porDefecto = aplicacion_.Configuracion().EsNecesarioConfigurar();
    const QString carpetaPrograma = AppBase() ? AppBase()->CarpetaPrograma() : QString();
    auto preguntar = [&](const QString& primera) {
        return m && m->Confirmar(QString(), primera + u' ' + kContinuar) == mrSi;
    };
    // Switches to the program tab and paints red the given column of every entry the test flags.
    // It is bounded by both the catalogue and the table sizes.
    auto marcar = [this](int columna, const std::function<bool(const TAppPermitida&)>& falta) {
        pcConfiguracionFicha->setCurrentWidget(tsProgramas);
        for (int i = 0; i < catalogo_->Count() && i < dbgApps->rowCount(); ++i)
            if (falta(catalogo_->Item(i)))
                if (QTableWidgetItem* it = dbgApps->item(i, columna))
                    it->setForeground(Qt::red);
    };
    // A program is missing when its executable path does not exist.
    auto faltaPrograma = [](const TAppPermitida& a) { return !existeArchivo(a.Aux().Ejecutable.Ruta()); };
    // An empty image path is allowed. Otherwise the image counts as missing only when it exists
    // neither as given nor relative to the program folder.
    auto faltaImagen = [&carpetaPrograma](const TAppPermitida& a) {
        return !a.ImagenRuta.isEmpty() && !existeArchivo(a.ImagenRuta) &&
               !existeArchivo(UnirRuta(carpetaPrograma, a.ImagenRuta));
    };
    // One question per kind of gap, however many entries fail it. "Sí" moves on to the image
    // check, while a no marks the cells and refuses.
    for (int i = 0; i < catalogo_->Count(); ++i) {
        if (!faltaPrograma(catalogo_->Item(i)))
            continue;
        const QString primera =
            porDefecto
                ? u"Hay programas que no existen en este equipo pero están dados de alta por defecto en QVCyber."_s
                : u"Hay programas que no existen en este equipo."_s;
        if (!preguntar(primera)) {
            marcar(2, faltaPrograma);
            return false;
        }
        break;
    }
    for (int i = 0; i < catalogo_->Count(); ++i) {
        if (!faltaImagen(catalogo_->Item(i)))
            continue;
        if (!preguntar(u"Hay imagénes que no existen en este equipo."_s)) {
            marcar(5, faltaImagen);
            return false;
        }
        break;
    }
    return true;
}

bool TfrmConfiguracion::Aceptar() {
    Mensajes* m = mensajes();
    auto aviso = [m](const QString& texto) {
        if (m)
            m->MostrarAviso(QString(), texto);
    };
    if (chkMonedero->isChecked() && cbPuertoSerie->currentIndex() < 0) {
        aviso(u"Ha seleccionado un monedero, pero no a través de que puerto COM está conectado."_s);
        irAPagina(tsMonedero);
        cbPuertoSerie->setFocus();
        return false;
    }
    bool esNumero = false;
    // Leading and trailing spaces are ignored before the number is read.
    const int puerto = edtPuertoComunicacion->text().trimmed().toInt(&esNumero);
    // A port the terminal cannot listen on is as wrong as one that is no number.
    if (!esNumero || puerto < 1 || puerto > 65535) {
        aviso(formato(kErroneo, {u"Puerto comunicación"_s}));
        irAPagina(tsComunicacion);
        edtPuertoComunicacion->setFocus();
        return false;
    }
    if (edtPassword->text() != edtPassword2->text()) {
        aviso(u"La contraseña no coincide."_s);
        edtPassword->clear();
        edtPassword2->clear();
        irAPagina(tsSeguridad);
        edtPassword->setFocus();
        return false;
    }
    // The list may be older than the folder: the chosen file must still be there.
    if (cbSkins->currentIndex() < 0 || !existeArchivo(rutaSkin())) {
        aviso(u"El equipo necesita una skin para su correcto funcionamiento."_s);
        irAPagina(tsApariencia);
        cbSkins->setFocus();
        return false;
    }
    // The defaults are filled in before validation, so Validar sees them and they are saved as
    // shown.
    if (edtIEPaginaInicio->text().trimmed().isEmpty())
        edtIEPaginaInicio->setText(PaginaInicioPorDefecto());
    if (edtIERutaDescargas->text().trimmed().isEmpty() && AppBase())
        edtIERutaDescargas->setText(AppBase()->CarpetaDescargasPropuesta());
    // Starts at 1 to skip the placeholder; the first folder refused selects its row.
    for (int i = 1; i < lbxCarpetas->count(); ++i) {
        if (!comprobarCarpeta(lbxCarpetas->item(i)->text(), true)) {
            irAPagina(tsCarpetas);
            lbxCarpetas->setCurrentRow(i);
            return false;
        }
    }
    // This also writes the ini fields into the live object, even when a later check fails.
    if (!validarConfiguracion())
        return false;
    if (!comprobarCatalogo())
        return false;
    done(mrAceptar);
    return true;
}

void TfrmConfiguracion::reject() {
    Mensajes* m = mensajes();
    // With no message object the window closes without asking.
    if (m && m->Confirmar(QString(),
                          u"¿Realmente desea salir? Si pulsa \"Sí\" se cerrará ésta pantalla y perderá los "
                          "cambios realizados."_s) != mrSi)
        return;
    TfrmMaestro::reject();
}

// ------------------------------------------------------------------ saving

void TfrmConfiguracion::RecogerDatos() {
    // Writes into the live objects. Marking the configuration as no longer needing setup is done
    // only here, on acceptance.
    TAplicacion& app = aplicacion_;
    TBDConfiguracion& c = app.Configuracion();
    llenarConfiguracion(c);
    c.SetEsNecesarioConfigurar(false);
    TFicheroIni& ini = app.Ini();
    ini.CerrarVentanasExplorer = chkCerrarVentanasExplorer->isChecked();
    ini.ApagarEquipo = chkApagarEquipo->isChecked();
    ini.MostrarListaProgramas = chkMostrarListaProgramas->isChecked();
    ini.MinimizarAlInicio = chkMinimizarInicio->isChecked();
    ini.SetProtege(TFicheroIni::prDesktop, chkProtegerDesktop->isChecked());
    ini.SetProtege(TFicheroIni::prFavorites, chkProtegerFavorites->isChecked());
    ini.SetProtege(TFicheroIni::prStartMenu, chkProtegerStartMenu->isChecked());
    ini.SetProtege(TFicheroIni::prQuickLaunch, chkProtegerQuickLaunch->isChecked());
    QStringList carpetas;
    // Row 0, the placeholder, is left out of the saved list.
    for (int i = 1; i < lbxCarpetas->count(); ++i)
        carpetas << lbxCarpetas->item(i)->text();
    ini.Carpetas = carpetas;
    TBDRestriccion& r = app.Restriccion();
    for (int i = 0; i < kNumRestricciones; ++i)
        r.SetValor(TRestriccion(i), casillas_[size_t(i)]->isChecked());
    for (int i = 0; i < 26; ++i)
        r.SetUnidadOculta(QChar(u'A' + i), unidades_[size_t(i)]->isChecked());
}

void TfrmConfiguracion::SalvarDatos() {
    TAplicacion& app = aplicacion_;
    // The order matters: the configuration with its password, then the restrictions, then the
    // application's program list reloaded from the database in the new order, then the ini file,
    // and last the folders exported to the registry.
    app.Configuracion().GuardarConPassword(edtPassword->text());
    app.Restriccion().GuardarRestricciones();
    app.Aplicaciones().Vaciar();
    app.Aplicaciones().Cargar(app.base(), app.Configuracion().Ordenacion());
    app.Ini().Guardar();
    app.Ini().ExportarCarpetas(app.base().plataforma().registro());
}

// --------------------------------------------------------------- catalogue

void TfrmConfiguracion::AbrirCatalogo(int id) {
    TAplicacion& app = aplicacion_;
    // The list is created on the first call and reused, but each call reloads it from the database
    // in the order the radios now show.
    if (!catalogo_)
        catalogo_ = std::make_unique<TAppPermitidaList>(app.BaseDatos());
    catalogo_->Cargar(app.base(), rbOrdenEntrada->isChecked() ? 1 : 0);
    dbgApps->setRowCount(catalogo_->Count());
    // Selects the row of the given ID, or the first row when the ID is not found, or nothing when
    // the list is empty.
    int fila = catalogo_->Count() > 0 ? 0 : -1;
    for (int i = 0; i < catalogo_->Count(); ++i) {
        const TAppPermitida& a = catalogo_->Item(i);
        if (a.ID == id)
            fila = i;
        auto* visible = new QTableWidgetItem;
        visible->setCheckState(a.Aux().Visible ? Qt::Checked : Qt::Unchecked);
        visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        visible->setBackground(a.Aux().Visible ? QColor(43, 219, 100) : QColor(255, 202, 202));
        dbgApps->setItem(i, 0, visible);
        auto* nombre = new QTableWidgetItem(a.Nombre);
        nombre->setData(Qt::UserRole, a.ID);
        dbgApps->setItem(i, 1, nombre);
        dbgApps->setItem(i, 2, new QTableWidgetItem(a.Aux().Ejecutable.Ruta()));
        dbgApps->setItem(
            i, 3, new QTableWidgetItem(a.AccesoDirectoIdx == 0 ? QString() : QString::number(a.AccesoDirectoIdx)));
        // Shows the stored age plus 3; for example, an Edad of 0 shows "+3".
        dbgApps->setItem(i, 4, new QTableWidgetItem(u'+' + QString::number(a.Aux().Edad + 3)));
        // This column tests the image path only as given, while comprobarCatalogo also tries it
        // relative to the program folder.
        dbgApps->setItem(i, 5, new QTableWidgetItem(existeArchivo(a.ImagenRuta) ? u"Sí"_s : u"No"_s));
        dbgApps->setItem(i, 6, new QTableWidgetItem(textoTipoCierre(a.Aux().TipoCierre)));
    }
    if (fila >= 0)
        dbgApps->setCurrentCell(fila, 1);
}

// Reads the ID stored in the name cell; 0 means no row, and every caller treats 0 as nothing to
// do.
int TfrmConfiguracion::IDSeleccionado() const {
    const int fila = dbgApps->currentRow();
    if (fila < 0 || !dbgApps->item(fila, 1))
        return 0;
    return dbgApps->item(fila, 1)->data(Qt::UserRole).toInt();
}

void TfrmConfiguracion::NuevaAplicacion() {
    TAplicacion& app = aplicacion_;
    // A blank entry is filled by the editor and written with Nuevo only when accepted; its new ID
    // then selects the row.
    TAppPermitida entrada(app.BaseDatos(), app.base());
    if (!TfrmAplicacionesAux::Editar(Entorno(), app, entrada, true))
        return;
    entrada.Nuevo();
    AbrirCatalogo(entrada.ID);
}

void TfrmConfiguracion::EditarAplicacion() {
    const int id = IDSeleccionado();
    if (id == 0)
        return;
    TAplicacion& app = aplicacion_;
    TAppPermitida entrada(app.BaseDatos(), app.base());
    // The entry is loaded from the database and written back with Actualizar only if the editor is
    // accepted.
    entrada.CargarPorID(id, nullptr);
    if (!TfrmAplicacionesAux::Editar(Entorno(), app, entrada, false))
        return;
    entrada.Actualizar();
    AbrirCatalogo(id);
}

void TfrmConfiguracion::BorrarAplicacion() {
    const int id = IDSeleccionado();
    if (id == 0)
        return;
    Mensajes* m = mensajes();
    // Without a message object nothing is deleted, since no confirmation can be given.
    if (!m || m->Confirmar(QString(), u"¿Está seguro de que desea borrar el programa de la lista?"_s) != mrSi)
        return;
    TAplicacion& app = aplicacion_;
    TAppPermitida entrada(app.BaseDatos(), app.base());
    entrada.CargarPorID(id, nullptr);
    entrada.Borrar();
    AbrirCatalogo();
}

void TfrmConfiguracion::SubirAplicacion() {
    const int id = IDSeleccionado();
    if (id == 0 || !rbOrdenEntrada->isChecked())
        return;
    TAppPermitida entrada(aplicacion_.BaseDatos(), aplicacion_.base());
    entrada.CargarPorID(id, nullptr);
    // Subir returns the ID to select after the move; Bajar below does the same.
    AbrirCatalogo(entrada.Subir());
}

void TfrmConfiguracion::BajarAplicacion() {
    const int id = IDSeleccionado();
    if (id == 0 || !rbOrdenEntrada->isChecked())
        return;
    TAppPermitida entrada(aplicacion_.BaseDatos(), aplicacion_.base());
    entrada.CargarPorID(id, nullptr);
    AbrirCatalogo(entrada.Bajar());
}

// ----------------------------------------------------------- other buttons

void TfrmConfiguracion::MarcarTodas(bool activo) {
    // Covers the restriction switches and the drive boxes, but not the text fields on those pages.
    for (QCheckBox* c : casillas_)
        c->setChecked(activo);
    for (QCheckBox* c : unidades_)
        c->setChecked(activo);
}

void TfrmConfiguracion::PorDefecto() {
    // A fresh profile holds the defaults for the system family. Only the controls change; nothing
    // is saved until Aceptar.
    TBDRestriccion perfil;
    const bool familia95 = AppBase() && TWindowsVersion(AppBase()->plataforma().sistema()).Familia9x();
    perfil.AsignarPorDefecto(familia95);
    for (int i = 0; i < kNumRestricciones; ++i)
        casillas_[size_t(i)]->setChecked(perfil.Valor(TRestriccion(i)));
    for (int i = 0; i < 26; ++i)
        unidades_[size_t(i)]->setChecked(perfil.UnidadOculta(QChar(u'A' + i)));
}

void TfrmConfiguracion::AnadirCarpeta() {
    const QString carpeta = edtDirectorio->text();
    // The existence check comes first, then an exact, case-sensitive text match against the listed
    // folders.
    if (!comprobarCarpeta(carpeta, true)) {
        edtDirectorio->setFocus();
        return;
    }
    for (int i = 1; i < lbxCarpetas->count(); ++i) {
        if (lbxCarpetas->item(i)->text() == carpeta) {
            if (Mensajes* m = mensajes())
                m->MostrarAviso(QString(), formato(u"El directorio \"%s\" ya está incluido en la lista."_s, {carpeta}));
            return;
        }
    }
    lbxCarpetas->addItem(carpeta);
    edtDirectorio->clear();
}

void TfrmConfiguracion::QuitarCarpeta() {
    const int fila = lbxCarpetas->currentRow();
    // Row 0, the placeholder, cannot be removed; -1 (no selection) is refused too.
    if (fila < 1) {
        if (Mensajes* m = mensajes())
            m->MostrarAviso(QString(), u"Seleccione antes una carpeta."_s);
        return;
    }
    // takeItem hands the item over, so it is deleted here.
    delete lbxCarpetas->takeItem(fila);
}

void TfrmConfiguracion::MostrarEditorSkins() {
    const QString skin = rutaSkin();
    if (skin.isEmpty())
        return;
    // Starts the skin editor from the bin folder, with the skin's full path as its single
    // argument.
    aplicacion_.Restricciones().Ejecutar(UnirRuta(aplicacion_.base().CarpetaBin(), u"qveditor"_s), skin,
                                         ModoMostrar::Normal, FormaParametros::ArgumentoUnico);
}

void TfrmConfiguracion::ProbarSalvapantallas() {
    // What the controls say now, not what is saved: the preview is how the
    // administrator tries a page or a picture before accepting it.
    aplicacion_.Salvapantallas().MostrarSalvapantallas(tipoPublicidad(), sedtSalvapantallasTiempo->value(),
                                                       edtPublicidadRuta->text());
}

// ------------------------------------------------------------------ modal

bool TfrmConfiguracion::MostrarConfiguracion(const EntornoVentanas& entorno, TAplicacion& aplicacion,
                                             bool conProgreso) {
    TAplicacion& app = aplicacion;
    // The wait window is used only when conProgreso is set; otherwise every paso does nothing.
    Espera* espera = conProgreso ? app.contexto().espera : nullptr;
    auto paso = [espera](const QString& texto) {
        if (espera)
            espera->Avanzar(texto);
    };
    std::unique_ptr<TfrmConfiguracion> v(TfrmBase::Crear<TfrmConfiguracion>(entorno, app));
    v->SetLiberarAlCerrar(false);
    // Opened from the wizard ("Avanzado ...") or over the start-up's wait
    // window, both on top.
    v->PrepararEncima();
    // Input is free here: the reconfigure close lifted the lock, and the
    // first-run wizard holds the interactive mode for its own pages.
    const int resultado = v->exec();
    // The wait window stays open: the re-open steps it and closes it.
    if (espera)
        espera->Mostrar(2, 8, false, 1);
    // Accepted: the controls go into the live objects first and are saved afterwards.
    if (resultado == mrAceptar) {
        paso(u"Cargando datos de configuración"_s);
        v->RecogerDatos();
        paso(u"Cargando datos de restricciones"_s);
        paso(u"Grabando los datos"_s);
        v->SalvarDatos();
        paso(u"Saliendo"_s);
        return true;
    }
    paso(u"Restaurando valores"_s);
    // Catalogue edits were already written to the database. The application's list, loaded before
    // the window opened, holds the earlier catalogue and is rewritten from it.
    TAppPermitidaList& inicial = app.Aplicaciones();
    if (inicial.Count() > 0) {
        inicial.Reescribir();
    } else {
        // Nothing to write back: every entry there is was added meanwhile.
        TTransaccion t(app.BaseDatos());
        TAppPermitidaAux(app.BaseDatos()).BorrarTodos();
        TAppPermitida(app.BaseDatos(), app.base()).BorrarTodos();
        t.Confirmar();
    }
    // Reloads the ini, because validarConfiguracion may have put unsaved values into the live
    // object.
    app.Ini().Cargar();
    return false;
}

}  // namespace qv
