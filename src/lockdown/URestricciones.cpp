/*
 * Runs the whole lock and unlock of the terminal by ordering a set of engines: drive hiding,
 * registry policies, the executable whitelist, windows and taskbar, desktop settings, removable
 * media and program closing. Both constructors build the closer, executable and window engines,
 * then crearMotores builds the rest, which share one drive map and one set of browser preferences.
 * BloquearEquipo writes the policy values first, and aplicarEscritorio reads them back through
 * politica to choose inhibitors and desktop settings, so the registry is the state they share.
 * DesbloquearEquipo undoes the engines roughly in reverse, and the caller's Espera receives each
 * step's text.
 */
#include "lockdown/URestricciones.h"

#include "base/Utilidades.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDRestriccion.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/AjustesEscritorio.h"
#include "lockdown/CarpetasUsuario.h"
#include "lockdown/DocumentosRecientes.h"
#include "lockdown/MediosExtraibles.h"
#include "lockdown/PreferenciasNavegador.h"
#include "lockdown/UCerrarExes.h"
#include "lockdown/URestriccionEjecutables.h"
#include "lockdown/URestriccionOcultar.h"
#include "lockdown/URestriccionRegistro.h"
#include "lockdown/UVentana.h"
#include "lockdown/Unidades.h"
#include "platform/Ajustes.h"
#include "platform/Archivos.h"
#include "platform/Energia.h"
#include "platform/Entrada.h"
#include "platform/Inhibicion.h"
#include "platform/Pantalla.h"
#include "platform/Procesos.h"
#include "platform/Registro.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/Ventanas.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

TRestricciones::TRestricciones(const TBDRestriccion& restriccion, TAplicacionBase& base,
                               const TAppPermitidaList& aplicaciones, const TFicheroIni& ini,
                               const TBDConfiguracion& configuracion)
    : base_(base), aplicaciones_(&aplicaciones) {
    // Its values reach the operations as their arguments (see the header).
    (void)configuracion;
    // cerrarExes_ must exist first, because the executable engine keeps a reference to it.
    cerrarExes_ = std::make_unique<TRestriccionCerrarExes>(base, &aplicaciones, &ini);
    ejecutables_ = std::make_unique<TRestriccionEjecutables>(base, *cerrarExes_);
    ventana_ = std::make_unique<TRestriccionVentana>(base.plataforma().ventanas(), &restriccion);
    crearMotores();
}

// Builds the same engines with null in place of the record, the permitted list and the ini.
TRestricciones::TRestricciones(TAplicacionBase& base) : base_(base) {
    cerrarExes_ = std::make_unique<TRestriccionCerrarExes>(base, nullptr, nullptr);
    ejecutables_ = std::make_unique<TRestriccionEjecutables>(base, *cerrarExes_);
    ventana_ = std::make_unique<TRestriccionVentana>(base.plataforma().ventanas(), nullptr);
    crearMotores();
}

TRestricciones::~TRestricciones() = default;

// unidades_ and navegador_ are created before the registry and hiding engines, which keep a
// reference or a pointer to them; usuario_ must be set before navegador_, which takes its home
// folder.
void TRestricciones::crearMotores() {
    Plataforma& p = base_.plataforma();
    unidades_ = std::make_unique<TUnidades>(p.archivos());
    // The machine's policy files only on the real system: the simulated one
    // never touches the machine.
    const bool real = p.nombre() != u"simulada"_s;
    usuario_ = TCarpetasUsuario::DePlataforma(p.nombre(), base_.CarpetaPrograma());
    navegador_ = std::make_unique<TPreferenciasNavegador>(
        usuario_.home, real ? TPreferenciasNavegador::CarpetaPoliticasPorDefecto() : QString());
    registro_ =
        std::make_unique<TRestriccionRegistro>(p.registro(), p.sistema().version(), *unidades_, navegador_.get());
    // The callback gives the hiding engine the same base_.Esperar(0) pause that pasar gives
    // between unlock steps.
    ocultar_ = std::make_unique<TRestriccionOcultar>(*unidades_, ArchivoOcultos(base_), [this] { base_.Esperar(0); });
    ocultar_->FijarCasa(usuario_.home, usuario_.Escritorio());
    ajustes_ = std::make_unique<TAjustesEscritorio>(p.ajustes(), usuario_.configuracion, ArchivoAjustes(base_));
    // The simulated system keeps the flag in the program folder, out of the machine.
    medios_ = std::make_unique<TMediosExtraibles>(real ? TMediosExtraibles::CarpetaPorDefecto()
                                                       : UnirRuta(base_.CarpetaPrograma(), u"estado"_s));
}

QString TRestricciones::ArchivoAjustes(const TAplicacionBase& base) {
    return UnirRuta(base.CarpetaPrograma(), u"AjustesEscritorio.json"_s);
}

