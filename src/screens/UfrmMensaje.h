#pragma once
// The client's own message window and the service that shows it,
// plus the core's message service over it and the standard box.
#include "entorno/ServiciosVentanas.h"
#include "screens/UfrmFlotante.h"

#include <QList>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;

namespace qv {

// Buttons of the message window, in the order they are laid out.
enum TBotonMensaje { bmSi = 0, bmNo = 1, bmAceptar = 2, bmCancelar = 3 };

struct TMensajeOpciones {
    QList<TBotonMensaje> botones;
    int tipo = 0;  // 0..4: the icon (316, 317, 314, 315, 306)
    QString titulo;
    QString texto;
    bool modal = false;
    bool encima = false;
    bool sinIcono = false;
};

class TfrmMensaje : public TfrmFlotante {
    Q_OBJECT

public:
    explicit TfrmMensaje(const EntornoVentanas& entorno, QWidget* parent = nullptr);

    QLabel* imgIcono;  // 48x48
    QLabel* lblTitulo;
    QLabel* lblTexto;  // word-wrapped, 285 wide
    const QList<QPushButton*>& Botones() const { return botones_; }

    // Fills, lays out and shows the window. Modal: returns the pressed
    // button's result (6 Sí, 7 No, 1 Aceptar, 2 Cancelar; 2 as well when
    // closed otherwise). Not modal: returns 0 at once.
    int Mostrar(const TMensajeOpciones& opciones);
    bool EnModal() const { return enModal_; }
    static int IconoPorTipo(int tipo);  // 0 when the kind has none

    std::function<void()> antesDeMostrar;
    std::function<void()> despuesDeMostrar;
    std::function<void()> antesDeCerrar;
    std::function<void()> despuesDeCerrar;

    void done(int resultado) override;

protected:
    void CargarImagenes() override {}
    // A notice left open when the window it belongs to closes stays on the
    // screen on its own (the wizard reports what it imported and ends).
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QList<QPushButton*> botones_;
    bool enModal_ = false;
};

// Owns the message window and its options; the program makes one and
// hands it to the core's message service.
class TMensaje {
public:
    explicit TMensaje(const EntornoVentanas& entorno);
    ~TMensaje();
    TMensaje(const TMensaje&) = delete;
    TMensaje& operator=(const TMensaje&) = delete;

    void MostrarError(const QString& titulo, const QString& texto);       // modal
    int MostrarAviso(const QString& titulo, const QString& texto);        // returns 0 at once
    int Confirmar(const QString& titulo, const QString& texto);           // 6 Sí, else 7
    int MostrarInformacion(const QString& titulo, const QString& texto);  // returns 0 at once

    TfrmMensaje* Ventana() const;
    const TMensajeOpciones& Opciones() const { return opciones_; }

    // Forwarded from the window: the application object unblocks input in between.
    std::function<void()> antesDeMostrar;
    std::function<void()> despuesDeCerrar;

private:
    int mostrar();
    void conectar(TfrmMensaje& ventana);
    void colocarSobreModal(TfrmMensaje& ventana);

    EntornoVentanas entorno_;
    TMensajeOpciones opciones_;
    QPointer<TfrmMensaje> ventana_;
};

// The core's message service: the message window for the four operations,
// the standard box for MostrarCaja.
class MensajesVentanas : public Mensajes {
public:
    explicit MensajesVentanas(TMensaje& mensaje);
    ~MensajesVentanas() override;

    void MostrarError(const QString& titulo, const QString& texto) override;
    int MostrarAviso(const QString& titulo, const QString& texto) override;
    int Confirmar(const QString& titulo, const QString& texto) override;
    int MostrarInformacion(const QString& titulo, const QString& texto) override;
    int MostrarCaja(const QString& texto, int tipo) override;

private:
    TMensaje& mensaje_;
};

}  // namespace qv
