#pragma once
// What the advertising page may load: its own local files and inline data.
// Anything from the network only when Config.ini allows it
// ("PublicidadRed"), and even then only http and https.
#include <QUrl>

namespace qv {

bool peticionPublicidadPermitida(const QUrl& url, bool redPermitida);

}  // namespace qv
