/*
 * Draws every icon of the catalogue in code rather than loading image files: each picture is a
 * symbol painted on a 48x48 grid and scaled to its list's size. An icon number picks a list and an
 * index (Ubicar), and contenido says which symbol sits at that index. Imagen renders the picture
 * on first request and keeps the pixmap in cache_ by list and index. The static Obtener calls and
 * GlifoBoton go through catalogo, which throws when no catalogue was given.
 */
#include "screens/UdmIconos.h"

#include "base/Excepciones.h"
#include "platform/Reloj.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <array>
#include <vector>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Order matters: dibujar indexes its painter table by these values, so a new symbol needs a
// painter at the same position. Nada draws nothing.
enum class S {
    Nada,
    Engranaje,
    Carpeta,
    CarpetaDescarga,
    Llave,
    Altavoz,
    Reloj,
    Encendido,
    Reiniciar,
    CerrarSesion,
    Logo,
    Recibir,
    Log,
    Aviso,
    Pregunta,
    Informacion,
    Error,
    Aceptar,
    Cancelar
};

// What each list holds, by index. The 48-pixel list is the reference; the
// others differ where their users expect another picture at that index
// (folders in the 16-pixel list, the session menu's actions in the 32-pixel one).
std::vector<S> contenido(TdmIconos::Lista lista) {
    // Eighteen slots, 0 to 17; Nada slots still yield a transparent picture, so they count as
    // found.
    std::vector<S> base = {
        S::Engranaje, S::CarpetaDescarga, S::Nada,         S::Llave, S::Altavoz, S::Nada,    S::Reloj,
        S::Encendido, S::Reiniciar,       S::CerrarSesion, S::Nada,  S::Logo,    S::Recibir, S::Log,
        S::Aviso,     S::Pregunta,        S::Informacion,  S::Error};
    switch (lista) {
        case TdmIconos::ilst16:
            base[6] = S::Carpeta;
            return base;
        case TdmIconos::ilst32:
            base[13] = S::Llave;
            // Grows to 25 slots, adding 18 to 24; slots 20 to 22 stay empty.
            base.resize(25, S::Nada);
            base[18] = S::CerrarSesion;
            base[19] = S::Carpeta;
            base[23] = S::Altavoz;
            base[24] = S::Reloj;
            return base;
        case TdmIconos::ilst48:
            return base;
        case TdmIconos::ilstButtons:
            return {S::Aceptar, S::Cancelar};
        case TdmIconos::ilstBitmaps80:
            return {S::Logo};
    }
    // Reached only for a value outside the enum; an empty list makes Cuenta 0 and every Imagen
    // null.
    return {};
}

const QColor kAzul(0x2F, 0x6F, 0xD0);
const QColor kVerde(0x2E, 0xA0, 0x43);
const QColor kRojo(0xD0, 0x35, 0x35);
const QColor kAmarillo(0xF2, 0xC2, 0x2E);
const QColor kGris(0x6B, 0x72, 0x80);
const QColor kPapel(0xFA, 0xFA, 0xF7);

// Round caps and joins keep thick strokes from ending in square corners when scaled down.
QPen trazo(const QColor& c, double ancho) { return QPen(c, ancho, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The shaft runs from 8 above the centre to 7 below, and the head closes at 8 below, so a centre
// at y 27 gives an arrow from 19 to 35.
void flechaAbajo(QPainter& p, QPointF centro, const QColor& c) {
    p.setPen(trazo(c, 4));
    p.drawLine(centro + QPointF(0, -8), centro + QPointF(0, 7));
    p.drawPolyline(QPolygonF({centro + QPointF(-6, 2), centro + QPointF(0, 8), centro + QPointF(6, 2)}));
}

// An outline with a tab at the top left, filled yellow with a darker edge; shared by the folder
// and download-folder symbols.
void carpeta(QPainter& p) {
    QPainterPath c;
    c.moveTo(4, 12);
    c.lineTo(18, 12);
    c.lineTo(22, 16);
    c.lineTo(44, 16);
    c.lineTo(44, 40);
    c.lineTo(4, 40);
    c.closeSubpath();
    p.setPen(trazo(kAmarillo.darker(140), 2));
    p.setBrush(kAmarillo);
    p.drawPath(c);
}

// A filled circle of radius 20 centred on the grid; the disc under the power, restart, question,
// information and error symbols.
void circulo(QPainter& p, const QColor& c) {
    p.setPen(trazo(c.darker(130), 2));
    p.setBrush(c);
    p.drawEllipse(QPointF(24, 24), 20, 20);
}

// Symbols are drawn on a 48x48 grid and scaled to the list's size; one
// painter per symbol, in the order of S.
void engranaje(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGris);
    for (int i = 0; i < 8; ++i) {
        // Each tooth is rotated about the centre inside its own save/restore, so rotations do not
        // add up: tooth i sits at i times 45 degrees and reaches radius 21.
        p.save();
        p.translate(24, 24);
        p.rotate(i * 45.0);
        p.drawRoundedRect(QRectF(-4, -21, 8, 10), 1.5, 1.5);
        p.restore();
    }
    p.drawEllipse(QPointF(24, 24), 14, 14);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 24), 6, 6);
}

