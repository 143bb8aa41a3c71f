#pragma once
// Checks that texts appear in a list in the given order. Each must be
// there: a missing one fails, where comparing two indexOf results would
// pass (-1 is smaller than any position).
#include <QStringList>
#include <QtTest>

namespace qv::prueba {

inline bool EnOrden(const QStringList& lista, const QStringList& esperados) {
    qsizetype desde = 0;
    for (const QString& e : esperados) {
        const qsizetype i = lista.indexOf(e, desde);
        if (i < 0) {
            qWarning().noquote() << "falta" << e << "(en orden) en:" << lista.join(u" | ");
            return false;
        }
        desde = i + 1;
    }
    return true;
}

}  // namespace qv::prueba
