/*
 * Gives the current time from the application's platform clock, or from the system clock when app
 * is null.
 */
#include "db/Ahora.h"

#include "entorno/UAplicacionBase.h"
#include "platform/Reloj.h"

namespace qv {

QDateTime Ahora(TAplicacionBase* app) { return app ? app->plataforma().reloj().ahora() : QDateTime::currentDateTime(); }

}  // namespace qv
