#pragma once
// The cipher of the terminal password's copy in the registry: Twofish keyed
// with the SHA-1 of a fixed key text, CBC over whole blocks from an IV that
// is the encryption of the zero block, the tail XORed with that same block.
// The output has the input's length, so the value's size gives nothing away
// beyond the password's length and needs no padding rules.
#include <QByteArray>
#include <QString>

namespace qv {

QByteArray CifrarBytes(const QByteArray& claro);
QByteArray DescifrarBytes(const QByteArray& cifrado);

// The text goes in as Windows-1252 bytes; the result holds one character
// per byte (0..255), which the registry store keeps exactly.
QString CifrarPassword(const QString& texto);
QString DescifrarPassword(const QString& cifrado);

}  // namespace qv
