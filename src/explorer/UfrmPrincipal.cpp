/*
 * Builds and drives the explorer window: a folder tree and a file list, each over its own
 * read-only file-system model, plus a drop-down of folders read from the registry. SetRaiz roots
 * both models at a canonical folder. IrA is the single gate for moving the list to a folder; tree
 * selection, activation of a list item and drops all pass through it, and it refuses anything that
 * is not a folder resolving inside raiz_. eventFilter blocks Backspace and turns drops into
 * navigation, so nothing is ever copied or moved. The drop-down's handler calls SetRaiz, and
 * llenando_ silences it while LlenarListaCarpetas refills the list.
 */
#include "explorer/UfrmPrincipal.h"

#include "base/Excepciones.h"
#include "entorno/UAplicacionBase.h"
#include "explorer/RutaConfinada.h"
#include "platform/Plataforma.h"
#include "screens/UMsj.h"
#include "screens/UdmIconos.h"
#include "platform/Registro.h"
#include "platform/Shell.h"
#include "platform/Ventanas.h"

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv::explorador {

namespace {
QString errorNoExiste(const QString& ruta) { return formato(u"El directorio \"%s\" no existe."_s, {ruta}); }
}  // namespace

QString TfrmPrincipal::Titulo() { return u"Quelvo Explorador"_s; }

TfrmPrincipal::TfrmPrincipal(const EntornoVentanas& entorno, Plataforma& plataforma, const QString& carpeta,
                             QWidget* parent)
    : TfrmBase(entorno, parent), plataforma_(plataforma) {
    setObjectName(Titulo());
    setWindowTitle(u"Explorador de carpetas compartidas"_s);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(725, 455);
    setMinimumSize(725, 455);
    // This is a public member, so a caller can send drop-down errors elsewhere; elegirCarpeta
    // calls it only when it is set.
    alError = [](const QString& texto) { TMsj::Mostrar(texto, 0); };

    auto* Panel1 = new QWidget(this);
    Panel1->setFixedHeight(61);
    lblDirs = new QLabel(u"Seleccione la carpeta o unidad de disco a la que desea acceder"_s, Panel1);
    lblDirs->setGeometry(8, 6, 588, 16);
    cbDirs = new QComboBox(Panel1);
    cbDirs->setGeometry(8, 26, 588, 24);
    cbDirs->setIconSize(QSize(16, 16));
    Image1 = new QLabel(Panel1);
    Image1->setFixedSize(48, 48);

    // There are two models over the same file system: the tree's lists folders only, and the
    // list's lists every entry. The list follows the tree through setRootIndex, not through a
    // shared model.
    modeloCarpetas_ = new QFileSystemModel(this);
    modeloCarpetas_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    modeloCarpetas_->setReadOnly(true);
    modeloArchivos_ = new QFileSystemModel(this);
    modeloArchivos_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    modeloArchivos_->setReadOnly(true);

    Splitter1_ = new QSplitter(Qt::Horizontal, this);
    stvwDirectorios = new QTreeView(Splitter1_);
    stvwDirectorios->setModel(modeloCarpetas_);
    stvwDirectorios->setHeaderHidden(true);
    // Only the name column stays visible; size, type and date columns are hidden.
    for (int c = 1; c < modeloCarpetas_->columnCount(); ++c)
        stvwDirectorios->hideColumn(c);
    stvwDirectorios->setContextMenuPolicy(Qt::NoContextMenu);
    slvwIconos = new QListView(Splitter1_);
    slvwIconos->setModel(modeloArchivos_);
    slvwIconos->setViewMode(QListView::ListMode);
    slvwIconos->setResizeMode(QListView::Adjust);
    slvwIconos->setWrapping(true);
    slvwIconos->setContextMenuPolicy(Qt::NoContextMenu);
    slvwIconos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Splitter1_->setSizes({161, 725 - 161});
    Splitter1_->setStretchFactor(1, 1);
    // Renaming is refused: no view ever starts an edit.
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(stvwDirectorios), static_cast<QAbstractItemView*>(slvwIconos)}) {
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // DropOnly means a view never starts a drag of its own. Drops reaching it are handled in
        // eventFilter, not by the model.
        v->setDragDropMode(QAbstractItemView::DropOnly);
        v->setAcceptDrops(true);
        v->viewport()->setAcceptDrops(true);
        // Drag and drop events arrive at the viewport rather than at the view, which is why the
        // filter is installed there.
        v->viewport()->installEventFilter(this);
    }
    // Key presses go to the view itself, so the view is filtered too, for the Backspace rule.
    slvwIconos->installEventFilter(this);

    sbTexto = new QStatusBar(this);
    sbTexto->setSizeGripEnabled(false);

    auto* arriba = new QHBoxLayout(Panel1);
    arriba->setContentsMargins(0, 6, 8, 6);
    arriba->addStretch(1);
    arriba->addWidget(Image1, 0, Qt::AlignRight | Qt::AlignTop);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(1, 1, 1, 1);
    todo->setSpacing(0);
    todo->addWidget(Panel1);
    todo->addWidget(Splitter1_, 1);
    todo->addWidget(sbTexto);

    // currentChanged covers moves by keyboard. clicked covers a click on the item that is already
    // current, which raises no currentChanged.
    connect(stvwDirectorios->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { carpetaSeleccionada(); });
    connect(stvwDirectorios, &QTreeView::clicked, this, [this] { carpetaSeleccionada(); });
    connect(slvwIconos, &QListView::activated, this,
            [this](const QModelIndex& i) { abrirElemento(modeloArchivos_->filePath(i)); });
    // activated fires only on a choice by the user, not when setCurrentIndex is called from code.
    connect(cbDirs, &QComboBox::activated, this, [this](int i) { elegirCarpeta(i); });

    // An EError from SetRaiz leaves the constructor, so no window is made. main catches it.
    if (!carpeta.isEmpty())
        SetRaiz(carpeta);
    // This runs after SetRaiz, so with nothing selected the first entry is the new root. With no
    // folder given, raiz_ is empty and so is that entry.
    LlenarListaCarpetas();
    setWindowTitle(windowTitle() + u" ("_s + u"Quelvo Cyber"_s + u")"_s);
    move(CentrarEnPantalla(size()));
}

