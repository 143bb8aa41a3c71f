#pragma once
// How a started program shows its first window. Windows hands the mode to
// the new process; Linux has nothing of the kind, so the shell puts it in the
// child's environment (QV_MOSTRAR) and our own programs read it once at
// start. Other programs ignore the variable and open as they like.
#include <QString>

namespace qv {

enum class ModoMostrar { Normal, Minimizado, Maximizado, Oculto };

// The environment variable that carries the mode to the child.
inline constexpr char kVariableModoMostrar[] = "QV_MOSTRAR";

// "normal", "minimizado", "maximizado", "oculto": the words of the journal
// and of the variable.
QString nombreModo(ModoMostrar modo);
// The mode a word names; Normal for any other text, an empty one included.
ModoMostrar modoDeNombre(const QString& nombre);

// The mode this program was started with. The variable is removed, so that
// a program started from here by other means does not take it for its own.
ModoMostrar TomarModoMostrar();

}  // namespace qv
