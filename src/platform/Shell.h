#pragma once
#include "platform/ModoMostrar.h"

#include <QString>

namespace qv {

// What the parameters are. Windows hands a program its whole command line
// and the program splits it, so there both forms are the same string; Linux
// hands over a list, and the shell must know which list is meant.
enum class FormaParametros {
    // A command line (menu entries, the explorer's folder): split at blanks,
    // with double quotes around an argument that holds blanks and three
    // quotes inside them for a literal one.
    LineaDeOrdenes,
    // One argument, passed exactly as it is (a message: quotes, repeated
    // blanks and leading dashes are its own); none when empty.
    ArgumentoUnico,
};

// Starting programs and documents the way the desktop would: detached, never waited for.
class Shell {
public:
    virtual ~Shell() = default;
    // Returns the new process id, or 0 when it could not be started.
    qint64 ejecutar(const QString& programa, const QString& parametros, const QString& carpeta, ModoMostrar modo,
                    FormaParametros forma = FormaParametros::LineaDeOrdenes) {
        return iniciar(programa, parametros, carpeta, modo, forma);
    }

protected:
    virtual qint64 iniciar(const QString& programa, const QString& parametros, const QString& carpeta, ModoMostrar modo,
                           FormaParametros forma) = 0;
};

}  // namespace qv
