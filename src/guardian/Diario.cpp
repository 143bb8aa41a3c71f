#include "guardian/Diario.h"

#include <cstdio>

namespace qv::guardian {

void Anotar(const QString& linea) {
    // One write per line, so that lines of a client's output that shares
    // this standard error never split one of ours.
    const QByteArray texto = linea.toUtf8() + '\n';
    std::fwrite(texto.constData(), 1, static_cast<size_t>(texto.size()), stderr);
    std::fflush(stderr);
}

}  // namespace qv::guardian