TfrmPrincipal::~TfrmPrincipal() = default;

void TfrmPrincipal::CargarImagenes() {
    // Without an icon module the picture stays blank.
    if (!Iconos())
        return;
    QPixmap logo;
    if (Iconos()->GetBitmap(311, logo))
        Image1->setPixmap(logo);
}

// The comparison ignores case, so "RFDesktop" maps to the desktop folder. Any other name gives an
// empty path, which CarpetaReal then turns into empty.
QString TfrmPrincipal::carpetaEspecial(const QString& nombre) {
    // The shell's special folders that have a counterpart here.
    const QString n = nombre.toLower();
    if (n == u"rfdesktop"_s)
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (n == u"rfpersonal"_s || n == u"rfmydocuments"_s)
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return {};
}

void TfrmPrincipal::SetRaiz(const QString& ruta) {
    QString real = CarpetaReal(ruta);
    // The special-name fallback is tried only when the text is not an existing folder, so a real
    // folder called rfdesktop wins over it.
    if (real.isEmpty() && ruta.startsWith(u"rf"_s, Qt::CaseInsensitive))
        real = CarpetaReal(carpetaEspecial(ruta));
    if (real.isEmpty())
        throw EError(errorNoExiste(ruta));
    // raiz_ is always canonical here, which is what DentroDeRaiz requires of its first argument.
    raiz_ = real;
    modeloCarpetas_->setRootPath(raiz_);
    modeloArchivos_->setRootPath(raiz_);
    const QModelIndex indice = modeloCarpetas_->index(raiz_);
    stvwDirectorios->setRootIndex(indice);
    // The selection is cleared so that CarpetaActual reports the new root rather than a folder
    // under the old one.
    stvwDirectorios->setCurrentIndex(QModelIndex());
    slvwIconos->setRootIndex(modeloArchivos_->index(raiz_));
    sbTexto->showMessage(raiz_);
}

QString TfrmPrincipal::CarpetaActual() const {
    const QModelIndex i = stvwDirectorios->currentIndex();
    // With no tree item selected, the root is returned; with /srv/a/b selected, filePath gives
    // /srv/a/b.
    return i.isValid() ? modeloCarpetas_->filePath(i) : raiz_;
}

bool TfrmPrincipal::IrA(const QString& ruta) {
    // Any refusal happens before a view is touched, so on false the tree, list and status bar keep
    // what they showed.
    if (!QFileInfo(ruta).isDir() || !DentroDeRaiz(raiz_, ruta))
        return false;
    const QString real = QFileInfo(ruta).canonicalFilePath();
    // Folders are shown by the path the customer took (a link inside the
    // root keeps its own name), once it is known to lead inside the root.
    const QString mostrada = QFileInfo(ruta).absoluteFilePath();
    // A link inside the root whose target is the root itself also counts as the root.
    if (mostrada == raiz_ || real == raiz_) {
        stvwDirectorios->setCurrentIndex(QModelIndex());
        slvwIconos->setRootIndex(modeloArchivos_->index(raiz_));
        sbTexto->showMessage(raiz_);
        return true;
    }
    // When the tree has no item for that path, its selection stays as it was, while the list and
    // status bar still move.
    const QModelIndex i = modeloCarpetas_->index(mostrada);
    if (i.isValid()) {
        stvwDirectorios->setCurrentIndex(i);
        stvwDirectorios->scrollTo(i);
    }
    slvwIconos->setRootIndex(modeloArchivos_->index(mostrada));
    sbTexto->showMessage(mostrada);
    return true;
}

void TfrmPrincipal::carpetaSeleccionada() {
    const QString ruta = CarpetaActual();
    // When the selected folder no longer passes IrA, for example because it was removed or its
    // link now leads outside, the view falls back to the root.
    if (!IrA(ruta))
        IrA(raiz_);
}

