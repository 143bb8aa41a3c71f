#include "platform/linux/PilaX.h"

namespace qv {

ArreglosPila arreglarPila(const QList<NivelPila>& pila, quint32 bloqueo) {
    ArreglosPila r;
    qsizetype lugar = -1;
    for (qsizetype i = 0; i < pila.size(); ++i)
        if (pila[i].id == bloqueo)
            lugar = i;
    if (lugar < 0)
        return r;
    // The highest window of another program, and the lowest of ours that
    // the window manager stacks.
    qsizetype ajena = -1, propia = -1;
    for (qsizetype i = 0; i < pila.size(); ++i) {
        const NivelPila& p = pila[i];
        if (i == lugar || !p.visible)
            continue;
        if (!p.propia)
            ajena = i;
        else if (!p.sobrepuesta && propia < 0)
            propia = i;
    }
    for (qsizetype i = 0; i < ajena; ++i)
        if (i != lugar && pila[i].visible && pila[i].propia && !pila[i].sobrepuesta)
            r.pedir << pila[i].id;

    // Where the lock ends: the index it will stand just above (-1: bottom).
    qsizetype sobre = lugar - 1;
    const bool bienDeAjenas = ajena < lugar;
    const bool bienDePropias = propia < 0 || lugar < propia;
    if (!bienDeAjenas || !bienDePropias) {
        if (ajena >= 0 && (propia < 0 || ajena < propia)) {
            r.encimaDe = pila[ajena].id;
            sobre = ajena;
        } else if (propia >= 0) {
            sobre = propia - 1;
            // Already just under ours, with nobody else's in between: it stays.
            bool ajenaEnMedio = lugar > propia;
            for (qsizetype i = lugar + 1; i < propia && !ajenaEnMedio; ++i)
                ajenaEnMedio = pila[i].visible && !pila[i].propia;
            if (ajenaEnMedio)
                r.debajoDe = pila[propia].id;
        }
    }
    for (qsizetype i = 0; i <= sobre; ++i)
        if (i != lugar && pila[i].visible && pila[i].propia && pila[i].sobrepuesta)
            r.subir << pila[i].id;
    return r;
}

}  // namespace qv
