/*
 * Runs the skinned application-selection screen. The constructor wires the skin frame's buttons,
 * found by name, plus its list and volume slider, to filtering, launching, downloads, time,
 * password and exit; AlCrear then fixes and maximizes the frameless window, loads news, labels and
 * the current volume. CargarAplicaciones fills the four shortcut slots from the permitted
 * applications, and Filtrar refills the list with games or programs, storing each row's key in
 * ClaveMenu so the selection and the launcher find the application by row. The launcher is made on
 * first use, and every text setter updates the base and the frame alike.
 */
#include "screens/UfrmSeleccion.h"

#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/ULanzador.h"
#include "aplicacion/UNoticias.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "lockdown/URestricciones.h"
#include "screens/UQVVolCtrl.h"
#include "skins/AplicarSkin.h"
#include "skins/UQVBevel.h"
#include "skins/USkin.h"
#include "skins/UframeSkinSeleccion.h"

#include <QKeyEvent>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace qv {

TfrmSeleccion::TfrmSeleccion(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent)
    : TfrmSeleccionBase(entorno, aplicacion, parent) {
    setWindowTitle(u"Selección de aplicaciones"_s);
    setStyleSheet(u"qv--TfrmSeleccion{background:#FB5B53;}"_s);
    resize(776, 536);
    frameSkinSeleccion = new TframeSkinSeleccion(this);
    frameSkinSeleccion->setGeometry(rect());
    auto* f = frameSkinSeleccion;
    auto boton = [f](const char* nombre) { return f->boton(QLatin1String(nombre)); };
    // Filtrar maps 2 to applications of Tipo 0 and 1 to Tipo 1.
    connect(boton("btnProgramas"), &TQVBevel::clic, this, [this] { Filtrar(2); });
    connect(boton("btnJuegos"), &TQVBevel::clic, this, [this] { Filtrar(1); });
    connect(boton("btnIniciar"), &TQVBevel::clic, this, [this] {
        frameSkinSeleccion->OcultarDescripcion();
        IniciarSeleccionada();
    });
    // i is captured by value, so btnApp1..btnApp4 start slots 1..4.
    for (int i = 1; i <= 4; ++i)
        connect(f->boton(u"btnApp%1"_s.arg(i)), &TQVBevel::clic, this, [this, i] { IniciarAcceso(i); });
    connect(boton("btnVerTiempo"), &TQVBevel::clic, this, &TfrmSeleccionBase::MostrarTiempo);
    connect(boton("btnCambiarPassword"), &TQVBevel::clic, this, &TfrmSeleccionBase::CambiarPassword);
    connect(boton("btnDescargas"), &TQVBevel::clic, this, &TfrmSeleccion::Descargas);
    connect(boton("btnFin"), &TQVBevel::clic, this, &TfrmSeleccionBase::Salir);
    connect(f->lvwApps(), &QTreeWidget::itemSelectionChanged, this, &TfrmSeleccion::filaElegida);
    connect(f->lvwApps(), &QTreeWidget::itemDoubleClicked, this, [this] { IniciarSeleccionada(); });
    // fijandoVolumen_ keeps the slider's initial positioning in AlCrear from running
    // CambiarVolumen.
    connect(f->tbrVolumen(), &QSlider::valueChanged, this, [this](int v) {
        if (!fijandoVolumen_)
            CambiarVolumen(v);
    });
}

TfrmSeleccion::~TfrmSeleccion() = default;

TLanzador& TfrmSeleccion::lanzador() {
    // Made on the first launch and reused for the window's lifetime.
    if (!lanzador_)
        lanzador_ = std::make_unique<TLanzador>(Aplicacion().Restricciones(), Aplicacion().contexto().mensajes);
    return *lanzador_;
}

void TfrmSeleccion::CargarImagenes() {
    if (TSkinBase* skin = Aplicacion().contexto().skin.get())
        AplicarSkin(*skin, *frameSkinSeleccion);
}

