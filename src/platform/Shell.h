#pragma once
#include <QString>

namespace qv {

enum class ModoMostrar { Normal, Minimizado, Maximizado, Oculto };

// Starting programs and documents the way the desktop would: detached, never waited for.
class Shell {
public:
    virtual ~Shell() = default;
    // Returns the new process id, or 0 when it could not be started.
    virtual qint64 ejecutar(const QString& programa, const QString& parametros,
                            const QString& carpeta, ModoMostrar modo) = 0;
};

}  // namespace qv
