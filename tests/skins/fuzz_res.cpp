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
        // What was read must write and read back to the same entries.
        const QByteArray otra = m.Escribir();
        qv::TResModule l;
        l.Leer(otra);
        if (l.entradas().size() != m.entradas().size())
            __builtin_trap();
        for (qsizetype i = 0; i < m.entradas().size(); ++i)
            if (l.entradas()[i].datos != m.entradas()[i].datos)
                __builtin_trap();
    } catch (const qv::ESkin&) {
    }
    return 0;
}
