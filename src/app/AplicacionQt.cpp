/*
 * Dispatches each event inside a try block. An EError yields its message, any other std::exception
 * its what() text, and anything else a fixed text; alError, or the log when it is unset, receives
 * it.
 */
#include "app/AplicacionQt.h"

#include "base/Excepciones.h"
#include "base/Utilidades.h"

namespace qv {

bool AplicacionQt::notify(QObject* receptor, QEvent* evento) {
    QString mensaje;
    try {
        return QApplication::notify(receptor, evento);
    } catch (const EError& e) {
        mensaje = e.mensaje();
    } catch (const std::exception& e) {
        mensaje = QString::fromUtf8(e.what());
    } catch (...) {
        mensaje = QStringLiteral("Error desconocido.");
    }
    if (alError)
        alError(mensaje);
    else
        RegistrarEnLog(mensaje);
    return false;
}

}  // namespace qv