void TfrmSeleccion::AlCrear() {
    AnadirSinInterceptar(frameSkinSeleccion->lvwApps());
    OcultarMarco();
    SetFijo(true);
    PublicidadCambiada();
    Maximizar();
    frameSkinSeleccion->fijarFiltro(0);
    frameSkinSeleccion->OcultarDescripcion();
    TNoticias& noticias = Aplicacion().Noticias();
    noticias.ActualizarNoticias();
    frameSkinSeleccion->MostrarNoticias(noticias.lineas(), Aplicacion().direccionNoticias());
    SetTiempoTexto(u"Tiempo usado: "_s);
    SetBonoTexto(u"Bono restante: "_s);
    // The wave volume, 0..255 on the slider (top loudest).
    volCtrl_ = new TQVVolCtrl(Aplicacion().base().plataforma().audio(), this);
    const int volumen = volCtrl_->Volume();
    // The current volume is written back narrowed to a byte.
    volCtrl_->SetVolume(quint8(volumen));
    fijandoVolumen_ = true;
    // The slider is inverted: volume 255 sits at position 0; the text is an integer percentage,
    // 128 showing 50.
    frameSkinSeleccion->fijarVolumen(255 - volumen);
    fijandoVolumen_ = false;
    frameSkinSeleccion->fijarVolumenTexto(volumen * 100 / 255);
}

void TfrmSeleccion::SetBono(const QString& v) {
    TfrmSeleccionBase::SetBono(v);
    frameSkinSeleccion->fijarBono(v);
}
void TfrmSeleccion::SetBonoTexto(const QString& v) {
    TfrmSeleccionBase::SetBonoTexto(v);
    frameSkinSeleccion->fijarBonoTexto(v);
}
void TfrmSeleccion::SetNombreCliente(const QString& v) {
    TfrmSeleccionBase::SetNombreCliente(v);
    frameSkinSeleccion->fijarNombreUsuario(v);
}
void TfrmSeleccion::SetNombreEmpresa(const QString& v) {
    TfrmSeleccionBase::SetNombreEmpresa(v);
    frameSkinSeleccion->fijarLocal(v);
}
void TfrmSeleccion::SetTiempo(const QString& v) {
    TfrmSeleccionBase::SetTiempo(v);
    frameSkinSeleccion->fijarTiempo(v);
}
void TfrmSeleccion::SetTiempoTexto(const QString& v) {
    TfrmSeleccionBase::SetTiempoTexto(v);
    frameSkinSeleccion->fijarTiempoTexto(v);
}

void TfrmSeleccion::CargarAplicaciones() {
    TAppPermitidaList& lista = Aplicacion().Aplicaciones();
    const int edad = Aplicacion().EstadoConexion().Edad();
    frameSkinSeleccion->PrepararLista(lista.Imagenes());
    frameSkinSeleccion->VaciarAccesosDirectos();
    // All four slots are emptied first, so a shortcut gone from the list no longer starts
    // anything.
    for (auto& a : accesos_)
        a.reset();
    for (int i = 0; i < lista.Count(); ++i) {
        const TAppPermitida& app = lista.Item(i);
        const int slot = app.AccesoDirectoIdx;
        // Applications not allowed for the client's age, or with a slot outside 1..4, get no
        // shortcut.
        if (!app.PermitidaPara(edad) || slot < 1 || slot > 4)
            continue;
        // A later entry with the same slot replaces an earlier one.
        const TFileDatos& exe = app.Aux().Ejecutable;
        accesos_[slot - 1] = exe;
        frameSkinSeleccion->fijarAccesoDirecto(slot, exe.Ruta(), app.AccesoDirectoTexto, exe.Icono());
    }
}

const TFileDatos* TfrmSeleccion::Acceso(int slot) const {
    // Empty or out-of-range slots give null, which IniciarAcceso treats as nothing to start.
    if (slot < 1 || slot > 4 || !accesos_[slot - 1])
        return nullptr;
    return &*accesos_[slot - 1];
}

void TfrmSeleccion::Filtrar(int filtro) {
    frameSkinSeleccion->fijarFiltro(filtro);
    frameSkinSeleccion->OcultarDescripcion();
    TAppPermitidaList& lista = Aplicacion().Aplicaciones();
    const int edad = Aplicacion().EstadoConexion().Edad();
    frameSkinSeleccion->VaciarLista();
    // Old row keys are cleared before the list is refilled, so a stale key cannot match a new row.
    lista.LimpiarClaves();
    // Any other filter leaves the list empty.
    if (filtro != 1 && filtro != 2)
        return;
    const int tipo = filtro == 1 ? 1 : 0;
    // Without this block, adding rows could fire itemSelectionChanged and filaElegida while the
    // list is half filled.
    const QSignalBlocker sin(frameSkinSeleccion->lvwApps());
    for (int i = 0; i < lista.Count(); ++i) {
        TAppPermitida& app = lista.Item(i);
        if (app.PermitidaPara(edad) && app.Aux().Tipo == tipo)
            app.ClaveMenu = frameSkinSeleccion->AnadirFila(app.Nombre, app.IndiceIcono);
    }
}

