// The keymap without the XKB extension's library (no X, or X without
// xcb-xkb): console switching and the server zap cannot be taken away, so
// nothing is read or written and only the asked state is remembered.
#include "platform/linux/TecladoXkb.h"

namespace qv {

bool TecladoXkb::usar(xcb_connection_t*) { return false; }
int TecladoXkb::accionesConsola() { return 0; }
void TecladoXkb::desactivar(bool desactivar) { desactivado_ = desactivar; }

}  // namespace qv
