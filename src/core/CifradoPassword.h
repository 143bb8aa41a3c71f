#pragma once
// The registry copy of the terminal password: Twofish with a SHA-1 derived
// key; the result has the length of the text and holds bytes 0..255 as the
// characters of the same code.
#include <QString>

namespace qv {

QString CifrarPassword(const QString& texto);
QString DescifrarPassword(const QString& cifrado);

}  // namespace qv
