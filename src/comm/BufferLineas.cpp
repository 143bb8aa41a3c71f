#include "comm/BufferLineas.h"

#include "base/Win1252.h"
#include "comm/Protocolo.h"

namespace qv {

QStringList TBufferLineas::Anadir(const QByteArray& datos) {
    resto_ += datos;
    if (descartando_) {
        const qsizetype fin = resto_.indexOf("\r\n");
        if (fin < 0) {
            // a CR at the very end may be the first half of the line end
            resto_ = resto_.endsWith('\r') ? QByteArray("\r") : QByteArray();
            return {};
        }
        resto_.remove(0, fin + 2);
        descartando_ = false;
    }
    const qsizetype ultimo = resto_.lastIndexOf("\r\n");
    QByteArray completo;
    if (ultimo >= 0) {
        completo = resto_.left(ultimo + 2);
        resto_.remove(0, ultimo + 2);
    }
    if (resto_.size() > kMaxResto) {
        resto_ = resto_.endsWith('\r') ? QByteArray("\r") : QByteArray();
        descartando_ = true;
        ++desbordes_;
    }
    if (completo.isEmpty())
        return {};
    QStringList lineas = CortarBloque(desdeWin1252(completo));
    // A whole line that arrived in one read is bounded like a tail.
    const qsizetype antes = lineas.size();
    lineas.removeIf([](const QString& l) { return l.size() > kMaxResto; });
    desbordes_ += static_cast<int>(antes - lineas.size());
    return lineas;
}

QStringList TBufferLineas::Vaciar() {
    const bool descartado = descartando_;
    const QByteArray resto = resto_;
    Limpiar();
    if (descartado)
        return {};
    return CortarBloque(desdeWin1252(resto));
}

void TBufferLineas::Limpiar() {
    resto_.clear();
    descartando_ = false;
}

}  // namespace qv