void TfrmSeleccion::filaElegida() {
    const int fila = frameSkinSeleccion->filaSeleccionada();
    // Rows are looked up by the key Filtrar stored in ClaveMenu.
    const TAppPermitida* app = fila < 0 ? nullptr : Aplicacion().Aplicaciones().BuscarPorClave(fila);
    if (!app || frameSkinSeleccion->lvwApps()->isHidden())
        return;
    frameSkinSeleccion->fijarImagenTexto(app->Descrip);
    frameSkinSeleccion->CargarImagenDescripcion(app->ImagenRuta);
    frameSkinSeleccion->MostrarDescripcion();
}

void TfrmSeleccion::IniciarSeleccionada() {
    if (frameSkinSeleccion->lvwApps()->isHidden())
        return;
    const int fila = frameSkinSeleccion->filaSeleccionada();
    if (fila < 0)
        return;
    // The launcher gets the row and resolves the application itself.
    lanzador().EjecutarAplicacion(Aplicacion().Aplicaciones(), fila);
}

void TfrmSeleccion::IniciarAcceso(int slot) {
    if (const TFileDatos* exe = Acceso(slot))
        lanzador().EjecutarArchivo(*exe);
}

void TfrmSeleccion::Descargas() {
    TAplicacion& app = Aplicacion();
    lanzador().EjecutarExplorador(app.base(), app.Configuracion(), app.Ini());
}

void TfrmSeleccion::CambiarVolumen(int posicion) {
    TAplicacion& app = Aplicacion();
    // When the skin does not offer sound, a notice is shown and the volume stays as it was.
    if (!app.Configuracion().SkinMostrarSonido()) {
        if (app.contexto().mensajes)
            app.contexto().mensajes->MostrarAviso(QString(), u"Esta opción no está disponible."_s);
        return;
    }
    // Position 0 gives volume 255 and 100%; position 200 gives 55 and 21%.
    const int volumen = 255 - qBound(0, posicion, 255);
    volCtrl_->SetVolume(quint8(volumen));
    frameSkinSeleccion->fijarVolumenTexto(volumen * 100 / 255);
}

void TfrmSeleccion::resizeEvent(QResizeEvent* evento) {
    TfrmSeleccionBase::resizeEvent(evento);
    if (frameSkinSeleccion)
        frameSkinSeleccion->setGeometry(rect());
}

void TfrmSeleccion::Maximizar() {
    // The window reaches 17 pixels past the work area's right edge and one
    // past its bottom; the skin is centred on what the screen shows.
    const TAplicacionBase& base = Aplicacion().base();
    const QRect ventana = base.AjustarSeleccion();
    // The overhang becomes margins: a 1920x1040 work area with a 1937x1041 window gives 17 right
    // and 1 bottom.
    frameSkinSeleccion->fijarFueraDePantalla(QMargins(0, 0, ventana.width() - base.areaTrabajo().width(),
                                                      ventana.height() - base.areaTrabajo().height()));
    setGeometry(ventana);
}

void TfrmSeleccion::keyPressEvent(QKeyEvent* evento) {
    // Only plain Ctrl+F exits; Ctrl+Shift+F passes to the base.
    if (evento->key() == Qt::Key_F && evento->modifiers() == Qt::ControlModifier) {
        Salir();
        return;
    }
    if (evento->key() == Qt::Key_F1) {
        Aplicacion().MostrarAyuda(1);
        return;
    }
    TfrmSeleccionBase::keyPressEvent(evento);
}

bool TfrmSeleccion::eventFilter(QObject* objeto, QEvent* evento) {
    // Enter in the list starts the selected row and goes no further.
    if (frameSkinSeleccion && objeto == frameSkinSeleccion->lvwApps() && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            IniciarSeleccionada();
            return true;
        }
    }
    return TfrmSeleccionBase::eventFilter(objeto, evento);
}

}  // namespace qv
