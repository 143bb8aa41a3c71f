#pragma once
// The base of every window of the client.
//
// TfrmBase is a QDialog: any of the system's windows may be shown modally and
// answer with a result code (exec()/done()), and the codes are the Windows
// ones the rest of the program compares with (ResultadoMensaje: 1 OK,
// 2 Cancel, 6 Yes, 7 No). Closing a window without a result answers 2, as a
// cancelled dialog does.
//
// Keyboard: the window previews every key press of its controls (an
// application event filter), so Enter and Escape follow one convention in
// every window, checked in this order:
//  1. the focused control, one of its containers or the window itself is in
//     the pass-through list: the key goes on untouched;
//  2. the buttons answer as dialog keys do (a multi-line text control keeps
//     the keys for itself): Enter presses the focused or the default push
//     button, Escape the cancel button (FijarBotonCancelar);
//  3. otherwise the key is swallowed: Enter moves the focus to the next
//     control in tab order; Escape closes the window when CloseOnEscape is
//     set, else moves the focus to the previous control.
// An Escape that went on untouched never rejects the dialog by itself.
//
// Create windows with TfrmBase::Crear<T>(...): C++ cannot reach an override
// from the base constructor, so CargarImagenes() runs right after the most
// derived constructor there. A window built with plain new still gets it
// before it is first shown, never twice. Every window takes the entorno
// (application base, icon catalogue) as its first argument and hands its own
// to the windows it opens; none reaches them through a global.
#include "screens/EntornoVentanas.h"

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <utility>

class QAbstractButton;

namespace qv {

// Colour of the bold titles of the small windows. The design gives it as the
// Windows colour value $FF5353, which is stored blue-green-red: red 0x53,
// green 0x53, blue 0xFF.
inline QColor ColorTitulo() { return QColor(0x53, 0x53, 0xFF); }

class TfrmBase : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool CloseOnEscape READ CloseOnEscape WRITE SetCloseOnEscape)

public:
    explicit TfrmBase(const EntornoVentanas& entorno, QWidget* parent = nullptr);
    ~TfrmBase() override;

    template <class T, class... A>
    static T* Crear(A&&... args) {
        T* v = new T(std::forward<A>(args)...);
        v->Inicializar();
        return v;
    }
    // Runs CargarImagenes() once; Crear() calls it.
    void Inicializar();

    // What the window was given; the windows it opens get the same.
    const EntornoVentanas& Entorno() const { return entorno_; }
    // The application base; nullptr when the window was given none.
    TAplicacionBase* AppBase() const { return entorno_.base; }
    // The icon catalogue; nullptr when the window was given none.
    const TdmIconos* Iconos() const { return entorno_.iconos; }

    bool CloseOnEscape() const { return closeOnEscape_; }
    void SetCloseOnEscape(bool valor) { closeOnEscape_ = valor; }

    // Controls (or the window itself) whose Enter and Escape go on untouched.
    void AnadirSinInterceptar(QWidget* control);
    bool SinInterceptar(const QWidget* control) const;

    // The button that answers Escape (as the default push button answers Enter).
    void FijarBotonCancelar(QAbstractButton* boton);

    // While set (the default), closing frees the window; cleared, closing only
    // hides it.
    bool LiberarAlCerrar() const;
    void SetLiberarAlCerrar(bool valor);

    // The system asks to start its own screen saver while this window is
    // active. The platform calls this when its screen-saver activation
    // notice arrives (X11 has no request that can be refused, so the platform
    // answers by resetting the saver when this returns false). Raises
    // OnActivateScreenSaver and always refuses.
    bool SolicitarSalvapantallas();

    // Minimise as the system command does: the application base's minimise
    // hook may refuse it. When allowed, the window is minimised without being
    // activated and the rest of the application follows. Returns whether it
    // happened.
    bool Minimizar();
    // Restore as the system command does: the window and the application.
    void Restaurar();

    // Geometry and time as the application base sees them (the primary
    // screen and the system clock without a base).
    QRect RectPantalla() const;
    QRect RectTrabajo() const;
    QPoint CentrarEnPantalla(QSize tamano) const;
    // Before exec() of a window the owner is asked to use: centred, and above
    // whatever opened it and above the wait window (both stay on top), which
    // would otherwise hide its fields.
    void PrepararEncima();
    QDateTime Ahora() const;
    // Sets or clears the application-wide hourglass cursor.
    static void CursorEspera(bool espera);

    void reject() override;
    void setVisible(bool visible) override;

signals:
    void OnActivateScreenSaver();

protected:
    // The one hook windows add: load icons from the catalogue or apply the
    // current skin. Empty here.
    virtual void CargarImagenes() {}

    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    bool teclaPrevia(QKeyEvent* tecla);
    bool teclaDialogo(int tecla, QWidget* foco);

    EntornoVentanas entorno_;
    bool closeOnEscape_ = false;
    bool inicializada_ = false;
    bool minimizando_ = false;
    QList<QPointer<QWidget>> sinInterceptar_;
    QPointer<QAbstractButton> botonCancelar_;
};

}  // namespace qv
