/*
 * Builds the skin editor window and takes one skin package through open, edit, save and close. A
 * single TSkinRecursos object lives as long as the window: CargarSkin points it at a file and
 * loads it, while CerrarSkin only resets the window's state. An empty archivo_ is what marks "no
 * skin open" for every action. Each screen action opens its TfrmSkin window on the skin, and once
 * a screen has been edited its frame is read back into the skin with CapturarSkin. Saving first
 * pulls the title and every edited screen into the skin, then writes it and closes it;
 * PreguntarGuardar stands in front of every path that would drop unsaved changes.
 */
#include "editor/UfrmEditor.h"

#include "base/Excepciones.h"
#include "editor/UfrmResources.h"
#include "editor/UfrmSkinBloqueo.h"
#include "editor/UfrmSkinCarga.h"
#include "editor/UfrmSkinSeleccion.h"
#include "entorno/ServiciosVentanas.h"
#include "screens/UMsj.h"
#include "skins/AplicarSkin.h"
#include "skins/Imagen.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBase.h"
#include "skins/UframeSkinPreview.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Builds a Qt-drawn, non-native file dialog owned by padre. An open dialog accepts only existing
// files; a save dialog accepts any name.
QFileDialog* dialogoSkin(QWidget* padre, const QString& nombre, QFileDialog::AcceptMode modo) {
    auto* d = new QFileDialog(padre);
    d->setObjectName(nombre);
    d->setOption(QFileDialog::DontUseNativeDialog);
    d->setAcceptMode(modo);
    d->setFileMode(modo == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    return d;
}

}  // namespace

// Built from ExtensionSkin, so the filter and the default suffix set in the constructor always
// name the same extension.
QString TfrmEditor::FiltroSkin() { return formato(u"Quelvo Cyber Skin (*%s)"_s, {ExtensionSkin()}); }

TfrmEditor::TfrmEditor(const EntornoVentanas& entorno, TEntornoSkin& entornoSkin, const QString& archivo,
                       QWidget* parent)
    : TfrmBase(entorno, parent), entornoSkin_(entornoSkin) {
    setObjectName(u"frmEditor"_s);
    setWindowTitle(u"Editor de Skins"_s);
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(420, 400);

    // Creates an action owned by the window, adds it to the window and wires it to a member slot.
    // The shortcut defaults to none.
    const auto accion = [this](const QString& texto, void (TfrmEditor::*metodo)(), const QKeySequence& tecla = {}) {
        auto* a = new QAction(texto, this);
        a->setShortcut(tecla);
        connect(a, &QAction::triggered, this, metodo);
        addAction(a);
        return a;
    };
    actSkinCargar = accion(u"Abrir ..."_s, &TfrmEditor::actSkinCargarExecute);
    actSkinGuardar = accion(u"Guardar"_s, &TfrmEditor::actSkinGuardarExecute);
    actSkinGuardarComo = accion(u"Guardar como ..."_s, &TfrmEditor::actSkinGuardarComoExecute);
    actSkinCerrar = accion(u"Cerrar"_s, &TfrmEditor::actSkinCerrarExecute);
    actSalir = accion(u"Salir"_s, &TfrmEditor::actSalirExecute);
    actPreviewCarga = accion(u"Pantalla carga"_s, &TfrmEditor::actPreviewCargaExecute, QKeySequence(u"Ctrl+1"_s));
    actPreviewBloqueo = accion(u"Pantalla bloqueo"_s, &TfrmEditor::actPreviewBloqueoExecute, QKeySequence(u"Ctrl+2"_s));
    actPreviewSelec = accion(u"Pantalla selección"_s, &TfrmEditor::actPreviewSelecExecute, QKeySequence(u"Ctrl+3"_s));

    auto* menu = new QMenuBar(this);
    QMenu* archivoMenu = menu->addMenu(u"Archivo"_s);
    archivoMenu->addActions({actSkinCargar, actSkinGuardar, actSkinGuardarComo, actSkinCerrar});
    archivoMenu->addSeparator();
    archivoMenu->addAction(actSalir);
    menu->addMenu(u"Previsualizar"_s)->addActions({actPreviewCarga, actPreviewBloqueo, actPreviewSelec});

    auto* capa = new QVBoxLayout(this);
    capa->setMenuBar(menu);
    pnlGeneral = new QWidget(this);
    pnlGeneral->setObjectName(u"pnlGeneral"_s);
    auto* capaGeneral = new QHBoxLayout(pnlGeneral);
    capaGeneral->addWidget(new QLabel(u"Nombre de la skin"_s, pnlGeneral));
    edtNombre = new QLineEdit(pnlGeneral);
    edtNombre->setObjectName(u"edtNombre"_s);
    capaGeneral->addWidget(edtNombre, 1);
    capa->addWidget(pnlGeneral);
    frameSkinPreview = new TframeSkinPreview(this);
    frameSkinPreview->setObjectName(u"frameSkinPreview"_s);
    frameSkinPreview->setFixedSize(217, 258);
    capa->addWidget(frameSkinPreview, 0, Qt::AlignHCenter);
    // With no skin open the window says what to do instead of staying blank.
    lblSinSkin = new QLabel(TextoSinSkin(), this);
    lblSinSkin->setObjectName(u"lblSinSkin"_s);
    lblSinSkin->setAlignment(Qt::AlignCenter);
    lblSinSkin->setWordWrap(true);
    capa->addWidget(lblSinSkin, 1);
    capa->addStretch(1);
    sbEstado = new QStatusBar(this);
    sbEstado->setObjectName(u"sbEstado"_s);
    sbEstado->setSizeGripEnabled(false);
    lblEstado = new QLabel(sbEstado);
    sbEstado->addWidget(lblEstado, 1);
    capa->addWidget(sbEstado);
    // All three radio buttons lead to the same slot: whichever one is clicked, the preview is
    // redrawn.
    for (QRadioButton* rb :
         {frameSkinPreview->rbCarga(), frameSkinPreview->rbBloqueo(), frameSkinPreview->rbSeleccion()})
        connect(rb, &QRadioButton::clicked, this, &TfrmEditor::frameSkinPreviewrbCargaClick);
    frameSkinPreview->rbBloqueo()->setChecked(true);
    dlgOpenSkin = dialogoSkin(this, u"dlgOpenSkin"_s, QFileDialog::AcceptOpen);
    dlgSaveSkin = dialogoSkin(this, u"dlgSaveSkin"_s, QFileDialog::AcceptSave);

    // FormCreate
    skin_ = std::make_unique<TSkinRecursos>(entornoSkin_, QString());
    // The skin object starts with no path, and CargarSkin sets one later. The three screen windows
    // and the resources window are children of the editor, so they live as long as it does.
    bloqueo_ = new TfrmSkinBloqueo(entorno, this);
    carga_ = new TfrmSkinCarga(entorno, this);
    seleccion_ = new TfrmSkinSeleccion(entorno, this);
    recursos_ = new TfrmResources(this);
    // Any change a screen window reports marks the skin modified, and hayCambios counts that even
    // when the title is unchanged.
    for (TfrmSkin* v :
         {static_cast<TfrmSkin*>(bloqueo_), static_cast<TfrmSkin*>(carga_), static_cast<TfrmSkin*>(seleccion_)})
        connect(v, &TfrmSkin::cambiado, this, [this] { modificada_ = true; });
    // CerrarSkin runs first so the window starts with no skin. CargarSkin leaves it that way when
    // archivo is empty or names no file.
    CerrarSkin();
    CargarSkin(archivo);
    // setDefaultSuffix takes the extension without its dot, so ".res" becomes "res".
    for (QFileDialog* d : {dlgOpenSkin, dlgSaveSkin}) {
        d->setNameFilter(FiltroSkin());
        d->setDefaultSuffix(ExtensionSkin().mid(1));
    }
}

