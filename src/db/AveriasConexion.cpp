#include "db/AveriasConexion.h"

#include "db/Motor.h"

#include <QMutex>
#include <QSet>

namespace qv {

namespace {
// Few connections ever meet a fault, so a set beside them costs nothing on
// the path of the statements that succeed.
QMutex cerrojo;
QSet<const void*>& averiadas() {
    static QSet<const void*> s;
    return s;
}
}  // namespace

void NotarFalloMotor(sqlite3* conexion, int codigo) {
    if (!conexion)
        return;
    switch (codigo & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_IOERR: {
            QMutexLocker l(&cerrojo);
            averiadas().insert(conexion);
            break;
        }
        default:
            break;
    }
}

bool RetirarAveria(sqlite3* conexion) {
    QMutexLocker l(&cerrojo);
    return averiadas().remove(conexion);
}

}  // namespace qv
