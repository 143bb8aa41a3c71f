// libFuzzer target: the control signals of a file reception. The same bytes
// are fed in one read and in reads of a size the first byte picks: the
// signals must not depend on where TCP cut the stream, and every signal is
// whole ("Inicio" with its size and name, "Fin" alone) and free of separators.
#include "comm/SenalesControl.h"

#include <cstdint>
#include <cstdlib>

using namespace qv;

namespace {
void exigir(bool condicion) {
    if (!condicion)
        std::abort();
}

QList<TComando> cortar(const QByteArray& bytes, qsizetype trozo, bool& desbordado) {
    TCortadorSenales c;
    QList<TComando> senales;
    for (qsizetype i = 0; i < bytes.size(); i += trozo)
        senales += c.Anadir(bytes.mid(i, trozo));
    desbordado = c.Desbordado();
    senales += c.Vaciar();
    return senales;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo == 0)
        return 0;
    const qsizetype trozo = static_cast<qsizetype>(datos[0]) + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(datos + 1), static_cast<qsizetype>(largo - 1));
    bool desbordadoEntero = false, desbordadoTrozos = false;
    const QList<TComando> entera = cortar(bytes, qMax<qsizetype>(1, bytes.size()), desbordadoEntero);
    const QList<TComando> trozos = cortar(bytes, trozo, desbordadoTrozos);
    if (!desbordadoEntero && !desbordadoTrozos)
        exigir(entera == trozos);
    for (const TComando& s : trozos) {
        exigir(s.nombre == QStringLiteral("Inicio") ? s.parametros.size() == 2
                                                    : s.nombre == QStringLiteral("Fin") && s.parametros.isEmpty());
        for (const QString& p : s.parametros) {
            exigir(!p.contains(QStringLiteral("|@")));
            // Whatever the name, the check answers and never lets a separator through.
            if (NombreArchivoValido(p))
                exigir(!p.contains(u'/') && !p.contains(QStringLiteral("..")));
        }
    }
    return 0;
}
