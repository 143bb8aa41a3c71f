/*
 * Records what the core asks of its windows instead of showing any: each fake appends to string
 * lists or counters that tests compare afterwards, and std::function hooks let a test act at the
 * moment a real window would be open and pumping events. FabricaFalsa builds the screen fakes and
 * gives each a reference to its own registro, so the factory's calls and the screens' calls land
 * in one list in call order, and those screens must not outlive the factory. Flags such as
 * fallarSeleccion, asistenteAceptado and opcionAdmin steer the factory's outcomes.
 */
#pragma once
// Recording fakes of the windows the core drives, for tests that run the
// sequences without widgets.
#include "aplicacion/Pantallas.h"
#include "base/Excepciones.h"
#include "entorno/ServiciosVentanas.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace qv::prueba {

class EsperaFalsa : public Espera {
public:
    QStringList textos;  // every step text, in order
    int abiertas = 0;    // open requests
    int mostradas = 0;
    // Each Mostrar is one more open request and each Cerrar undoes one, so after two Mostrar and
    // one Cerrar Abierta() is still true; extra Cerrar calls stop at zero.
    void Mostrar(int, int, bool, int) override { ++abiertas, ++mostradas; }
    void Avanzar(const QString& t) override {
        // Empty step texts stay out of textos, but alAvanzar still runs for them.
        if (!t.isEmpty())
            textos << t;
        if (alAvanzar)
            alAvanzar(t);
    }
    // Runs at every step, as the real window pumps events there.
    std::function<void(const QString&)> alAvanzar;
    void CambiarTexto(const QString& t) override { textos << t; }
    void AnadirTexto(const QString& t) override { textos << t; }
    void AvanzarDetalle(const QString& a, const QString& o) override {
        textos << a + QStringLiteral(" [") + o + QStringLiteral("]");
    }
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
    // Returned by every Confirmar; a test sets it to choose the person's answer.
    int respuestaConfirmar = mrNo;
    std::function<void()> alMostrar;  // runs while the "window" is open
    void MostrarError(const QString&, const QString& t) override { abrir(), errores << t, cerrar(); }
    // MostrarAviso and MostrarInformacion both record into avisos and run no hook, unlike
    // MostrarError, Confirmar and MostrarCaja, which wrap their record in abrir and cerrar.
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
    // Runs the antesDeMostrar hook before alMostrar, so both see the window as just opened; cerrar
    // runs despuesDeCerrar after the text is recorded.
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
    // The title is recorded even on cancel; each prompt consumes the first answer, right or wrong,
    // so {"x","1234"} against "1234" fails the first prompt and passes the second.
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
    // Only state changes are recorded, as "encima 1", "boton 0" and so on; CursorEspera leaves no
    // trace.
    void SiempreEncima(bool e) override { llamadas << (e ? QStringLiteral("encima 1") : QStringLiteral("encima 0")); }
    void TraerAlFrente() override { llamadas << QStringLiteral("frente"); }
    void BotonTareas(bool v) override { llamadas << (v ? QStringLiteral("boton 1") : QStringLiteral("boton 0")); }
    void CursorEspera(bool) override {}
};

class BloqueoFalso : public PantallaBloqueo {
public:
    explicit BloqueoFalso(QStringList& registro) : r_(registro) {}
    void AplicarSkin() override { r_ << QStringLiteral("bloqueo AplicarSkin"); }
    void Mostrar() override { r_ << QStringLiteral("bloqueo Mostrar"); }
    void Ocultar() override { r_ << QStringLiteral("bloqueo Ocultar"); }
    void CerrarBloqueo() override { r_ << QStringLiteral("bloqueo CerrarBloqueo"); }
    QString NombreCliente() const override { return nombre; }
    void SetNombreCliente(const QString& n) override {
        r_ << QStringLiteral("bloqueo NombreCliente ") + n;
        // One name fills all three entries, so Usuario() and Password() return it until
        // LimpiarPassword or LimpiarEntradas clears them.
        nombre = usuario = password = n;
    }
    void SetNumTerminal(int n) override { r_ << QStringLiteral("bloqueo NumTerminal ") + QString::number(n); }
    QString Usuario() const override { return usuario; }
    QString Password() const override { return password; }
    void LimpiarPassword() override { password.clear(); }
    void LimpiarEntradas() override { usuario.clear(), password.clear(); }
    // What the entries hold, as the person typed it.
    QString nombre, usuario, password;

private:
    QStringList& r_;
};

