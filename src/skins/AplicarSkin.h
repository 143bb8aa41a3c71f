#pragma once
// Applying a skin description to a frame's widgets and capturing a designed
// frame back into it. Each direct child takes the object of its name:
// bounds for every kind; font and colour for edit boxes and list views;
// font and shadow for labels; the picture for images.
class QWidget;

namespace qv {

class TframeSkinBase;
class TSkinBase;
class TSkinIni;

// The description, then the frame's Ordenar. Controls without an object
// keep their design values, also when a skin is applied again.
void AplicarSkin(const TSkinIni& ini, TframeSkinBase& frame);
// A scale factor m / d.
struct Escala {
    int m;
    int d;
};
// The skins are drawn for 1024x768: a screen of another size scales them
// uniformly by the smaller of its two ratios to that size.
Escala EscalaPantalla(int ancho, int alto);

// The skin's description, then the whole frame scaled to the screen (bounds
// and fonts, EscalaPantalla) and centred in its window.
void AplicarSkin(const TSkinBase& skin, TframeSkinBase& frame);

// Every direct child updates the object of its name, or appends a new one.
// Pictures are not captured.
void CapturarSkin(TSkinIni& ini, const QWidget& frame);
// A frame scaled to the screen is captured in the skin's 1024-pixel units.
void CapturarSkin(TSkinBase& skin, QWidget& frame);

// Scales the bounds and fonts of the frame's direct children by m / d,
// rounding each edge as Windows' MulDiv does so that touching controls
// keep touching.
void EscalarFrame(QWidget& frame, int m, int d);

// Font sizes in the skin are points on a 96-dpi screen.
int PuntosAPixeles(int puntos);
int PixelesAPuntos(int pixeles);

}  // namespace qv
