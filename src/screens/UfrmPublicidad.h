#pragma once
// The full-screen advertising window of the screen saver: a local web page
// (kind 2) or, for a Flash movie (kind 3), which no player on this system
// can show, the cafe's still picture or page in its place ("PublicidadImagen"
// of Config.ini), else black. The key press or mouse move that was going on
// when the saver started is let pass for 300 ms; then any key, a click or a
// mouse move of more than 2 pixels closes it, and closing frees it.
#include "aplicacion/Pantallas.h"
#include "screens/UfrmBase.h"

#include <QPoint>

class QTimer;

namespace qv {

class TfrmPublicidad : public TfrmBase, public VentanaPublicidad {
    Q_OBJECT
public:
    static constexpr int kGracia = 300;       // ms before input may close it
    static constexpr int kSondeoRaton = 200;  // ms between looks at the mouse
    static constexpr int kMargenRaton = 2;    // pixels the mouse may drift

    // Config.ini: redPermitida lets the page reach the network; sustituto is
    // what kind 3 shows (a picture or a page), empty for black.
    struct Opciones {
        bool redPermitida = false;
        QString sustituto;
    };

    TfrmPublicidad(const EntornoVentanas& entorno, int tipo, int minutos, QString ruta, Opciones opciones);
    ~TfrmPublicidad() override;

    // Kind 2: the page when a file exists there, else blank; kind 3: the
    // substitute. Then the window shows over everything.
    void Mostrar() override;
    void CerrarPublicidad() override;

    bool puedeCerrarPorEntrada() const { return puedeCerrar_; }
    int tipo() const { return tipo_; }
    int minutos() const { return minutos_; }
    // What fills the window: "pagina", "imagen" or "" (black).
    QString contenido() const { return contenido_; }

    QWidget* pnlFondo;
    QTimer* tmrCerrarForm;
    QTimer* tmrRaton;

    // The Flash notice goes to the error log once per run.
    static void olvidarAvisoFlash();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarPagina(const QString& archivo);
    void mostrarImagen(const QString& archivo);
    void comprobarRaton();

    int tipo_;
    int minutos_;
    QString ruta_;
    Opciones opciones_;
    bool puedeCerrar_ = false;
    QPoint raton_;
    QString contenido_;
};

}  // namespace qv