// Only a stored value of exactly 1 counts as on: a missing value reads as 0, and a value of 2 is
// off as well.
bool TRestricciones::politica(const QString& clave, const QString& valor) const {
    return base_.plataforma().registro().leerEntero(RaizRegistro::UsuarioActual, clave, valor).value_or(0) == 1;
}

// NoClose adds the five power entries and DisableLockWorkstation adds idle; with both at 1 the
// list has six entries, and with neither it is empty.
QStringList TRestricciones::TiposInhibicion() const {
    QStringList r;
    if (politica(TRestriccionRegistro::ClaveExplorer(), u"NoClose"_s))
        r << u"shutdown"_s << u"sleep"_s << u"handle-power-key"_s << u"handle-suspend-key"_s
          << u"handle-hibernate-key"_s;
    if (politica(TRestriccionRegistro::ClavePoliticas() + u"System\\"_s, u"DisableLockWorkstation"_s))
        r << u"idle"_s;
    return r;
}

// Must run after registro_->Bloquear, because every choice here is read back from the values it
// wrote. Example: NoLogoff at 1 and NoClose absent give noCerrarSesion true and noApagar false,
// and the inhibitor gets no power entries.
void TRestricciones::aplicarEscritorio(quint32 mascaraUnidades) {
    // Engines report nothing: what the desktop refuses stays as it was.
    Plataforma& p = base_.plataforma();
    p.inhibicion().inhibir(TiposInhibicion(), u"El terminal está bloqueado"_s);
    TAjustesEscritorio::Peticion pe;
    pe.noApagar = politica(TRestriccionRegistro::ClaveExplorer(), u"NoClose"_s);
    pe.noCerrarSesion = politica(TRestriccionRegistro::ClaveExplorer(), u"NoLogoff"_s);
    pe.noBloquearPantalla = politica(TRestriccionRegistro::ClavePoliticas() + u"System\\"_s,
                                     u"DisableLockWorkstation"_s);
    // Hidden entries mean nothing to a dialog that shows hidden files, and a
    // medium that mounts and opens by itself needs no customer's request.
    pe.sinArchivosOcultos = true;
    pe.sinMediosAutomaticos = true;
    ajustes_->Aplicar(pe);
    // Bloquear turns the drive mask and the drive map into the single on/off that Aplicar takes;
    // liberarEscritorio passes false.
    medios_->Aplicar(TMediosExtraibles::Bloquear(mascaraUnidades, *unidades_));
    borrarRecientes();
}

void TRestricciones::liberarEscritorio() {
    ajustes_->Restaurar();
    medios_->Aplicar(false);
    base_.plataforma().inhibicion().liberar();
}

// Clears recent documents only while ClearRecentDocsOnExit reads 1, so the result follows the
// switch last written; the lock calls it, and so does the end of a session.
void TRestricciones::borrarRecientes() {
    if (!politica(TRestriccionRegistro::ClaveExplorer(), u"ClearRecentDocsOnExit"_s))
        return;
    TDocumentosRecientes::Borrar(usuario_, base_.plataforma().ajustes());
}

QString TRestricciones::ArchivoOcultos(const TAplicacionBase& base) {
    return UnirRuta(base.CarpetaPrograma(), u"Ocultos.lst"_s);
}

QString TRestricciones::ClaveRun() { return u"\\Software\\Microsoft\\Windows\\Currentversion\\Run\\"_s; }

// The Espera argument is ignored.
void TRestricciones::pasar(Espera&) { base_.Esperar(0); }

// A lighter lock than BloquearEquipo: input stays blocked here because no guard releases it, and
// DesbloquearEquipo's BloquearEntrada(false) lets it go.
void TRestricciones::RestriccionesBasicas(Espera& espera) {
    const QString t = u"Ejecutando restricciones básicas [%1]"_s;
    espera.CambiarTexto(t.arg(u"BloquearEntrada"_s));
    BloquearEntrada(true);
    espera.CambiarTexto(t.arg(u"SimularSalvapantallas"_s));
    base_.plataforma().pantalla().fijarSalvapantallasSistema(false);
    espera.CambiarTexto(t.arg(u"AdminTareas"_s));
    registro_->BloquearAdminTareas();
    espera.CambiarTexto(t.arg(u"Refrescando registro"_s));
    registro_->AnunciarCambios();
    espera.CambiarTexto(t.arg(u"DesactivarTeclas"_s));
    base_.plataforma().entrada().desactivarTeclasSistema(true);
    espera.CambiarTexto(t.arg(u"OcultarTaskBarYDesktop"_s));
    OcultarBarraYEscritorio(true);
}

