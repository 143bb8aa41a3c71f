#pragma once
// The base of the editor's three screen windows: one skinned frame of the
// client, full screen and without a border. In editor mode a click on a
// control selects it in the property window (F2 opens that window), and a
// click on the screen's pictures offers a new picture file (Ctrl+F12 for
// the background); nothing reacts as it would for a customer. In preview
// mode (F5 switches) the screen behaves as the client shows it. Escape
// closes the window.
#include "screens/UfrmBase.h"

#include <QPointer>

class QFileDialog;
class QFrame;

namespace qv {

class TframeSkinBase;
class TfrmPropEditor;
class TImagen;
class TSkinBase;

enum TModoSkin { msEditor, msPreview };

class TfrmSkin : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSkin(const EntornoVentanas& entorno, QWidget* parent = nullptr);
    ~TfrmSkin() override;

    // Applies the skin to the frame with its demonstration contents, fills
    // the screen and shows the window modally until it is closed.
    void Editar(TSkinBase& skin, const QImage& muestra);
    // Everything Editar does before the modal loop; the window is shown.
    void Preparar(TSkinBase& skin, const QImage& muestra);

    void ComponenteClick(QWidget* control);
    // The question a click on a picture asks before the picture dialog.
    static QString TextoCambiarImagen(const QString& nombre);
    // Offers dlgOpenPicFondo and replaces the picture with the file chosen.
    void CambiarImagen(TImagen* imagen);
    // Replaces the picture with the file: false (a message shown, the old
    // picture kept on screen and in the skin) when it is not a picture or
    // is too large.
    bool CambiarImagenDesde(TImagen* imagen, const QString& archivo);
    // F2: the frame's control names into the property window.
    void actVerPropiedadesExecute();

    TframeSkinBase* frame() const { return frame_; }
    TImagen* imagenFondo() const { return fondo_; }
    TImagen* imagenSegunda() const { return segunda_; }
    TfrmPropEditor* propiedades() const { return propiedades_; }
    TSkinBase* skin() const { return skin_; }
    TModoSkin modo() const { return modo_; }
    void fijarModo(TModoSkin modo);
    // The control selected in editor mode, or null.
    QWidget* seleccionado() const { return seleccionado_; }

    QFileDialog* dlgOpenPicFondo;

signals:
    // The administrator changed the screen (a property, a picture).
    void cambiado();

protected:
    virtual void AsignarFrame() = 0;
    virtual void AsignarImagenes() = 0;
    virtual void AjustarPantalla() = 0;

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;

    TframeSkinBase* frame_ = nullptr;
    TImagen* fondo_ = nullptr;
    TImagen* segunda_ = nullptr;

private:
    void marcar(QWidget* control);
    void vigilarControles();

    TfrmPropEditor* propiedades_;
    TSkinBase* skin_ = nullptr;
    TModoSkin modo_ = msEditor;
    QPointer<QWidget> seleccionado_;
    QFrame* marca_;
};

}  // namespace qv