void TfrmPrincipal::abrirElemento(const QString& ruta) {
    const QFileInfo info(ruta);
    if (info.isDir()) {
        IrA(ruta);
        return;
    }
    // Both the file's folder and the file itself must resolve inside the root, so a link that
    // leads out is not opened.
    if (!DentroDeRaiz(raiz_, info.absolutePath()) || !DentroDeRaiz(raiz_, ruta))
        return;
    // The file is opened through the platform's shell, with its own folder as the working folder.
    plataforma_.shell().ejecutar(info.absoluteFilePath(), QString(), info.absolutePath(), ModoMostrar::Normal);
}

void TfrmPrincipal::LlenarListaCarpetas() {
    // llenando_ makes elegirCarpeta ignore any activation while the list is being cleared and
    // refilled.
    llenando_ = true;
    cbDirs->clear();
    QIcon icono;
    if (Iconos())
        Iconos()->GetIcono(106, icono);
    cbDirs->addItem(icono, QDir::toNativeSeparators(CarpetaActual()));
    auto& reg = plataforma_.registro();
    const QString clave = TAplicacionBase::claveAjustes();
    // The count is read from the CarpetasCount value under the settings key, and entries from
    // values named "0", "1", … under key + "Carpetas". A count of 2 gives three entries: the
    // current folder, then values "0" and "1". A missing value adds an empty entry.
    const int cuenta = int(reg.leerEntero(RaizRegistro::UsuarioActual, clave, u"CarpetasCount"_s).value_or(0));
    for (int i = 0; i < cuenta; ++i)
        cbDirs->addItem(
            icono,
            reg.leerTexto(RaizRegistro::UsuarioActual, clave + u"Carpetas"_s, QString::number(i)).value_or(QString()));
    // With no shared folders, the only entry would be the current folder, so the list and its
    // label are hidden.
    cbDirs->setVisible(cuenta > 0);
    lblDirs->setVisible(cuenta > 0);
    cbDirs->setCurrentIndex(0);
    llenando_ = false;
}

void TfrmPrincipal::elegirCarpeta(int indice) {
    if (llenando_ || indice < 0)
        return;
    try {
        // The item text may use native separators (entry 0 does), but CarpetaReal converts them
        // back before resolving.
        SetRaiz(cbDirs->itemText(indice));
    } catch (const EError& e) {
        if (alError)
            alError(e.mensaje());
    }
}

void TfrmPrincipal::TraerAlFrente() {
    const auto id = IdVentana(winId());
    // A minimised window is restored both by Qt and by the platform's window call. Otherwise it is
    // shown, raised and activated, then pushed to the front by the platform.
    if (isMinimized()) {
        showNormal();
        plataforma_.ventanas().restaurar(id);
    } else {
        show();
        raise();
        activateWindow();
        plataforma_.ventanas().traerAlFrente(id);
    }
}

bool TfrmPrincipal::Soltar(const QMimeData* datos) {
    const QList<QUrl> urls = datos ? datos->urls() : QList<QUrl>();
    // Exactly one local URL is accepted, and only if IrA takes it. Several files, a remote URL or
    // a null mime object all give false.
    return urls.size() == 1 && urls.front().isLocalFile() && IrA(urls.front().toLocalFile());
}

bool TfrmPrincipal::eventFilter(QObject* objeto, QEvent* evento) {
    // The base filters the whole application from its constructor on.
    if (!slvwIconos || !stvwDirectorios)
        return TfrmBase::eventFilter(objeto, evento);
    if (objeto == slvwIconos && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        // No going up one level by keyboard.
        if (tecla->key() == Qt::Key_Backspace)
            return true;
    }
    const bool vista = objeto == slvwIconos->viewport() || objeto == stvwDirectorios->viewport();
    // During the drag, only a single local folder inside the root is accepted. Returning true
    // keeps the view's own drop handling from running.
    if (vista && (evento->type() == QEvent::DragEnter || evento->type() == QEvent::DragMove)) {
        auto* arrastre = static_cast<QDropEvent*>(evento);
        const QList<QUrl> urls = arrastre->mimeData()->urls();
        if (urls.size() == 1 && urls.front().isLocalFile() && DentroDeRaiz(raiz_, urls.front().toLocalFile()) &&
            QFileInfo(urls.front().toLocalFile()).isDir())
            arrastre->acceptProposedAction();
        else
            arrastre->ignore();
        // The event is consumed whether it was accepted or ignored.
        return true;
    }
    if (vista && evento->type() == QEvent::Drop) {
        auto* suelta = static_cast<QDropEvent*>(evento);
        if (Soltar(suelta->mimeData()))
            suelta->acceptProposedAction();
        else
            suelta->ignore();
        // A drop is likewise consumed, so the model never receives it and nothing is copied or
        // moved.
        return true;
    }
    return TfrmBase::eventFilter(objeto, evento);
}

}  // namespace qv::explorador