class SeleccionFalsa : public PantallaSeleccion {
public:
    explicit SeleccionFalsa(QStringList& registro) : r_(registro) {}
    void Mostrar() override { r_ << QStringLiteral("seleccion Mostrar"); }
    void Maximizar() override { r_ << QStringLiteral("seleccion Maximizar"); }
    void Deshabilitar() override { r_ << QStringLiteral("seleccion Deshabilitar"); }
    void Cerrar() override { r_ << QStringLiteral("seleccion Cerrar"); }
    void SetNombreCliente(const QString& t) override { nombreCliente = t; }
    void SetNombreEmpresa(const QString& t) override { nombreEmpresa = t; }
    void SetTiempo(const QString& t) override { tiempo = t; }
    void SetTiempoTexto(const QString& t) override { tiempoTexto = t; }
    void SetBono(const QString& t) override { r_ << QStringLiteral("seleccion Bono ") + t; }
    void PublicidadCambiada() override { r_ << QStringLiteral("seleccion PublicidadCambiada"); }
    // The close callback is kept, not called: the test calls cerrarAviso to act as the customer,
    // and a second warning replaces the stored callback.
    void MostrarAviso(const QString&, const QString& t, std::function<void()> alCerrar) override {
        avisos << t;
        cerrarAviso = std::move(alCerrar);
    }
    QString nombreCliente, nombreEmpresa, tiempo, tiempoTexto;
    QStringList avisos;
    std::function<void()> cerrarAviso;  // the customer closes the warning

private:
    QStringList& r_;
};

// An advertising window that records; Cerrar frees it as the real one does.
class PublicidadFalsa : public VentanaPublicidad {
public:
    explicit PublicidadFalsa(QStringList& r) : r_(r) {}
    ~PublicidadFalsa() override {
        if (alDestruir)
            alDestruir();
    }
    void Mostrar() override { r_ << QStringLiteral("publicidad Mostrar"); }
    void CerrarPublicidad() override {
        r_ << QStringLiteral("publicidad Cerrar");
        // The object is gone once this returns, so neither the caller nor the fake may touch it
        // after; the destructor runs alDestruir, which lets a test observe the free.
        delete this;
    }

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
        // Runs before the screen is handed over, so a test can preset the typed entries the core
        // will read.
        if (alCrearBloqueo)
            alCrearBloqueo(*b);
        return b;
    }
    std::unique_ptr<PantallaSeleccion> CrearSeleccion(TAplicacion&, bool escritorio) override {
        registro << (escritorio ? QStringLiteral("crear seleccion escritorio") : QStringLiteral("crear seleccion"));
        // The attempt is logged before the throw, and seleccion keeps pointing at the previous
        // screen when creation fails.
        if (fallarSeleccion)
            throw EError(QStringLiteral("No se pudo crear la pantalla de selección."));
        auto s = std::make_unique<SeleccionFalsa>(registro);
        seleccion = s.get();
        return s;
    }
    // Logs the run, then returns asistenteAceptado.
    bool EjecutarAsistente(TAplicacion&) override { return registro << QStringLiteral("asistente"), asistenteAceptado; }
    bool MostrarConfiguracion(TAplicacion&, bool conProgreso) override {
        registro << (conProgreso ? QStringLiteral("configuracion") : QStringLiteral("configuracion sin progreso"));
        if (fallarConfiguracion)
            throw EError(QStringLiteral("La configuración falló."));
        // Whenever it does not throw, the configuration window reports false.
        return false;
    }
    bool fallarSeleccion = false, fallarConfiguracion = false;
    void MostrarAyuda(TAplicacion&, int tipo) override { registro << QStringLiteral("ayuda ") + QString::number(tipo); }
    int MostrarOpcionesAdmin(TAplicacion&) override {
        registro << QStringLiteral("opciones");
        if (alMostrarOpciones)
            alMostrarOpciones();
        // Returned after alMostrarOpciones has run, so that hook can change opcionAdmin before it
        // is read.
        return opcionAdmin;
    }
    void MostrarCambioPassword(TAplicacion&) override {
        registro << QStringLiteral("cambio password");
        if (alCambiarPassword)
            alCambiarPassword();
    }
    VentanaPublicidad* CrearPublicidad(int tipo, int minutos, const QString& ruta) override {
        registro << QStringLiteral("crear publicidad %1 %2 %3").arg(tipo).arg(minutos).arg(ruta);
        // The caller receives the new window and frees it through CerrarPublicidad; the log line
        // carries the arguments, e.g. "crear publicidad 1 5 a.png".
        return new PublicidadFalsa(registro);
    }
    // The last session screen made (freed with the session).
    SeleccionFalsa* seleccion = nullptr;
    int opcionAdmin = 0;
    // Run while the modal window "is open".
    std::function<void()> alMostrarOpciones, alCambiarPassword;
};

}  // namespace qv::prueba
