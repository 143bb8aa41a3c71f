#pragma once
// The explorer's main window: a folder tree and a file list rooted at one
// folder, and a drop-down list of the downloads folder and the folders the
// cafe shares (read from the registry store the client writes).
//
// The customer stays inside the chosen root: the tree starts at the root and
// never shows its parent, the list follows the tree, and any folder reached
// another way (a link, a drop) that resolves outside the root is refused.
#include "screens/UfrmBase.h"

#include <QString>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QMimeData;
class QListView;
class QSplitter;
class QStatusBar;
class QTreeView;
class QWidget;

namespace qv {
class Plataforma;
}

namespace qv::explorador {

class TfrmPrincipal : public TfrmBase {
    Q_OBJECT
public:
    // carpeta: the command line's folder (empty: none). Raises EError
    // "El directorio \"%s\" no existe." when it names no folder.
    TfrmPrincipal(const EntornoVentanas& entorno, Plataforma& plataforma, const QString& carpeta,
                  QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    static QString Titulo();  // "Quelvo Explorador", also the window's class name

    // Roots tree and list at the folder (as the file system spells it), or at
    // a special folder named "rf...". Raises EError when neither exists.
    void SetRaiz(const QString& ruta);
    const QString& Raiz() const { return raiz_; }
    // The folder the tree has selected (the root at first).
    QString CarpetaActual() const;
    // Shows a folder below the root; false (and nothing changes) when it is
    // not a folder inside the root.
    bool IrA(const QString& ruta);
    // A dropped folder is shown when it lies inside the root; nothing is
    // copied or moved, and anything else is refused (false).
    bool Soltar(const QMimeData* datos);
    // The drop-down list: the folder selected at creation, then the shared folders.
    void LlenarListaCarpetas();

    // Asked by a second start: restore when minimised, else come to the front.
    void TraerAlFrente();

    // Where errors of the drop-down list go; the standard error box by default.
    std::function<void(const QString&)> alError;

    QComboBox* cbDirs = nullptr;
    QLabel* lblDirs = nullptr;
    QLabel* Image1 = nullptr;
    QTreeView* stvwDirectorios = nullptr;
    QListView* slvwIconos = nullptr;
    QStatusBar* sbTexto = nullptr;

protected:
    void CargarImagenes() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void elegirCarpeta(int indice);
    void carpetaSeleccionada();
    void abrirElemento(const QString& ruta);
    static QString carpetaEspecial(const QString& nombre);

    Plataforma& plataforma_;
    QString raiz_;
    QFileSystemModel* modeloCarpetas_;
    QFileSystemModel* modeloArchivos_;
    QSplitter* Splitter1_;
    bool llenando_ = false;
};

}  // namespace qv::explorador
