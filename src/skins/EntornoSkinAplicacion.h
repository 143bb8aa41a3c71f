#pragma once
// The client's skin environment: folders and screen size of the application
// base, messages through the standard message box.
#include "skins/EntornoSkin.h"

namespace qv {

class TAplicacionBase;
class Mensajes;

class TEntornoSkinAplicacion : public TEntornoSkin {
public:
    // `mensajes` may be null (nothing is shown then).
    TEntornoSkinAplicacion(TAplicacionBase& base, Mensajes* mensajes);
    QString CarpetaPrograma() const override;
    QString CarpetaTemp() const override;
    QString CarpetaSkins() const override;
    int AnchoPantalla() const override;
    int AltoPantalla() const override;
    void Avisar(const QString& texto) override;
    QString RutaPrograma() const override;

private:
    TAplicacionBase& base_;
    Mensajes* mensajes_;
};

}  // namespace qv
