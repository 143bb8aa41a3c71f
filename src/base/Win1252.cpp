/*
 * Converts between QString and Windows-1252 bytes using one 32-entry table for 0x80..0x9F; every
 * other byte below 0x100 equals its own code point. The mixed reader tries UTF-8 first and falls
 * back to decoding one character per byte.
 */
#include "base/Win1252.h"

#include <QStringDecoder>
#include <array>

namespace qv {

namespace {
// 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves unassigned.
constexpr std::array<char16_t, 32> kTabla = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QByteArray aWin1252(const QString& texto) {
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // ASCII and 0xA0..0xFF have the same values as their code points, so the byte is the
        // character.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r.append(static_cast<char>(u));
            continue;
        }
        if (u >= 0x80 && u <= 0x9F) {  // unassigned bytes come back as themselves
            const char16_t t = kTabla[u - 0x80];
            // A C1 control with an assigned byte, such as U+0080, would read back as € if written
            // as 0x80, so it becomes '?'.
            r.append(t == 0 ? static_cast<char>(u) : '?');
            continue;
        }
        char b = '?';
        // A linear search of the table: a match at index i writes byte 0x80 + i, so U+20AC gives
        // 0x80.
        for (size_t i = 0; i < kTabla.size(); ++i) {
            if (kTabla[i] == u) {
                b = static_cast<char>(0x80 + i);
                break;
            }
        }
        r.append(b);
    }
    return r;
}

QString desdeWin1252(const QByteArray& bytes) {
    QString r;
    r.resize(bytes.size());
    QChar* d = r.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b <= 0x9F && kTabla[b - 0x80] != 0)
            d[i] = QChar(kTabla[b - 0x80]);
        else
            d[i] = QChar(char16_t(b));
    }
    return r;
}

QString desdeWin1252OUtf8(const QByteArray& bytes) {
    QByteArray datos = bytes;
    if (datos.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(datos.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(datos);
    if (!utf8.hasError())
        return texto;
    return desdeWin1252(datos);
}

}  // namespace qv