void carpetaDescarga(QPainter& p) {
    carpeta(p);
    flechaAbajo(p, QPointF(24, 27), kVerde.darker(110));
}

void llave(QPainter& p) {
    p.setPen(trazo(QColor(0xB8, 0x86, 0x0B), 2));
    p.setBrush(kAmarillo);
    QPainterPath k;
    k.addEllipse(QPointF(14, 24), 10, 10);
    k.addRect(QRectF(22, 21, 22, 6));
    k.addRect(QRectF(36, 27, 4, 7));
    k.addRect(QRectF(29, 27, 4, 5));
    // The ring and the three rectangles overlap; simplified merges them so the outline shows no
    // inner edges.
    p.drawPath(k.simplified());
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12, 24), 3.5, 3.5);
}

void altavoz(QPainter& p) {
    p.setPen(trazo(kGris.darker(130), 2));
    p.setBrush(kGris);
    p.drawPolygon(QPolygonF({{6, 18}, {14, 18}, {24, 9}, {24, 39}, {14, 30}, {6, 30}}));
    p.setBrush(Qt::NoBrush);
    p.setPen(trazo(kAzul, 3));
    // Angles are in sixteenths of a degree: both arcs start 50 degrees below the horizontal and
    // sweep 100 degrees, opening to the right of the cone.
    p.drawArc(QRectF(20, 16, 12, 16), -50 * 16, 100 * 16);
    p.drawArc(QRectF(18, 9, 22, 30), -50 * 16, 100 * 16);
}

void reloj(QPainter& p) {
    p.setPen(trazo(kAzul, 4));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 24), 19, 19);
    p.setPen(trazo(kGris.darker(150), 3));
    p.drawLine(QPointF(24, 24), QPointF(24, 12));
    p.drawLine(QPointF(24, 24), QPointF(32, 28));
}

void encendido(QPainter& p) {
    circulo(p, kRojo);
    p.setPen(trazo(Qt::white, 4));
    // Starting at 120 degrees and sweeping 300 ends at 60, leaving the gap at the top that the
    // vertical stroke fills.
    p.drawArc(QRectF(13, 14, 22, 22), 120 * 16, 300 * 16);
    p.drawLine(QPointF(24, 10), QPointF(24, 24));
}

void reiniciar(QPainter& p) {
    circulo(p, kVerde);
    p.setPen(trazo(Qt::white, 4));
    // From 60 degrees through 290 the arc ends at 350, leaving a gap at the upper right where the
    // arrowhead triangle sits.
    p.drawArc(QRectF(13, 13, 22, 22), 60 * 16, 290 * 16);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{30, 8}, {35, 17}, {26, 17}}));
}

void cerrarSesion(QPainter& p) {
    p.setPen(trazo(kAzul.darker(130), 2));
    p.setBrush(kAzul);
    p.drawRect(QRectF(6, 6, 20, 36));
    p.setPen(trazo(kAmarillo.darker(110), 4));
    p.drawLine(QPointF(18, 24), QPointF(42, 24));
    p.drawPolyline(QPolygonF({{35, 17}, {42, 24}, {35, 31}}));
}

void logo(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    p.drawRoundedRect(QRectF(3, 3, 42, 42), 9, 9);
    p.setPen(trazo(Qt::white, 4));
    p.drawEllipse(QPointF(18, 22), 8, 10);
    p.drawLine(QPointF(21, 28), QPointF(26, 34));
    p.drawPolyline(QPolygonF({{28, 12}, {34, 33}, {40, 12}}));
}

