#pragma once
// The icon catalogue: icons and button glyphs addressed by number.
//   100..199  16x16 icons      (ilst16, index number - 100)
//   200..299  32x32 icons      (ilst32, index number - 200)
//   300..399  48x48 icons      (ilst48, index number - 300)
//   2000..2999 button glyphs, 36x18: the normal and the disabled picture side
//              by side (ilstButtons, index number - 2000)
//   3000..3999 80x80 bitmaps   (ilstBitmaps80, index number - 3000)
// The pictures are drawn at run time, once each, on first use.
//
// The program creates one before any window, keeps it until the end and
// hands it to its windows (EntornoVentanas); a request through the
// class-level operations without a catalogue raises "No se han encontrado
// los iconos."
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <optional>

namespace qv {

class TdmIconos {
public:
    enum Lista { ilst16, ilst32, ilst48, ilstButtons, ilstBitmaps80 };
    struct Ubicacion {
        Lista lista;
        int indice;
        bool operator==(const Ubicacion&) const = default;
    };

    TdmIconos() = default;
    TdmIconos(const TdmIconos&) = delete;
    TdmIconos& operator=(const TdmIconos&) = delete;

    // Where a number lives: every range for bitmaps, 100..399 for icons.
    static std::optional<Ubicacion> Ubicar(int numero);
    static std::optional<Ubicacion> UbicarIcono(int numero);
    static QSize Tamano(Lista lista);

    int Cuenta(Lista lista) const;
    // Null when the list has no such index.
    QPixmap Imagen(Lista lista, int indice) const;

    // Each leaves the target unchanged (and answers false) for a number out
    // of its ranges or past the end of its list.
    bool GetBitmap(int numero, QPixmap& destino) const;
    bool GetIcono(int numero, QIcon& destino) const;

    // Through the given catalogue; raise EError when there is none.
    static bool ObtenerBitmap(const TdmIconos* catalogo, int numero, QPixmap& destino);
    static bool ObtenerIcono(const TdmIconos* catalogo, int numero, QIcon& destino);
    // The normal half of button glyph numero, as a button icon.
    static QIcon GlifoBoton(const TdmIconos* catalogo, int numero);

private:
    mutable QHash<int, QPixmap> cache_;
};

}  // namespace qv
