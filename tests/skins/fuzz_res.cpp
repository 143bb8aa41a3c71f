// libFuzzer target for the .res reader: any input either reads or raises
// ESkin; nothing else may happen. Inputs that once failed live in datos/res.
#include "skins/ESkin.h"
#include "skins/ResModule.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    const QByteArray bytes(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(tamano));
    qv::TResModule m;
    try {
        m.Leer(bytes, QStringLiteral("fuzz.res"));
    } catch (const qv::ESkin&) {
        return 0;
    }
    // What was read must write and read back to the same entries; a failure
    // to read our own output is a fault too.
    qv::TResModule l;
    try {
        l.Leer(m.Escribir());
    } catch (const qv::ESkin&) {
        __builtin_trap();
    }
    if (l.entradas().size() != m.entradas().size() || l.entradaVacia() != m.entradaVacia())
        __builtin_trap();
    for (qsizetype i = 0; i < m.entradas().size(); ++i) {
        const auto& a = m.entradas()[i];
        const auto& b = l.entradas()[i];
        if (a.tipo != b.tipo || a.nombre != b.nombre || a.datos != b.datos || a.idioma != b.idioma)
            __builtin_trap();
    }
    return 0;
}
