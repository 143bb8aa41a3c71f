#pragma once
// The browser engine of the advertising page, kept to local files by
// peticionPublicidadPermitida. It lives in the module libqvnavegador.so,
// loaded at the first call from the client's folder or the package's;
// nullptr where there is no module (a build without the engine).
#include <QString>

class QWidget;

namespace qv {

QWidget* crearNavegadorPublicidad(QWidget* padre, const QString& archivo, bool redPermitida);

// The module's entry point, by name.
inline constexpr const char* kSimboloNavegador = "qv_crear_navegador_publicidad";
inline constexpr const char* kModuloNavegador = "libqvnavegador.so";

}  // namespace qv