void TRestricciones::BloquearEquipo(Espera& espera, const TBDRestriccion& restriccion,
                                    const TAppPermitidaList& aplicaciones, const DatosBloqueo& datos) {
    const QString t = u"Bloqueando el equipo [%1]"_s;
    // The guard releases input when the method returns or throws, so input is blocked only while
    // the lock runs, whichever step fails.
    struct Liberar {
        TRestricciones& r;
        ~Liberar() { r.BloquearEntrada(false); }
    } liberar{*this};
    espera.CambiarTexto(t.arg(u"Bloqueando la entrada"_s));
    BloquearEntrada(true);
    espera.CambiarTexto(t.arg(u"Ocultando las unidades"_s));
    // The drive map is refreshed first so that the mask is matched against the disks present now.
    unidades_->Actualizar();
    ocultar_->OcultarUnidades(true, datos.mascaraUnidades, espera, datos.carpetasPermitidas, datos.directorioDescargas);
    espera.CambiarTexto(t.arg(u"Refrescando las unidades"_s));
    ocultar_->RefrescarUnidades();
    espera.CambiarTexto(t.arg(u"Bloqueando los ficheros"_s));
    // Only the 95 family has boot files to change; the step still names what
    // it guards, so the lock shows the same steps on every system.
    espera.AnadirTexto(u" Modo Seguro"_s);
    espera.CambiarTexto(t.arg(u"Reiniciando el registro"_s));
    // Reiniciar must come before Bloquear (see the header), and Bloquear must come before
    // aplicarEscritorio, which reads the values it writes.
    registro_->Reiniciar();
    espera.CambiarTexto(t.arg(u"Bloqueando el registro"_s));
    registro_->Bloquear(restriccion, datos.carpetasPermitidas, datos.webInicio, datos.directorioDescargas);
    aplicarEscritorio(datos.mascaraUnidades);
    espera.CambiarTexto(t.arg(u"Bloqueando el administrador de tareas"_s));
    // Runs after Reiniciar and Bloquear; RestriccionesBasicas calls it too, without either of
    // them.
    registro_->BloquearAdminTareas();
    espera.CambiarTexto(t.arg(u"Bloqueando los ejecutables"_s));
    // This step announces its own changes; another announce closes the sequence.
    BloquearEjecutables(aplicaciones, datos.edad);
    espera.CambiarTexto(t.arg(u"Refrescando el escritorio"_s));
    ventana_->RefrescarEscritorio();
    espera.CambiarTexto(t.arg(u"Bloqueando las ventanas"_s));
    ventana_->BloquearVentanas(espera, restriccion);
    espera.CambiarTexto(t.arg(u"Ocultando el escritorio"_s));
    OcultarBarraYEscritorio(true);
    espera.CambiarTexto(t.arg(u"Refrescando el registro"_s));
    registro_->AnunciarCambios();
}

void TRestricciones::DesbloquearEquipo(Espera& espera, const QStringList& carpetasPermitidas, TAccionSalir accion,
                                       const QString& directorioDescargas, quint32 mascaraUnidades) {
    const QString t = u"Desbloqueando el equipo [%1]"_s;
    // Only a plain unlock refreshes the drives, the desktop and the registry. Any other exit
    // action skips those three steps, although DesbloquearEjecutables still announces its changes.
    const bool refrescar = accion == TAccionSalir::asDesbloquear;
    espera.CambiarTexto(t.arg(u"Desocultando unidades de disco"_s));
    ocultar_->OcultarUnidades(false, mascaraUnidades, espera, carpetasPermitidas, directorioDescargas);
    pasar(espera);
    if (refrescar) {
        espera.CambiarTexto(t.arg(u"Refrescando unidades de disco"_s));
        ocultar_->RefrescarUnidades();
    }
    espera.CambiarTexto(t.arg(u"Desbloqueando ficheros"_s));
    espera.CambiarTexto(t.arg(u"Desbloqueando registro"_s));
    // Before the policy values go: what the desktop gets back follows them.
    liberarEscritorio();
    registro_->Desbloquear();
    espera.CambiarTexto(t.arg(u"Desbloqueando ejecutables"_s));
    DesbloquearEjecutables();
    pasar(espera);
    if (refrescar) {
        espera.CambiarTexto(t.arg(u"Actualizando el escritorio"_s));
        ventana_->RefrescarEscritorio();
    }
    espera.CambiarTexto(t.arg(u"Desbloqueando las ventanas"_s));
    ventana_->DesbloquearVentanas();
    pasar(espera);
    espera.CambiarTexto(t.arg(u"Mostrando la barra de tareas"_s));
    OcultarBarraYEscritorio(false);
    espera.CambiarTexto(t.arg(u"Desbloqueando la entrada"_s));
    // Also reaches alCambiarEntrada with false, even though BloquearEquipo's guard already
    // released input when the lock ended.
    BloquearEntrada(false);
    espera.CambiarTexto(t.arg(u"Desbloqueando las teclas"_s));
    base_.plataforma().entrada().desactivarTeclasSistema(false);
    pasar(espera);
    if (refrescar) {
        espera.CambiarTexto(t.arg(u"Actualizando registro"_s));
        pasar(espera);
        registro_->AnunciarCambios();
    }
}

