#pragma once
// Colours as skin.ini stores them: 0x00BBGGRR, or a negative system colour
// whose low byte is the Windows system-colour index (-16777208 is the window
// text). -1 means "not set": it gives the palette's own colour for the role.
#include <QColor>
#include <QPalette>

namespace qv {

QColor ColorDesdeWin(int valor, const QPalette& paleta, QPalette::ColorRole rolPorDefecto);
// The colour as 0x00BBGGRR.
int ColorAWin(const QColor& color);
// The system colour that stands for a palette role (clWindow for Base, ...).
int ColorSistemaDeRol(QPalette::ColorRole rol);

}  // namespace qv
