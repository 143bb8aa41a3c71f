#pragma once
// The wait window: title, text and progress bar shown while a long sequence
// runs on the user-interface thread, with a full-screen splash behind it when
// asked. Its class-level operations count requests: every Mostrar is paired
// with one Cerrar, and only the last Cerrar closes the window.
#include "entorno/ServiciosVentanas.h"
#include "screens/UfrmFlotante.h"

class QLabel;
class QProgressBar;

namespace qv {

class TfrmSplash;

class TfrmEspera : public TfrmFlotante {
    Q_OBJECT
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Step READ Step WRITE SetStep)
    Q_PROPERTY(QString Texto READ Texto WRITE SetTexto)

public:
    explicit TfrmEspera(QWidget* parent = nullptr);

    QLabel* lblTitulo;
    QLabel* lblTexto;
    QProgressBar* pgbBarra;

    int Max() const;
    void SetMax(int valor);
    int Step() const { return step_; }
    void SetStep(int valor) { step_ = valor; }
    QString Texto() const;
    void SetTexto(const QString& texto);
    // Sets the title line and pumps events.
    void SetTitulo(const QString& titulo);
    // One step of the bar; past Max it starts over, as the system's bar does.
    void StepIt();

    // Class-level operations. tipo: 0 "Inicio Sesión", 1 "Cerrando Sesión",
    // 2 "Bloqueando Equipo", 3 "Desbloqueando Equipo", others no title.
    static void Mostrar(int tipo, int pasos, bool conSplash, int paso);
    static void Avanzar(const QString& texto = QString());
    static void CambiarTexto(const QString& texto);
    static void AnadirTexto(const QString& sufijo);
    static void AvanzarDetalle(const QString& accion, const QString& objeto);
    static void AsignarFondoSplash(const QImage& imagen);
    static void Cerrar();

    static TfrmEspera* Actual();
    static TfrmSplash* Splash();
    static int CuentaEspera();
    static int CuentaSplash();
    static bool SplashUltima();
    // Lets the message loop run once, keeping the window painted.
    static void Bombear();

    void done(int resultado) override;

protected:
    void CargarImagenes() override {}
    void closeEvent(QCloseEvent* evento) override;

private:
    void cerrarPropia();

    int step_ = 1;
    QString textoBase_;
    bool puedeCerrar_ = false;
};

// The core's wait-window service over the real window.
class EsperaVentanas : public Espera {
public:
    void Mostrar(int tipo, int pasos, bool conSplash, int paso) override;
    void Avanzar(const QString& texto = QString()) override;
    void CambiarTexto(const QString& texto) override;
    void AnadirTexto(const QString& sufijo) override;
    void AvanzarDetalle(const QString& accion, const QString& objeto) override;
    void AsignarFondoSplash(const QImage& imagen) override;
    void Cerrar() override;
    bool Abierta() const override;
};

}  // namespace qv
