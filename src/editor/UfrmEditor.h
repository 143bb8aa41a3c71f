#pragma once
// The skin editor's main window: opens a skin package, previews its three
// screens, opens each screen full screen on the client's own frames for
// editing, renames the skin and saves it, or saves it under a new name.
// Saving packs the skin and closes it; it must be opened again to go on.
// Before an open, a close or the end of the program drops changes that
// were not saved, it asks whether to save them.
#include "screens/UfrmBase.h"

#include <memory>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QStatusBar;

namespace qv {

class TEntornoSkin;
class TframeSkinPreview;
class TfrmResources;
class TfrmSkin;
class TfrmSkinBloqueo;
class TfrmSkinCarga;
class TfrmSkinSeleccion;
class TSkinRecursos;

class TfrmEditor : public TfrmBase {
    Q_OBJECT
public:
    static QString TextoSinSkin();
    // archivo: the command line's skin package; a missing one is ignored.
    TfrmEditor(const EntornoVentanas& entorno, TEntornoSkin& entornoSkin, const QString& archivo,
               QWidget* parent = nullptr);
    ~TfrmEditor() override;

    // Opens the package (nothing when the file does not exist); a failure
    // is shown and leaves no skin open.
    void CargarSkin(const QString& archivo);
    // Back to the state without a skin.
    void CerrarSkin();

    void actSkinCargarExecute();
    void actSkinGuardarExecute();
    void actSkinGuardarComoExecute();
    void actSkinCerrarExecute();
    void actPreviewCargaExecute();
    void actPreviewBloqueoExecute();
    void actPreviewSelecExecute();
    void actSalirExecute();
    void frameSkinPreviewrbCargaClick();

    // Saves to the current file (empty) or the given one, which gets the
    // ".res" extension when it has none. False when the save failed: the
    // message was shown, the old package is untouched and the skin stays
    // open with its changes.
    bool Guardar(const QString& archivo = QString());
    // True to go on: nothing unsaved, or saved, or the administrator chose
    // not to save. False when cancelled or when the save failed.
    bool PreguntarGuardar();

    const QString& archivoActual() const { return archivo_; }
    bool hayCambios() const;
    bool bloqueoEditado() const { return bloqueoEditado_; }
    bool cargaEditado() const { return cargaEditado_; }
    bool seleccionEditado() const { return seleccionEditado_; }
    TSkinRecursos& skin() const { return *skin_; }
    TfrmSkinCarga* frmSkinCarga() const { return carga_; }
    TfrmSkinBloqueo* frmSkinBloqueo() const { return bloqueo_; }
    TfrmSkinSeleccion* frmSkinSeleccion() const { return seleccion_; }
    TfrmResources* frmResources() const { return recursos_; }

    QAction* actSkinCargar;
    QAction* actSkinGuardar;
    QAction* actSkinGuardarComo;
    QAction* actSkinCerrar;
    QAction* actSalir;
    QAction* actPreviewCarga;
    QAction* actPreviewBloqueo;
    QAction* actPreviewSelec;
    QWidget* pnlGeneral;
    QLineEdit* edtNombre;
    TframeSkinPreview* frameSkinPreview;
    QStatusBar* sbEstado;
    QLabel* lblEstado;
    // Shown while no skin is open.
    QLabel* lblSinSkin;
    QFileDialog* dlgOpenSkin;
    QFileDialog* dlgSaveSkin;

    // The skin extension and the file dialogs' filter.
    static QString ExtensionSkin() { return QStringLiteral(".res"); }
    static QString FiltroSkin();

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    void editarPantalla(TfrmSkin& ventana, bool& editado);
    void leerPantalla(TfrmSkin& ventana, bool editado);
    void redibujarPreview();
    void habilitarAcciones(bool si);

    TEntornoSkin& entornoSkin_;
    std::unique_ptr<TSkinRecursos> skin_;
    QString archivo_;
    bool bloqueoEditado_ = false;
    bool cargaEditado_ = false;
    bool seleccionEditado_ = false;
    bool modificada_ = false;
    TfrmSkinBloqueo* bloqueo_;
    TfrmSkinCarga* carga_;
    TfrmSkinSeleccion* seleccion_;
    TfrmResources* recursos_;
};

}  // namespace qv
