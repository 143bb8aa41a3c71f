/*
 * Journals each input request and keeps two pieces of state: a count of block requests that must
 * fail, and the window whose lock is held, so repeated hold or release requests add no lines.
 */
#include "platform/simulada/EntradaSimulada.h"

#include "platform/simulada/Diario.h"

#include <QString>

namespace qv {

namespace {
QString bit(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

bool EntradaSimulada::bloquear(bool bloquear) {
    diario_.anotar(QStringLiteral("entrada"), QStringLiteral("bloquear"), {bit(bloquear)});
    // The journal line is written even for a failing block; unblocking never fails and does not
    // use up the count.
    if (bloquear && fallos_ > 0) {
        --fallos_;
        return false;
    }
    return true;
}

bool EntradaSimulada::controlYMayusculasPulsadas() { return qEnvironmentVariableIntValue("QV_SIM_CTRL_MAYUS") == 1; }

void EntradaSimulada::desactivarTeclasSistema(bool desactivar) {
    // The argument is inverted, so desactivar true is journaled as "0".
    diario_.anotar(QStringLiteral("entrada"), QStringLiteral("teclas-sistema"), {bit(!desactivar)});
}

void EntradaSimulada::activarAltTab(bool activar) {
    diario_.anotar(QStringLiteral("entrada"), QStringLiteral("alt-tab"), {bit(activar)});
}

void EntradaSimulada::sostenerBloqueo(IdVentana ventana) {
    // Id 0 and the window already held are both ignored.
    if (!ventana || ventana == sostenida_)
        return;
    sostenida_ = ventana;
    diario_.anotar(QStringLiteral("entrada"), QStringLiteral("sostener"), {QString::number(ventana)});
}

void EntradaSimulada::soltarBloqueo() {
    if (!sostenida_)
        return;
    sostenida_ = 0;
    diario_.anotar(QStringLiteral("entrada"), QStringLiteral("soltar"));
}

}  // namespace qv
