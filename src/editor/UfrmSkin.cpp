/*
 * Runs the skin editor's full-screen window. Preparar hands the skin to the subclass hooks in a
 * fixed order, applies the skin and its demo contents, and puts this window's event filter on
 * every widget inside the frame. In editor mode the filter consumes mouse clicks on those widgets.
 * A left press selects the frame's direct child that holds the widget, both in the property window
 * and with a dashed outline. On a background picture it also asks whether to replace the file.
 * Property changes re-place the outline, and keys switch mode, open the property window or replace
 * the background.
 */
#include "editor/UfrmSkin.h"

#include "base/Utilidades.h"
#include "editor/UfrmPropEditor.h"
#include "entorno/ServiciosVentanas.h"
#include "screens/UMsj.h"
#include "skins/AplicarSkin.h"
#include "skins/ESkin.h"
#include "skins/Imagen.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBase.h"

#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
// A dynamic property set on each widget that already carries this window's filter, so a later
// Preparar does not install the filter a second time.
const char* const kVigilado = "qvVigiladoEditor";
}

TfrmSkin::TfrmSkin(const EntornoVentanas& entorno, QWidget* parent) : TfrmBase(entorno, parent) {
    setObjectName(u"frmSkin"_s);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetCloseOnEscape(true);
    SetLiberarAlCerrar(false);
    propiedades_ = new TfrmPropEditor(entorno, this);
    // A property change may move or resize the control, so the outline is laid over it again
    // before cambiado is passed on.
    connect(propiedades_, &TfrmPropEditor::cambiado, this, [this] {
        if (seleccionado_)
            marcar(seleccionado_);
        emit cambiado();
    });
    connect(propiedades_, &TfrmPropEditor::seleccionado, this, [this](QWidget* w) { marcar(w); });
    // The selection's outline belongs to the window, never to the frame:
    // everything inside the frame is captured into the skin.
    marca_ = new QFrame(this);
    marca_->setObjectName(u"marcaSeleccion"_s);
    marca_->setFrameStyle(QFrame::Box | QFrame::Plain);
    marca_->setStyleSheet(u"QFrame { border: 2px dashed #FF3030; background: transparent; }"_s);
    // Mouse events pass through the outline to the control under it, so the filter still sees
    // clicks on an outlined control.
    marca_->setAttribute(Qt::WA_TransparentForMouseEvents);
    marca_->hide();
    dlgOpenPicFondo = new QFileDialog(this, u"Abrir imagen"_s, QString(),
                                      u"Imágenes (*.jpg *.jpeg *.png *.bmp);;Todos los archivos (*)"_s);
    dlgOpenPicFondo->setObjectName(u"dlgOpenPicFondo"_s);
    dlgOpenPicFondo->setFileMode(QFileDialog::ExistingFile);
    dlgOpenPicFondo->setAcceptMode(QFileDialog::AcceptOpen);
    dlgOpenPicFondo->setOption(QFileDialog::DontUseNativeDialog);
}

TfrmSkin::~TfrmSkin() = default;

void TfrmSkin::Preparar(TSkinBase& skin, const QImage& muestra) {
    skin_ = &skin;
    const Escala escala = EscalaPantalla(skin.entorno().AnchoPantalla(), skin.entorno().AltoPantalla());
    propiedades_->fijarEscala(escala.m, escala.d);
    // The order matters: the subclass must set frame_ before AsignarImagenes looks up pictures in
    // it and before AplicarSkin and CargarDemo use *frame_.
    AsignarFrame();
    AsignarImagenes();
    AplicarSkin(skin, *frame_);
    frame_->CargarDemo(muestra);
    AjustarPantalla();
    // This runs after the skin and demo contents are loaded, so widgets they add also get the
    // filter.
    vigilarControles();
    // The kept selection is outlined again, since AjustarPantalla may have changed the window's
    // geometry.
    if (seleccionado_)
        marcar(seleccionado_);
}

void TfrmSkin::Editar(TSkinBase& skin, const QImage& muestra) {
    Preparar(skin, muestra);
    // exec returns when the window closes; the property window is then hidden too.
    exec();
    propiedades_->hide();
}

void TfrmSkin::vigilarControles() {
    for (QWidget* w : frame_->findChildren<QWidget*>()) {
        if (w->property(kVigilado).toBool())
            continue;
        w->setProperty(kVigilado, true);
        w->installEventFilter(this);
    }
}

