#pragma once
// What the program hands to its windows instead of process-wide globals: the
// application base (screen geometry, clock, folders) and the icon catalogue.
// A window passes its own on to the windows it opens. Either may be absent:
// without a base the windows read the primary screen and the system clock;
// without a catalogue an icon request raises "No se han encontrado los iconos.".
namespace qv {

class TAplicacionBase;
class TdmIconos;

struct EntornoVentanas {
    TAplicacionBase* base = nullptr;
    const TdmIconos* iconos = nullptr;
};

}  // namespace qv
