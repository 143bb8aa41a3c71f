/*
 * Converts between skin colour integers and Qt colours. A value whose top byte is fully set is a
 * system colour: its low byte is looked up among the index and role pairs and resolved against the
 * given palette. Any other value is read as red in the low byte, green in the next byte and blue
 * in the third. ColorAWin and ColorSistemaDeRol go the other way.
 */
#include "skins/ColorWin.h"
#include "platform/Red.h"

namespace qv {

namespace {

constexpr quint32 kSistema = 0xFF000000u;

// Windows system-colour indexes and the palette roles that play their part.
struct ParColor {
    int indice;
    QPalette::ColorRole rol;
};
// Lookups take the first match. Index 8 resolves to Text, and the role Window maps back to index
// 4.
constexpr ParColor kPares[] = {
    {5, QPalette::Base},  // window (edit boxes)
    {8, QPalette::Text},  // window text
    {8, QPalette::WindowText},
    {15, QPalette::Button},  // button face
    {18, QPalette::ButtonText},
    {13, QPalette::Highlight},
    {14, QPalette::HighlightedText},
    {16, QPalette::Dark},   // button shadow
    {20, QPalette::Light},  // button highlight
    {21, QPalette::Shadow},
    {22, QPalette::Midlight},
    {23, QPalette::ToolTipText},
    {24, QPalette::ToolTipBase},
    {4, QPalette::Window},            // menu
    {7, QPalette::WindowText},        // menu text
    {1, QPalette::Window},            // desktop
    {12, QPalette::Window},           // application workspace
    {17, QPalette::PlaceholderText},  // grey text
};

}  // namespace

QColor ColorDesdeWin(int valor, const QPalette& paleta, QPalette::ColorRole rolPorDefecto) {
    const auto v = static_cast<quint32>(valor);
    if ((v & kSistema) == kSistema) {
        const int indice = static_cast<int>(v & 0xFF);
        for (const auto& p : kPares)
            if (p.indice == indice)
                return paleta.color(p.rol);
        // An index that is not in the table falls back to the given role. For example, -1 has low
        // byte 255, so it gives the role's palette colour.
        return paleta.color(rolPorDefecto);
    }
    // For example, 0x000080FF reads as red 255, green 128, blue 0.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

int ColorAWin(const QColor& color) {
    const QColor c = color.toRgb();
    // The alpha is dropped, and the top byte stays zero, so the result is never read as a system
    // colour.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

int ColorSistemaDeRol(QPalette::ColorRole rol) {
    for (const auto& p : kPares)
        if (p.rol == rol)
            return static_cast<int>(kSistema | static_cast<quint32>(p.indice));
    // A role with no pair gives -1, which ColorDesdeWin reads back as the default role.
    return -1;
}

}  // namespace qv
