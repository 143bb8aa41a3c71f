#pragma once
// Windows-1252, the 8-bit text of the wire, Config.ini and skin.ini.
// Qt 6 has no codec for it, so the 32 entries of 0x80..0x9F are ours.
#include <QByteArray>
#include <QString>

namespace qv {

// Characters with no Windows-1252 byte become '?'.
QByteArray aWin1252(const QString& texto);
// Every byte maps to one character; the five unassigned bytes map to the
// C1 control of the same value, so a round trip never loses a byte.
QString desdeWin1252(const QByteArray& bytes);
// Text files that may be either: valid UTF-8 (without a BOM too) is read as
// UTF-8, anything else as Windows-1252.
QString desdeWin1252OUtf8(const QByteArray& bytes);

}  // namespace qv