void hoja(QPainter& p) {
    p.setPen(trazo(kGris, 2));
    p.setBrush(kPapel);
    p.drawPolygon(QPolygonF({{10, 4}, {30, 4}, {38, 12}, {38, 44}, {10, 44}}));
}

void recibir(QPainter& p) {
    hoja(p);
    flechaAbajo(p, QPointF(24, 26), kVerde);
}

void hojaRegistro(QPainter& p) {
    hoja(p);
    p.setPen(trazo(kAzul, 2.5));
    // y takes 16, 22, 28 and 34: four lines of text on the sheet.
    for (int y = 16; y <= 36; y += 6)
        p.drawLine(QPointF(15, y), QPointF(33, y));
}

void aviso(QPainter& p) {
    p.setPen(trazo(kAmarillo.darker(140), 2));
    p.setBrush(kAmarillo);
    p.drawPolygon(QPolygonF({{24, 4}, {45, 42}, {3, 42}}));
    p.setPen(trazo(Qt::black, 4.5));
    p.drawLine(QPointF(24, 17), QPointF(24, 29));
    p.drawPoint(QPointF(24, 36));
}

void pregunta(QPainter& p) {
    circulo(p, kAzul);
    p.setPen(trazo(Qt::white, 4.5));
    QPainterPath q;
    q.moveTo(17, 18);
    q.cubicTo(17, 9, 31, 9, 31, 18);
    q.cubicTo(31, 24, 24, 24, 24, 30);
    p.setBrush(Qt::NoBrush);
    p.drawPath(q);
    p.drawPoint(QPointF(24, 37));
}

void informacion(QPainter& p) {
    circulo(p, kAzul);
    p.setPen(trazo(Qt::white, 5));
    p.drawPoint(QPointF(24, 13));
    p.drawLine(QPointF(24, 21), QPointF(24, 36));
}

void circuloError(QPainter& p) {
    circulo(p, kRojo);
    p.setPen(trazo(Qt::white, 5));
    p.drawLine(QPointF(16, 16), QPointF(32, 32));
    p.drawLine(QPointF(32, 16), QPointF(16, 32));
}

void aceptar(QPainter& p) {
    p.setPen(trazo(kVerde, 7));
    p.drawPolyline(QPolygonF({{8, 25}, {19, 36}, {40, 12}}));
}

void cancelar(QPainter& p) {
    p.setPen(trazo(kRojo, 7));
    p.drawLine(QPointF(11, 11), QPointF(37, 37));
    p.drawLine(QPointF(37, 11), QPointF(11, 37));
}

void dibujar(QPainter& p, S s) {
    using Pintor = void (*)(QPainter&);
    // Indexed by the value of S; slot 0 is the empty painter for Nada.
    static constexpr std::array<Pintor, 19> kPintores = {
        [](QPainter&) {}, engranaje,    carpeta, carpetaDescarga, llave,        altavoz, reloj,    encendido,
        reiniciar,        cerrarSesion, logo,    recibir,         hojaRegistro, aviso,   pregunta, informacion,
        circuloError,     aceptar,      cancelar};
    // Fails the build if S gains or loses a value without the table following.
    static_assert(kPintores.size() == static_cast<size_t>(S::Cancelar) + 1);
    // Each painter starts without a fill; those that fill set their own brush.
    p.setBrush(Qt::NoBrush);
    kPintores[static_cast<size_t>(s)](p);
}

QImage pintar(S s, int lado, bool gris) {
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 48-unit grid onto the image; for example, 16 pixels gives a factor of one third.
    p.scale(lado / 48.0, lado / 48.0);
    dibujar(p, s);
    p.end();
    if (gris) {
        for (int y = 0; y < img.height(); ++y) {
            auto* fila = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const int a = qAlpha(fila[x]);
                const int g = qGray(fila[x]);
                // Each pixel becomes its grey level at half its alpha, giving the faded disabled
                // picture.
                fila[x] = qRgba(g, g, g, a / 2);
            }
        }
    }
    return img;
}

