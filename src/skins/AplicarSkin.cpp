/*
 * Moves skin objects onto a frame's direct children and reads them back. AplicarSkin first
 * restores each child's remembered design bounds and font. It then applies the object that matches
 * the child's object name according to the widget kind, and lets the frame order itself. The
 * TSkinBase overload then scales every child from the 1024x768 design to the screen and sizes the
 * frame's content. CapturarSkin reads bounds, fonts and colours back into objects, undoing the
 * screen scale first and redoing it afterwards. Colours go through ColorWin's 0x00BBGGRR form, and
 * font sizes are converted between points and pixels at 96 dpi.
 */
#include "skins/AplicarSkin.h"

#include "skins/ColorWin.h"
#include "skins/EtiquetaSombra.h"
#include "skins/Imagen.h"
#include "skins/USkin.h"
#include "skins/UframeSkinBase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>

namespace qv {

namespace {

// These are the dynamic property names under which each child keeps its design geometry and font.
const char* const kGeometriaDiseno = "qvGeometriaDiseno";
const char* const kFuenteDiseno = "qvFuenteDiseno";

// The result is rounded to the nearest integer, not truncated. For example, mulDiv(10, 96, 72) =
// 13.33, which becomes 13.
int mulDiv(int a, int m, int d) { return qRound(double(a) * m / d); }

QList<QWidget*> hijos(const QWidget& frame) {
    // Only direct children are visited; widgets nested deeper are never placed, scaled or
    // captured.
    return frame.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// The first application remembers each child's design bounds and font; every
// later one starts from them, so re-applying never scales twice.
void restaurarDiseno(QWidget& w) {
    const QVariant g = w.property(kGeometriaDiseno);
    // The first call records the values and changes nothing.
    if (!g.isValid()) {
        w.setProperty(kGeometriaDiseno, w.geometry());
        w.setProperty(kFuenteDiseno, w.font());
        return;
    }
    w.setGeometry(g.toRect());
    w.setFont(w.property(kFuenteDiseno).value<QFont>());
}

QFont fuenteDe(const TFuenteSkin& f, QFont base) {
    // An empty name keeps the base family, and a size of zero or less keeps the base size. Bold
    // and italic are always overwritten. For example, 9 points become 12 pixels.
    if (!f.nombre.isEmpty())
        base.setFamilies({f.nombre});
    if (f.tamano > 0)
        base.setPixelSize(PuntosAPixeles(f.tamano));
    base.setBold(f.negrita);
    base.setItalic(f.cursiva);
    return base;
}

void fijarColor(QWidget& w, QPalette::ColorRole rol, int valor) {
    QPalette p = w.palette();
    // System colours are resolved against the application palette for the widget, not the widget's
    // own palette. A colour set by an earlier skin therefore cannot stand in for a system colour.
    const QColor c = ColorDesdeWin(valor, QApplication::palette(&w), rol);
    // Only the Active and Inactive groups are set; the Disabled group keeps the palette's colour.
    for (auto grupo : {QPalette::Active, QPalette::Inactive})
        p.setColor(grupo, rol, c);
    w.setPalette(p);
}

void aplicarObjeto(const TSkinObjeto& o, QWidget& w) {
    // Every kind takes its bounds; the branches below add what is specific to each kind.
    w.setGeometry(o.left, o.top, o.width, o.height);
    if (auto* e = qobject_cast<QLineEdit*>(&w)) {
        e->setFont(fuenteDe(o.fuente, e->font()));
        fijarColor(*e, QPalette::Text, o.fuente.color);
        fijarColor(*e, QPalette::Base, o.colorFondo);
    } else if (auto* l = qobject_cast<TEtiquetaSombra*>(&w)) {
        l->setFont(fuenteDe(o.fuente, l->font()));
        fijarColor(*l, QPalette::WindowText, o.fuente.color);
        l->fijarColorSombra(ColorDesdeWin(o.fuenteFx.color, QApplication::palette(l), QPalette::Shadow));
        l->fijarTamanoSombra(o.fuenteFx.tamano);
    } else if (auto* i = qobject_cast<TImagen*>(&w)) {
        // An image takes only its picture, so it has no font or colour.
        i->fijarImagen(o.imagen.imagen());
    } else if (auto* v = qobject_cast<QAbstractItemView*>(&w)) {
        v->setFont(fuenteDe(o.fuente, v->font()));
        fijarColor(*v, QPalette::Text, o.fuente.color);
        fijarColor(*v, QPalette::Base, o.colorFondo);
    }
}

// A colour the control got from the skin, or the system colour of its role
// when it shows the platform's own.
int colorCapturado(const QWidget& w, QPalette::ColorRole rol) {
    const QColor c = w.palette().color(QPalette::Active, rol);
    // A colour equal to the application's own for the role counts as unchanged. It is stored as
    // the matching system colour, so the skin keeps following the system.
    if (c == QApplication::palette(&w).color(QPalette::Active, rol))
        return ColorSistemaDeRol(rol);
    return ColorAWin(c);
}

TFuenteSkin fuenteCapturada(const QWidget& w, QPalette::ColorRole rolTexto) {
    const QFont f = w.font();
    TFuenteSkin r;
    r.color = colorCapturado(w, rolTexto);
    r.nombre = f.family();
    // A pixel-sized font is converted at 96 dpi (16 px gives 12 points); a point-sized font is
    // rounded.
    r.tamano = f.pixelSize() > 0 ? PixelesAPuntos(f.pixelSize()) : qRound(f.pointSizeF());
    r.negrita = f.bold();
    r.cursiva = f.italic();
    return r;
}

void capturarObjeto(TSkinObjeto& o, const QWidget& w) {
    const QRect g = w.geometry();
    o.left = g.left();
    o.top = g.top();
    o.width = g.width();
    o.height = g.height();
    // Edit boxes and list views are captured alike. Any other kind, images included, keeps only
    // its bounds.
    if (qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QAbstractItemView*>(&w)) {
        o.fuente = fuenteCapturada(w, QPalette::Text);
        o.colorFondo = colorCapturado(w, QPalette::Base);
    } else if (auto* l = qobject_cast<const TEtiquetaSombra*>(&w)) {
        o.fuente = fuenteCapturada(w, QPalette::WindowText);
        o.fuenteFx.color = ColorAWin(l->colorSombra());
        o.fuenteFx.tamano = l->tamanoSombra();
    }
}

}  // namespace

int PuntosAPixeles(int puntos) { return mulDiv(puntos, 96, 72); }
int PixelesAPuntos(int pixeles) { return mulDiv(pixeles, 72, 96); }

void AplicarSkin(const TSkinIni& ini, TframeSkinBase& frame) {
    // Restoring comes before applying, so children without an object go back to their design
    // values rather than keep a previous skin's.
    for (QWidget* w : hijos(frame)) {
        restaurarDiseno(*w);
        if (const TSkinObjeto* o = ini.Objeto(w->objectName()))
            aplicarObjeto(*o, *w);
    }
    // The frame orders its controls only after every object has been applied.
    frame.Ordenar();
}

Escala EscalaPantalla(int ancho, int alto) {
    // A screen size of zero or less gives the identity scale 1/1.
    if (ancho <= 0 || alto <= 0)
        return {1, 1};
    // A 16:9 screen scaled by its width alone would push the bottom of a
    // 4:3 skin off the screen; the smaller ratio keeps all of it visible.
    if (qint64(ancho) * 768 <= qint64(alto) * 1024)
        return {ancho, 1024};
    // This branch is for screens relatively wider than 4:3. For 1920x1080, 1474560 > 1105920, so
    // the scale is 1080/768, about 1.41. A 1280x1024 screen took the width branch above and scales
    // by 1280/1024.
    return {alto, 768};
}

void AplicarSkin(const TSkinBase& skin, TframeSkinBase& frame) {
    AplicarSkin(skin.descripcion(), frame);
    const Escala e = EscalaPantalla(skin.entorno().AnchoPantalla(), skin.entorno().AltoPantalla());
    EscalarFrame(frame, e.m, e.d);
    const QSize diseno = frame.diseno();
    // The content size uses the same factor. For example, a 1024x768 design at 1080/768 becomes
    // 1440x1080.
    frame.fijarContenido(QSize(mulDiv(diseno.width(), e.m, e.d), mulDiv(diseno.height(), e.m, e.d)));
}

void CapturarSkin(TSkinIni& ini, const QWidget& frame) {
    for (QWidget* w : hijos(frame)) {
        const QString nombre = w->objectName();
        // Unnamed children are skipped because objects are found by name.
        if (nombre.isEmpty())
            continue;
        TSkinObjeto* o = ini.Objeto(nombre);
        // A name with no object yet gets a new one appended.
        capturarObjeto(o ? *o : ini.Anadir(nombre), *w);
    }
}

void CapturarSkin(TSkinBase& skin, QWidget& frame) {
    // The skin keeps 1024-pixel-wide positions; a frame scaled to another
    // screen is captured in those units, or the client would scale twice.
    const Escala e = EscalaPantalla(skin.entorno().AnchoPantalla(), skin.entorno().AltoPantalla());
    EscalarFrame(frame, e.d, e.m);
    CapturarSkin(skin.descripcion(), frame);
    EscalarFrame(frame, e.m, e.d);
}

void EscalarFrame(QWidget& frame, int m, int d) {
    // A zero divisor would divide by zero, and m equal to d changes nothing.
    if (d == 0 || m == d)
        return;
    for (QWidget* w : hijos(frame)) {
        const QRect g = w->geometry();
        const int x = mulDiv(g.left(), m, d), y = mulDiv(g.top(), m, d);
        // The left and right edges are scaled separately. For example, at 3/2 a control from x =
        // 10 to 20 becomes 15 to 30, so a neighbour that starts at 20 also starts at 30.
        w->setGeometry(x, y, mulDiv(g.left() + g.width(), m, d) - x, mulDiv(g.top() + g.height(), m, d) - y);
        QFont f = w->font();
        if (f.pixelSize() > 0)
            f.setPixelSize(std::max(1, mulDiv(f.pixelSize(), m, d)));
        else if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * m / d);
        w->setFont(f);
    }
}

}  // namespace qv