TfrmEditor::~TfrmEditor() = default;

QString TfrmEditor::TextoSinSkin() {
    return u"No hay ninguna skin abierta.\n\nAbra una con \"Archivo\" > \"Abrir ...\": las skins del programa "
           "están en su carpeta \"Skins\"."_s;
}

// Switches every action that needs an open skin; Abrir and Salir are never disabled here.
void TfrmEditor::habilitarAcciones(bool si) {
    for (QAction* a :
         {actPreviewBloqueo, actPreviewSelec, actSkinGuardar, actSkinGuardarComo, actSkinCerrar, actPreviewCarga})
        a->setEnabled(si);
}

// Resets only the window: the skin object keeps its last loaded content until the next CargarSkin.
// Clearing archivo_ is what makes editing and saving do nothing.
void TfrmEditor::CerrarSkin() {
    archivo_.clear();
    lblEstado->clear();
    frameSkinPreview->hide();
    pnlGeneral->hide();
    lblSinSkin->show();
    habilitarAcciones(false);
    bloqueoEditado_ = cargaEditado_ = seleccionEditado_ = false;
    modificada_ = false;
}

// The path is set and shown before loading. On an EError the cursor is restored, the window
// returns to the state with no skin, and the message is shown.
void TfrmEditor::CargarSkin(const QString& archivo) {
    if (archivo.isEmpty() || !QFileInfo(archivo).isFile())
        return;
    archivo_ = archivo;
    lblEstado->setText(archivo);
    CursorEspera(true);
    try {
        skin_->fijarRuta(archivo);
        skin_->Cargar();
    } catch (const EError& e) {
        CursorEspera(false);
        CerrarSkin();
        TMsj::Mostrar(e.mensaje(), 0);
        return;
    }
    lblSinSkin->hide();
    frameSkinPreview->show();
    redibujarPreview();
    pnlGeneral->show();
    edtNombre->setText(skin_->Titulo());
    habilitarAcciones(true);
    // The edit flags are reset after a successful load, so screens edited in an earlier skin are
    // never captured into this one.
    bloqueoEditado_ = cargaEditado_ = seleccionEditado_ = false;
    modificada_ = false;
    CursorEspera(false);
}

// Preview errors are shown and never propagated, so a broken preview cannot abort the save or the
// edit that calls this.
void TfrmEditor::redibujarPreview() {
    try {
        frameSkinPreview->Mostrar(*skin_);
    } catch (const EError& e) {
        TMsj::Mostrar(e.mensaje(), 0);
    }
}

