#pragma once
// The wait window: title, text and progress bar shown while a long sequence
// runs on the user-interface thread, with a full-screen splash behind it when
// asked. The core's wait service (EsperaVentanas) counts requests: every
// Mostrar is paired with one Cerrar, and only the last Cerrar closes the
// window.
#include "entorno/ServiciosVentanas.h"
#include "screens/UfrmFlotante.h"

#include <QPointer>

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
    explicit TfrmEspera(const EntornoVentanas& entorno, QWidget* parent = nullptr);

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

    // Lets the message loop run once, keeping the window painted.
    static void Bombear();

    void done(int resultado) override;

protected:
    void CargarImagenes() override {}
    void closeEvent(QCloseEvent* evento) override;

private:
    friend class EsperaVentanas;
    void cerrarPropia();

    int step_ = 1;
    QString textoBase_;
    bool puedeCerrar_ = false;
};

// The core's wait-window service over the real window. Requests of nested
// sequences share one wait window and one splash: a later Mostrar reuses the
// open window instead of leaving an earlier one that nothing could close.
class EsperaVentanas : public Espera {
public:
    explicit EsperaVentanas(const EntornoVentanas& entorno) : entorno_(entorno) {}
    ~EsperaVentanas() override;
    EsperaVentanas(const EsperaVentanas&) = delete;
    EsperaVentanas& operator=(const EsperaVentanas&) = delete;

    // tipo: 0 "Inicio Sesión", 1 "Cerrando Sesión", 2 "Bloqueando Equipo",
    // 3 "Desbloqueando Equipo", others no title.
    void Mostrar(int tipo, int pasos, bool conSplash, int paso) override;
    void Avanzar(const QString& texto = QString()) override;
    void CambiarTexto(const QString& texto) override;
    void AnadirTexto(const QString& sufijo) override;
    void AvanzarDetalle(const QString& accion, const QString& objeto) override;
    void AsignarFondoSplash(const QImage& imagen) override;
    void Cerrar() override;
    bool Abierta() const override;

    TfrmEspera* Actual() const { return actual_; }
    TfrmSplash* Splash() const;
    int CuentaEspera() const { return cuentaEspera_; }
    int CuentaSplash() const { return cuentaSplash_; }

private:
    void cerrarSplash();

    EntornoVentanas entorno_;
    QPointer<TfrmEspera> actual_;
    QPointer<TfrmSplash> splash_;
    int cuentaEspera_ = 0;
    int cuentaSplash_ = 0;
    bool splashUltima_ = false;
};

}  // namespace qv