bool TfrmSkin::eventFilter(QObject* objeto, QEvent* evento) {
    const auto tipo = evento->type();
    const bool raton =
        tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease || tipo == QEvent::MouseButtonDblClick;
    if (raton && modo_ == msEditor && frame_ && objeto->isWidgetType()) {
        // The frame's direct child the click landed in.
        QWidget* w = static_cast<QWidget*>(objeto);
        // Climbs from the widget hit to the ancestor whose parent is the frame. For example, a
        // label inside a panel selects the panel. A widget outside the frame climbs to null and
        // goes to the base filter.
        while (w && w->parentWidget() != frame_)
            w = w->parentWidget();
        if (w) {
            // Only a left press selects. Releases, double clicks and other buttons are still
            // consumed, so no control reacts as it would in the client.
            if (tipo == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton)
                ComponenteClick(w);
            return true;
        }
    }
    return TfrmBase::eventFilter(objeto, evento);
}

void TfrmSkin::ComponenteClick(QWidget* control) {
    if (!control)
        return;
    propiedades_->SeleccionarControl(control);
    marcar(control);
    // A click on the background is mostly meant to select it or to miss a
    // control: the picture dialog opens only when the owner says so.
    if ((control == fondo_ || (segunda_ && control == segunda_)) &&
        TMsj::Mostrar(TextoCambiarImagen(control->objectName()), 4) == mrSi)
        CambiarImagen(static_cast<TImagen*>(control));
}

QString TfrmSkin::TextoCambiarImagen(const QString& nombre) {
    return formato(u"¿Desea cambiar la imagen \"%s\" por otra?"_s, {nombre});
}

void TfrmSkin::CambiarImagen(TImagen* imagen) {
    // When the dialog is cancelled, the picture and the skin stay as they were.
    if (!imagen || dlgOpenPicFondo->exec() != QDialog::Accepted)
        return;
    const QStringList elegidos = dlgOpenPicFondo->selectedFiles();
    if (!elegidos.isEmpty())
        CambiarImagenDesde(imagen, elegidos.first());
}

bool TfrmSkin::CambiarImagenDesde(TImagen* imagen, const QString& archivo) {
    if (!imagen || !skin_)
        return false;
    try {
        // The skin looks the picture up by the control's object name. On ESkin the message is
        // shown and nothing on screen changes.
        skin_->ReemplazarImagen(imagen->objectName(), archivo);
    } catch (const ESkin& e) {
        TMsj::Mostrar(e.mensaje(), 0);
        return false;
    }
    // The screen shows the picture as the skin now holds it, read back from its description,
    // rather than the file as chosen.
    if (const TSkinObjeto* o = skin_->descripcion().Objeto(imagen->objectName()))
        imagen->fijarImagen(o->imagen.imagen());
    emit cambiado();
    return true;
}

void TfrmSkin::actVerPropiedadesExecute() {
    if (!frame_)
        return;
    QStringList nombres;
    // Only direct children with a name are listed: the same level of control that a click selects.
    for (QWidget* w : frame_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty())
            nombres.append(w->objectName());
    propiedades_->MostrarElementos(frame_, nombres);
}

void TfrmSkin::fijarModo(TModoSkin modo) {
    modo_ = modo;
    // Leaving editor mode hides the outline and the property window but keeps seleccionado_, so
    // returning to editor mode outlines it again.
    if (modo_ == msPreview) {
        marca_->hide();
        propiedades_->hide();
    } else if (seleccionado_) {
        marcar(seleccionado_);
    }
}

void TfrmSkin::marcar(QWidget* control) {
    seleccionado_ = control;
    // The control is stored even outside editor mode, so fijarModo can outline it later.
    if (!control || modo_ != msEditor) {
        marca_->hide();
        return;
    }
    const QRect r(control->mapTo(this, QPoint(0, 0)), control->size());
    // The outline is 2 pixels wider on each side to sit around the control: a control at (100,50)
    // sized 80x20 gives an outline at (98,48) sized 84x24.
    marca_->setGeometry(r.adjusted(-2, -2, 2, 2));
    marca_->show();
    // Raised above the frame, which the subclasses lower.
    marca_->raise();
}

void TfrmSkin::keyPressEvent(QKeyEvent* evento) {
    // F2 works only in editor mode; F5 switches between the modes from either one.
    if (evento->key() == Qt::Key_F2 && evento->modifiers() == Qt::NoModifier && modo_ == msEditor) {
        actVerPropiedadesExecute();
        return;
    }
    if (evento->key() == Qt::Key_F5 && evento->modifiers() == Qt::NoModifier) {
        fijarModo(modo_ == msEditor ? msPreview : msEditor);
        return;
    }
    TfrmBase::keyPressEvent(evento);
}

void TfrmSkin::keyReleaseEvent(QKeyEvent* evento) {
    // Ctrl+F12 acts on release and only with Control alone held, and it goes straight to the file
    // dialog without the question a click asks.
    if (evento->key() == Qt::Key_F12 && evento->modifiers() == Qt::ControlModifier && modo_ == msEditor) {
        evento->accept();
        CambiarImagen(fondo_);
        return;
    }
    TfrmBase::keyReleaseEvent(evento);
}

}  // namespace qv
