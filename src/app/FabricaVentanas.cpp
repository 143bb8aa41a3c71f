/*
 * Builds the client's screens and dialogs, passing each the one stored window environment. The
 * main window is made once, kept hidden and watched through a QPointer. The lock and session
 * screens go back to the caller as owning pointers. The advertising window also gets options read
 * from the ini file in the program folder.
 */
#include "app/FabricaVentanas.h"

#include <QFileInfo>

#include "admin/UfrmAyuda.h"
#include "admin/UfrmCambiarPassword.h"
#include "admin/UfrmConfiguracion.h"
#include "admin/UfrmOpcionesAdmin.h"
#include "admin/UfrmWizardImportar.h"
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "base/IniMemoria.h"
#include "base/Utilidades.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "screens/CrearSeleccion.h"
#include "screens/UfrmBloqueo.h"
#include "screens/UfrmPrincipal.h"
#include "screens/UfrmPublicidad.h"
#include "screens/UfrmRecibirArchivos.h"

using namespace Qt::StringLiterals;

namespace qv {

FabricaVentanas::~FabricaVentanas() {
    // The QPointer is null once Qt has destroyed the window, so only a window that is still alive
    // is deleted here.
    if (principal_)
        delete principal_.data();
}

void FabricaVentanas::CrearPrincipal(TAplicacion&) {
    // A second call keeps the first window.
    if (principal_)
        return;
    auto* p = TfrmBase::Crear<TfrmPrincipal>(entorno_);
    // The handler reads alCerrarPrincipal only when the window closes, so it can be set after the
    // window is made.
    p->alCerrar = [this] {
        if (alCerrarPrincipal)
            alCerrarPrincipal();
    };
    p->hide();
    principal_ = p;
}

std::unique_ptr<PantallaBloqueo> FabricaVentanas::CrearBloqueo(TAplicacion& aplicacion) {
    return std::make_unique<TPantallaBloqueoVentana>(TfrmBase::Crear<TfrmBloqueo>(entorno_, aplicacion));
}

std::unique_ptr<PantallaSeleccion> FabricaVentanas::CrearSeleccion(TAplicacion& aplicacion, bool escritorio) {
    return CrearPantallaSeleccion(entorno_, aplicacion, escritorio);
}

bool FabricaVentanas::EjecutarAsistente(TAplicacion& aplicacion) {
    return TfrmWizardImportar::EjecutarAsistente(
        entorno_, aplicacion, [this, &aplicacion] { return MostrarConfiguracion(aplicacion, false); });
}

bool FabricaVentanas::MostrarConfiguracion(TAplicacion& aplicacion, bool conProgreso) {
    return TfrmConfiguracion::MostrarConfiguracion(entorno_, aplicacion, conProgreso);
}

void FabricaVentanas::MostrarAyuda(TAplicacion& aplicacion, int tipo) {
    // Interactive mode is on only while help shows: if the help throws, the mode is switched off
    // and the exception goes on up.
    aplicacion.SetModoInteractivo(true);
    try {
        TfrmAyuda::MostrarAyuda(entorno_, &aplicacion, tipo);
    } catch (...) {
        aplicacion.SetModoInteractivo(false);
        throw;
    }
    aplicacion.SetModoInteractivo(false);
}

int FabricaVentanas::MostrarOpcionesAdmin(TAplicacion& aplicacion) {
    return TfrmOpcionesAdmin::MostrarOpciones(entorno_, aplicacion.contexto().mensajes);
}

void FabricaVentanas::MostrarCambioPassword(TAplicacion& aplicacion) {
    TfrmCambiarPassword::MostrarCambioPassword(entorno_, aplicacion.contexto().comunicacion.get(),
                                               aplicacion.contexto().mensajes);
}

bool FabricaVentanas::MostrarRecepcion(TRecepcionArchivos& recepcion) {
    return TfrmRecibirArchivos::Mostrar(entorno_, recepcion);
}

}  // namespace qv

namespace qv {

VentanaPublicidad* FabricaVentanas::CrearPublicidad(int tipo, int minutos, const QString& ruta) {
    TfrmPublicidad::Opciones opciones;
    // Without a base, the options keep their defaults. The ini is read again on each call. A
    // PublicidadRed value other than 0 allows the network, and a relative PublicidadImagen such as
    // "img/p.png" is joined to the program folder.
    if (entorno_.base) {
        TIniMemoria ini;
        ini.cargar(TFicheroIni::RutaEn(entorno_.base->CarpetaPrograma()));
        const QString seccion = u"Configuracion"_s;
        opciones.redPermitida = ini.leerEntero(seccion, u"PublicidadRed"_s, 0) != 0;
        opciones.sustituto = ini.leerTexto(seccion, u"PublicidadImagen"_s).trimmed();
        if (!opciones.sustituto.isEmpty() && QFileInfo(opciones.sustituto).isRelative())
            opciones.sustituto = UnirRuta(entorno_.base->CarpetaPrograma(), opciones.sustituto);
    }
    return TfrmBase::Crear<TfrmPublicidad>(entorno_, tipo, minutos, ruta, opciones);
}

}  // namespace qv
