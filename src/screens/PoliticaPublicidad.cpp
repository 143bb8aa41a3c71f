/*
 * Decides by scheme alone: file URLs without a host, and data, blob and qrc, always pass; http,
 * https, ws and wss pass only when the network is allowed; every other scheme is refused.
 */
#include "screens/PoliticaPublicidad.h"

using namespace Qt::StringLiterals;

namespace qv {

bool peticionPublicidadPermitida(const QUrl& url, bool redPermitida) {
    const QString esquema = url.scheme().toLower();
    if (esquema == u"file"_s)
        return url.host().isEmpty();  // file://servidor/... is a network share
    if (esquema == u"data"_s || esquema == u"blob"_s || esquema == u"qrc"_s)
        return true;
    if (esquema == u"http"_s || esquema == u"https"_s || esquema == u"ws"_s || esquema == u"wss"_s)
        return redPermitida;
    return false;
}

}  // namespace qv