// With false the call does nothing.
void TRestricciones::CerrarVentanasAbiertas(bool cerrarExes) {
    if (cerrarExes)
        cerrarExes_->CerrarProgramas();
}

void TRestricciones::CerrarVentanasExplorer(bool cerrar) {
    if (cerrar)
        cerrarExes_->CerrarVentanasExplorer();
}

// Both overloads give the process engine and the registry whitelist the same list and age, then
// announce. This one uses the list it is given; the other uses aplicaciones_, which only the full
// constructor sets from an argument.
void TRestricciones::BloquearEjecutables(const TAppPermitidaList& aplicaciones, int edad) {
    ejecutables_->Bloquear(&aplicaciones, edad);
    registro_->BloquearEjecutables(base_.GetRutaPrograma(), &aplicaciones, edad);
    registro_->AnunciarCambios();
}

void TRestricciones::BloquearEjecutables(int edad) {
    ejecutables_->Bloquear(aplicaciones_, edad);
    registro_->BloquearEjecutables(base_.GetRutaPrograma(), aplicaciones_, edad);
    registro_->AnunciarCambios();
}

void TRestricciones::DesbloquearEjecutables() {
    ejecutables_->Desbloquear();
    registro_->DesbloquearEjecutables();
    registro_->AnunciarCambios();
}

// Pairs with CerrarProcesosSesion, which works in reverse order: the executable engine's session
// ends before the closer acts.
void TRestricciones::GuardarProcesosIniciales() {
    cerrarExes_->GuardarProcesosIniciales();
    ejecutables_->EmpezarSesion();
}

void TRestricciones::CerrarProcesosSesion() {
    ejecutables_->TerminarSesion();
    cerrarExes_->CerrarProcesosSesion();
    // Once the customer's programs are gone, none writes its list again.
    borrarRecientes();
    // The desktop settings are applied again once the session's programs are closed.
    ajustes_->Reaplicar();
}

void TRestricciones::OcultarBarraYEscritorio(bool ocultar) { ventana_->OcultarBarraYEscritorio(ocultar); }

void TRestricciones::ActivarAltTab() { base_.plataforma().entrada().activarAltTab(true); }
void TRestricciones::DesactivarAltTab() { base_.plataforma().entrada().activarAltTab(false); }

// alCambiarEntrada, when set, hears the new state after the platform has been asked, whether or
// not the grab held.
void TRestricciones::BloquearEntrada(bool bloquear) {
    // A grab that fails now (another program holds it a moment) is retried
    // until it holds: input counts as blocked from the request on, so a
    // dialog releases it before it asks.
    base_.plataforma().entrada().bloquear(bloquear);
    if (alCambiarEntrada)
        alCambiarEntrada(bloquear);
}

// With activo, the Run value named valor holds programa under the current user; without it the
// value is deleted, whatever it held.
void TRestricciones::EjecutarAlInicio(const QString& valor, const QString& programa, bool activo) {
    auto& reg = base_.plataforma().registro();
    if (activo)
        reg.escribirTexto(RaizRegistro::UsuarioActual, ClaveRun(), valor, programa);
    else
        reg.borrarValor(RaizRegistro::UsuarioActual, ClaveRun(), valor);
}

void TRestricciones::CambiarPrioridad(TPrioridadApp prioridad) {
    base_.plataforma().procesos().fijarPrioridad(prioridad);
}

// The client's own power actions must never meet the lock's inhibitor (the
// unlock already let it go; a caller without the unlock must not be refused).
void TRestricciones::ApagarWindows() {
    base_.plataforma().inhibicion().liberar();
    base_.plataforma().energia().apagar();
}
void TRestricciones::CerrarSesionWindows() {
    base_.plataforma().inhibicion().liberar();
    base_.plataforma().energia().cerrarSesion();
}
void TRestricciones::ReiniciarWindows() {
    base_.plataforma().inhibicion().liberar();
    base_.plataforma().energia().reiniciar();
}

// Returns silently on an empty or missing path. Otherwise the program starts in its own folder:
// /opt/x/bin/app runs with /opt/x/bin as its working folder.
void TRestricciones::Ejecutar(const QString& archivo, const QString& parametros, ModoMostrar modo,
                              FormaParametros forma) {
    if (archivo.isEmpty() || !QFileInfo::exists(archivo))
        return;
    base_.plataforma().shell().ejecutar(archivo, parametros, QFileInfo(archivo).absolutePath(), modo, forma);
}

}  // namespace qv
