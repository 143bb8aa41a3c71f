// libFuzzer target: received bytes, cut into reads at places the input picks,
// through the tail buffer and the line cutter, and every field through the
// date-time reader.
#include "base/Excepciones.h"
#include "comm/BufferLineas.h"
#include "comm/Protocolo.h"

#include <cstdint>
#include <cstdlib>

using namespace qv;

namespace {
void exigir(bool condicion) {
    if (!condicion)
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo == 0)
        return 0;
    // The first byte sets the size of every read (1..256 bytes).
    const size_t trozo = static_cast<size_t>(datos[0]) + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(datos + 1), static_cast<qsizetype>(largo - 1));
    TBufferLineas buffer;
    QStringList lineas;
    for (qsizetype i = 0; i < bytes.size(); i += static_cast<qsizetype>(trozo))
        lineas += buffer.Anadir(bytes.mid(i, static_cast<qsizetype>(trozo)));
    lineas += buffer.Vaciar();
    exigir(!buffer.HayResto());
    for (const QString& l : lineas) {
        exigir(!l.contains(u"\r\n"));
        exigir(l.size() <= TBufferLineas::kMaxResto);
        const TComando c = CortarLinea(l);
        exigir(!c.nombre.contains(u"|@"));
        // What is cut can be written back and cut to the same command.
        QString escrita = ConstruirLinea(c.nombre, c.parametros);
        escrita.chop(2);
        exigir(CortarLinea(escrita) == c);
        for (const QString& campo : c.parametros) {
            exigir(!campo.contains(u"|@"));
            try {
                const QDateTime f = TextoAFechaHora(campo);
                exigir(f.isValid());
                exigir(TextoAFechaHora(FechaHoraATexto(f)) == f);
            } catch (const EError&) {
            }
        }
    }
    return 0;
}