QPixmap crear(TdmIconos::Lista lista, S s) {
    const QSize t = TdmIconos::Tamano(lista);
    // Only the button list is not square: 36 by 18 holds two 18-pixel pictures.
    if (lista != TdmIconos::ilstButtons)
        return QPixmap::fromImage(pintar(s, t.width(), false));
    // A button glyph: the normal picture, then the disabled one.
    QImage img(t, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.drawImage(0, 0, pintar(s, t.height(), false));
    // The disabled copy goes to the right of the normal one, at x 18.
    p.drawImage(t.height(), 0, pintar(s, t.height(), true));
    p.end();
    return QPixmap::fromImage(img);
}

const TdmIconos& catalogo(const TdmIconos* c) {
    // Raised before any lookup, so a missing catalogue is an error even for numbers that match no
    // list.
    if (!c)
        throw EError(u"No se han encontrado los iconos."_s);
    return *c;
}

}  // namespace

std::optional<TdmIconos::Ubicacion> TdmIconos::Ubicar(int numero) {
    // Each hundred or thousand range maps to a list and the remainder is the index; for example,
    // 305 is slot 5 of the 48-pixel list. Numbers between the ranges give nothing.
    if (numero >= 100 && numero <= 199)
        return Ubicacion{ilst16, numero - 100};
    if (numero >= 200 && numero <= 299)
        return Ubicacion{ilst32, numero - 200};
    if (numero >= 300 && numero <= 399)
        return Ubicacion{ilst48, numero - 300};
    if (numero >= 2000 && numero <= 2999)
        return Ubicacion{ilstButtons, numero - 2000};
    if (numero >= 3000 && numero <= 3999)
        return Ubicacion{ilstBitmaps80, numero - 3000};
    return std::nullopt;
}

std::optional<TdmIconos::Ubicacion> TdmIconos::UbicarIcono(int numero) {
    // Covers only the three square icon lists; for example, 2001 fails here although GetBitmap
    // finds it.
    if (numero < 100 || numero > 399)
        return std::nullopt;
    return Ubicar(numero);
}

QSize TdmIconos::Tamano(Lista lista) {
    switch (lista) {
        case ilst16:
            return {16, 16};
        case ilst32:
            return {32, 32};
        case ilst48:
            return {48, 48};
        case ilstButtons:
            return {36, 18};
        case ilstBitmaps80:
            return {80, 80};
    }
    return {};
}

int TdmIconos::Cuenta(Lista lista) const { return static_cast<int>(contenido(lista).size()); }

QPixmap TdmIconos::Imagen(Lista lista, int indice) const {
    const std::vector<S> c = contenido(lista);
    if (indice < 0 || indice >= static_cast<int>(c.size()))
        return {};
    // Indices stay below 25, so the list value times 1000 plus the index is distinct for every
    // pair.
    const int clave = static_cast<int>(lista) * 1000 + indice;
    auto it = cache_.constFind(clave);
    if (it != cache_.constEnd())
        return *it;
    // Drawn only on the first request; later calls return the cached pixmap.
    QPixmap p = crear(lista, c[static_cast<size_t>(indice)]);
    cache_.insert(clave, p);
    return p;
}

bool TdmIconos::GetBitmap(int numero, QPixmap& destino) const {
    const auto u = Ubicar(numero);
    if (!u)
        return false;
    const QPixmap p = Imagen(u->lista, u->indice);
    // An index past the list's end gives a null pixmap, reported as not found; destino is left
    // untouched on any failure.
    if (p.isNull())
        return false;
    destino = p;
    return true;
}

bool TdmIconos::GetIcono(int numero, QIcon& destino) const {
    const auto u = UbicarIcono(numero);
    if (!u)
        return false;
    const QPixmap p = Imagen(u->lista, u->indice);
    if (p.isNull())
        return false;
    destino = QIcon(p);
    return true;
}

bool TdmIconos::ObtenerBitmap(const TdmIconos* c, int numero, QPixmap& destino) {
    return catalogo(c).GetBitmap(numero, destino);
}
bool TdmIconos::ObtenerIcono(const TdmIconos* c, int numero, QIcon& destino) {
    return catalogo(c).GetIcono(numero, destino);
}

QIcon TdmIconos::GlifoBoton(const TdmIconos* c, int numero) {
    QPixmap g;
    if (!ObtenerBitmap(c, numero, g))
        return {};
    // Button pictures hold the normal and disabled halves side by side; only the left, normal
    // square is kept, so 36x18 becomes 18x18.
    if (numero >= 2000 && numero <= 2999)
        g = g.copy(0, 0, g.height(), g.height());
    return QIcon(g);
}

}  // namespace qv
