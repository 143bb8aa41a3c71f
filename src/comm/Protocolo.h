#pragma once
// The text of the server link: lines of fields closed by "|@" and ended by
// CR LF, one byte of Windows-1252 per character; the date-time field; the
// credential cipher of Login and CambiarPassword; the hexadecimal form of
// the hardware inventory. Shared by the terminal and qvconsola.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qv {

// One received command: its name and its fields, in order.
struct TComando {
    QString nombre;
    QStringList parametros;
    bool operator==(const TComando&) const = default;
};

inline constexpr QStringView kSeparadorCampo = u"|@";
inline constexpr QStringView kFinLinea = u"\r\n";

// "nombre|@p1|@...|@\r\n". No escaping: a field holding "|@" or CR LF cuts
// the line at the receiver, as the peer's own program does.
QString ConstruirLinea(const QString& nombre, const QStringList& parametros = {});
// The line as the bytes that travel.
QByteArray LineaABytes(const QString& linea);

// One received block cut into lines: the block is trimmed of characters of
// code 32 or less at both ends, then split at every CR LF; a non-empty rest
// is one more line. Empty lines between two CR LF are kept.
QStringList CortarBloque(QStringView bloque);
// One line cut into its command name and its fields; a last field without
// its closing "|@" still counts.
TComando CortarLinea(QStringView linea);

// Year, month, day, hour, minute and second, each followed by "|$".
QString FechaHoraATexto(const QDateTime& fecha);
// Raises EError when an item is missing or the date-time is not valid.
QDateTime TextoAFechaHora(const QString& texto);

// The pass phrase that the cafe's server shares for the credential cipher.
QString ClaveCredenciales();
// Byte-wise sum with the key, wrapping 256..510 to 1..255; the key position
// runs 1..L-1 and starts over, so the key's last character is never used.
QString Encriptar(const QString& clave, const QString& texto);
QString Desencriptar(const QString& clave, const QString& cifrado);

// Free texts lose their single quotes before they are enciphered or sent.
QString QuitarComillas(QString texto);

// Two upper-case hexadecimal digits per byte of the Windows-1252 text.
QString AHexadecimal(const QString& texto);
// The inverse; pairs that are not hexadecimal are skipped.
QString DesdeHexadecimal(const QString& hex);

}  // namespace qv
