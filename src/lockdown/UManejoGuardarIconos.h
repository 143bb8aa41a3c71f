#pragma once
// Chooses between backing up and restoring from the two flags of Config.ini
// ("GuardarIconos": "Copiados", "Pegados"): a backup taken and never put
// back (the last run crashed) is restored at the next start instead of being
// overwritten. The objects are those Config.ini protects at the call.
#include "lockdown/UGuardarIconos.h"

namespace qv {

class TAplicacionBase;
class TFicheroIni;

class TManejoGuardarIconos : public TGuardarIconos {
public:
    using TGuardarIconos::TGuardarIconos;
    // The program's: its "CopiaIconos" folder (created now, or the base's
    // folder error) and the user's folders of its platform.
    static TManejoGuardarIconos DelPrograma(const TAplicacionBase& base);

    // Restores when the last run backed up and never restored, else backs
    // up; then writes Config.ini. "Copiados" says whether every backup was
    // taken whole: after a failed one nothing is restored at the close. A
    // Config.ini that cannot be created is no failure; one that exists and
    // cannot be written is.
    void GuardarIconosAlArrancar(TFicheroIni& ini);
    // Restores when a backup waits to be put back; else nothing.
    void RestaurarIconosAlCerrar(TFicheroIni& ini);
};

}  // namespace qv
