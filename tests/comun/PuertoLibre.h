#pragma once
// A free TCP port the terminal can listen on: its transport takes ports
// 1..32767 only, and the system hands out ephemeral ports above that.
// The one place every test and benchmark takes its ports from.
#include <QRandomGenerator>
#include <QTcpServer>

namespace qv::prueba {

inline int puertoLibreTerminal() {
    const int base = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12000));
    for (int i = 0; i < 12000; ++i) {
        const int puerto = 20000 + (base - 20000 + i) % 12768;
        QTcpServer s;
        if (s.listen(QHostAddress::AnyIPv4, static_cast<quint16>(puerto)))
            return puerto;
    }
    return 0;
}

}  // namespace qv::prueba
