#pragma once
// Small pieces shared by the administrator's windows, whose controls are
// placed by hand at the positions of the original layout.
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

namespace qv {

// A typed path names an existing file (or folder); an empty text never does.
bool existeArchivo(const QString& ruta);
bool existeCarpeta(const QString& ruta);

QLabel* etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho = 120);
QLineEdit* edicion(QWidget* padre, int x, int y, int ancho);

// The hand-placed widths fit the original 8-point font; with the desktop's
// font a caption can run past them. Every check box, radio button and
// one-line label inside `ventana` grows to its text as far as the next
// control on its row (or its parent's edge) leaves room; what still does
// not fit keeps its full text as a tooltip.
void AnchoSegunTexto(QWidget& ventana);

}  // namespace qv
