#pragma once
// Recording fakes of the windows the core drives, for tests that run the
// sequences without widgets.
#include "core/Pantallas.h"
#include "core/ServiciosVentanas.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace qv::prueba {

class EsperaFalsa : public Espera {
public:
    QStringList textos;   // every step text, in order
    int abiertas = 0;     // open requests
    int mostradas = 0;
    void Mostrar(int, int, bool, int) override { ++abiertas, ++mostradas; }
    void Avanzar(const QString& t) override {
        if (!t.isEmpty())
            textos << t;
    }
    void CambiarTexto(const QString& t) override { textos << t; }
    void AnadirTexto(const QString& t) override { textos << t; }
    void AvanzarDetalle(const QString& a, const QString& o) override { textos << a + QStringLiteral(" [") + o + QStringLiteral("]"); }
    void AsignarFondoSplash(const QImage&) override {}
    void Cerrar() override {
        if (abiertas > 0)
            --abiertas;
    }
    bool Abierta() const override { return abiertas > 0; }
};

class MensajesFalsos : public Mensajes {
public:
    QStringList errores, avisos, confirmaciones, cajas;
    int respuestaConfirmar = mrNo;
    std::function<void()> alMostrar;  // runs while the "window" is open
    void MostrarError(const QString&, const QString& t) override { abrir(), errores << t, cerrar(); }
    int MostrarAviso(const QString&, const QString& t) override { return avisos << t, 0; }
    int Confirmar(const QString&, const QString& t) override {
        abrir();
        confirmaciones << t;
        cerrar();
        return respuestaConfirmar;
    }
    int MostrarInformacion(const QString&, const QString& t) override { return avisos << t, 0; }
    int MostrarCaja(const QString& t, int) override { return abrir(), cajas << t, cerrar(), mrAceptar; }

private:
    void abrir() {
        if (antesDeMostrar)
            antesDeMostrar();
        if (alMostrar)
            alMostrar();
    }
    void cerrar() {
        if (despuesDeCerrar)
            despuesDeCerrar();
    }
};

class ContrasenaFalsa : public Contrasena {
public:
    QStringList respuestas;  // what the "person" types, one per prompt; empty = cancel
    QStringList titulos;
    bool PedirPassword(const QString& titulo, const QString& esperada) override {
        titulos << titulo;
        if (respuestas.isEmpty())
            return false;
        return respuestas.takeFirst() == esperada;
    }
};

class VentanaFalsa : public VentanaAplicacion {
public:
    QStringList llamadas;
    void SiempreEncima(bool e) override { llamadas << (e ? QStringLiteral("encima 1") : QStringLiteral("encima 0")); }
    void TraerAlFrente() override { llamadas << QStringLiteral("frente"); }
    void BotonTareas(bool v) override { llamadas << (v ? QStringLiteral("boton 1") : QStringLiteral("boton 0")); }
    void CursorEspera(bool) override {}
};

class BloqueoFalso : public PantallaBloqueo {
public:
    explicit BloqueoFalso(QStringList& registro) : r_(registro) {}
    void ActualizarEstado() override { r_ << QStringLiteral("bloqueo ActualizarEstado"); if (alActualizar) alActualizar(); }
    void Aceptar() override { r_ << QStringLiteral("bloqueo Aceptar"); }
    void AplicarSkin() override { r_ << QStringLiteral("bloqueo AplicarSkin"); }
    void Mostrar() override { r_ << QStringLiteral("bloqueo Mostrar"); }
    void Ocultar() override { r_ << QStringLiteral("bloqueo Ocultar"); }
    void CerrarBloqueo() override { r_ << QStringLiteral("bloqueo CerrarBloqueo"); }
    void SetNombreCliente(const QString& n) override { r_ << QStringLiteral("bloqueo NombreCliente ") + n; }
    void SetNumTerminal(int n) override { r_ << QStringLiteral("bloqueo NumTerminal ") + QString::number(n); }
    std::function<void()> alActualizar;

private:
    QStringList& r_;
};

class SeleccionFalsa : public PantallaSeleccion {
public:
    explicit SeleccionFalsa(QStringList& registro) : r_(registro) {}
    void Mostrar() override { r_ << QStringLiteral("seleccion Mostrar"); }
    void Maximizar() override { r_ << QStringLiteral("seleccion Maximizar"); }
    void FinalizarSesion() override { r_ << QStringLiteral("seleccion FinalizarSesion"); if (alFinalizar) alFinalizar(); }
    void TickUso() override { r_ << QStringLiteral("seleccion TickUso"); }
    void SetUltimaFechaHoraAhora() override { r_ << QStringLiteral("seleccion UltimaFechaHora"); }
    void SetBono(const QString& t) override { r_ << QStringLiteral("seleccion Bono ") + t; }
    void PublicidadCambiada() override { r_ << QStringLiteral("seleccion PublicidadCambiada"); }
    std::function<void()> alFinalizar;

private:
    QStringList& r_;
};

class FabricaFalsa : public FabricaPantallas {
public:
    QStringList registro;
    bool asistenteAceptado = true;
    std::function<void(BloqueoFalso&)> alCrearBloqueo;
    void CrearPrincipal(TAplicacion&) override { registro << QStringLiteral("principal"); }
    std::unique_ptr<PantallaBloqueo> CrearBloqueo(TAplicacion&) override {
        registro << QStringLiteral("crear bloqueo");
        auto b = std::make_unique<BloqueoFalso>(registro);
        if (alCrearBloqueo)
            alCrearBloqueo(*b);
        return b;
    }
    std::unique_ptr<PantallaSeleccion> CrearSeleccion(TAplicacion&, bool escritorio) override {
        registro << (escritorio ? QStringLiteral("crear seleccion escritorio") : QStringLiteral("crear seleccion"));
        return std::make_unique<SeleccionFalsa>(registro);
    }
    bool EjecutarAsistente(TAplicacion&) override { return registro << QStringLiteral("asistente"), asistenteAceptado; }
    bool MostrarConfiguracion(TAplicacion&) override { return registro << QStringLiteral("configuracion"), false; }
    void MostrarAyuda(TAplicacion&, int tipo) override { registro << QStringLiteral("ayuda ") + QString::number(tipo); }
};

}  // namespace qv::prueba
