/*
 * Backs up or restores the protected folders at start and restores them at close, as Config.ini's
 * Copiados and Pegados flags say, then writes the flags back.
 */
#include "lockdown/UManejoGuardarIconos.h"

#include "base/Excepciones.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"

#include <QFileInfo>

namespace qv {

TManejoGuardarIconos TManejoGuardarIconos::DelPrograma(const TAplicacionBase& base) {
    return TManejoGuardarIconos(base.CarpetaCopiaIconos(),
                                TCarpetasUsuario::DePlataforma(base.plataforma().nombre(), base.CarpetaPrograma()));
}

void TManejoGuardarIconos::GuardarIconosAlArrancar(TFicheroIni& ini) {
    if (ini.Copiados && !ini.Pegados) {
        RestaurarIconos(ini.Protecciones);
        ini.Pegados = true;
    } else {
        // A failed backup is none: the close then restores nothing.
        ini.Copiados = CopiarIconos(ini.Protecciones);
        ini.Pegados = false;
    }
    // This is read before Guardar: a write error is swallowed only when Config.ini did not exist
    // before.
    const bool existia = QFileInfo::exists(ini.NombreFichero());
    try {
        ini.Guardar();
    } catch (const EError&) {
        if (existia)
            throw;
    }
}

void TManejoGuardarIconos::RestaurarIconosAlCerrar(TFicheroIni& ini) {
    if (!ini.Copiados || ini.Pegados)
        return;
    RestaurarIconos(ini.Protecciones);
    // Copiados is cleared so the next start takes a fresh backup.
    ini.Copiados = false;
    ini.Pegados = true;
    ini.Guardar();
}

}  // namespace qv