void TfrmEditor::frameSkinPreviewrbCargaClick() { redibujarPreview(); }

// Does nothing without a skin. The screen's flag is set before editing, so it stays set even if
// the screen was left unchanged. The screen's frame is then read back into the skin and the
// preview is redrawn.
void TfrmEditor::editarPantalla(TfrmSkin& ventana, bool& editado) {
    if (archivo_.isEmpty())
        return;
    editado = true;
    ventana.Editar(*skin_, recursos_->imgImagen()->imagen());
    leerPantalla(ventana, editado);
    redibujarPreview();
}

// Captures only screens opened for editing that have a frame; screens never opened keep what the
// package already holds.
void TfrmEditor::leerPantalla(TfrmSkin& ventana, bool editado) {
    if (editado && ventana.frame())
        CapturarSkin(*skin_, *ventana.frame());
}

void TfrmEditor::actPreviewCargaExecute() { editarPantalla(*carga_, cargaEditado_); }
void TfrmEditor::actPreviewBloqueoExecute() { editarPantalla(*bloqueo_, bloqueoEditado_); }
void TfrmEditor::actPreviewSelecExecute() { editarPantalla(*seleccion_, seleccionEditado_); }

// A title typed in the name box counts as a change even when no screen was touched. With no skin
// open there is never anything to save.
bool TfrmEditor::hayCambios() const {
    return !archivo_.isEmpty() && (modificada_ || edtNombre->text() != skin_->Titulo());
}

// Copies the title and every edited screen into the skin before writing, so the package receives
// them. The previous path is kept so that a failed write can point the skin back at the old file.
bool TfrmEditor::Guardar(const QString& archivo) {
    if (archivo_.isEmpty())
        return false;
    skin_->fijarTitulo(edtNombre->text());
    redibujarPreview();
    leerPantalla(*bloqueo_, bloqueoEditado_);
    leerPantalla(*carga_, cargaEditado_);
    leerPantalla(*seleccion_, seleccionEditado_);
    const QString anterior = skin_->ruta();
    CursorEspera(true);
    try {
        if (archivo.isEmpty()) {
            skin_->Guardar();
        } else {
            // A name with no extension gets ".res": "nueva" becomes "nueva.res", while "nueva.zip"
            // is kept as it is.
            QString destino = archivo;
            if (QFileInfo(destino).suffix().isEmpty())
                destino += ExtensionSkin();
            skin_->GuardarComo(destino);
        }
    } catch (const EError& e) {
        // The package on disk is the old one; the next "Guardar" goes there.
        // The new title is in the skin already but on no disk: still unsaved.
        skin_->fijarRuta(anterior);
        modificada_ = true;
        CursorEspera(false);
        TMsj::Mostrar(e.mensaje(), 0);
        return false;
    }
    CursorEspera(false);
    TMsj::Mostrar(u"Guardado con éxito."_s, 1);
    // After a successful save the skin is closed, so editing goes on only after opening it again.
    CerrarSkin();
    return true;
}

void TfrmEditor::actSkinGuardarExecute() { Guardar(); }

// Does nothing without a skin, when the dialog is cancelled, or when it returns no name.
void TfrmEditor::actSkinGuardarComoExecute() {
    if (archivo_.isEmpty() || dlgSaveSkin->exec() != QDialog::Accepted)
        return;
    const QStringList elegidos = dlgSaveSkin->selectedFiles();
    if (!elegidos.isEmpty() && !elegidos.first().isEmpty())
        Guardar(elegidos.first());
}

// Asks only when hayCambios is true. mrSi returns Guardar's result, so a failed save stops the
// caller; mrNo goes on without saving; any other answer cancels.
bool TfrmEditor::PreguntarGuardar() {
    if (!hayCambios())
        return true;
    const int r = TMsj::Mostrar(
        formato(u"La skin \"%s\" tiene cambios sin guardar. ¿Desea guardarlos?"_s, {QFileInfo(archivo_).fileName()}),
        7);
    if (r == mrSi)
        return Guardar();
    return r == mrNo;
}

// The file is chosen before the question about the current skin, so cancelling the dialog asks
// nothing. Answering No to the question still opens the new file.
void TfrmEditor::actSkinCargarExecute() {
    if (dlgOpenSkin->exec() != QDialog::Accepted)
        return;
    const QStringList elegidos = dlgOpenSkin->selectedFiles();
    if (elegidos.isEmpty() || !PreguntarGuardar())
        return;
    CargarSkin(elegidos.first());
}

void TfrmEditor::actSkinCerrarExecute() {
    if (PreguntarGuardar())
        CerrarSkin();
}

void TfrmEditor::actSalirExecute() { close(); }

// Every close of the window, Salir included, is refused while PreguntarGuardar says not to go on.
void TfrmEditor::closeEvent(QCloseEvent* evento) {
    if (!PreguntarGuardar()) {
        evento->ignore();
        return;
    }
    TfrmBase::closeEvent(evento);
}

}  // namespace qv
