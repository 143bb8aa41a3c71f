// Builds the pictures of the built-in default skin and its skin.ini in
// Windows-1252 from the UTF-8 description kept in the sources. Every
// decoration is drawn where the description puts its control, so moving a
// control in skin.ini moves its button face or frame with it.
//
//   generar_skin <skin.ini source> <output folder>
#include "base/IniMemoria.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Two colors used by several painters below; each painter takes its other colors inline.
const QColor kCielo(0x13, 0xA0, 0xE1);
const QColor kNoche(0x0A, 0x1A, 0x2B);

// Holds the loaded skin.ini. Each painter reads control rectangles from it, and main writes it
// back out at the end, so it must be loaded before any picture is drawn.
qv::TIniMemoria g_ini;

// Builds a control's rectangle from the Left, Top, Width and Height keys of its section. A missing
// key reads as 0, so an unknown control gives an empty rectangle at the origin.
QRectF rect(const QString& objeto) {
    return QRectF(g_ini.leerEntero(objeto, u"Left"_s, 0), g_ini.leerEntero(objeto, u"Top"_s, 0),
                  g_ini.leerEntero(objeto, u"Width"_s, 0), g_ini.leerEntero(objeto, u"Height"_s, 0));
}

// Paints a vertical three-stop gradient over the whole size, then two radial glows whose centers
// and radii scale with the size.
void fondo(QPainter& p, QSize t) {
    QLinearGradient g(0, 0, 0, t.height());
    g.setColorAt(0, QColor(0x0E, 0x23, 0x38));
    g.setColorAt(0.55, QColor(0x16, 0x43, 0x66));
    g.setColorAt(1, QColor(0x0F, 0x2D, 0x48));
    p.fillRect(QRect(QPoint(), t), g);
    // Two wide, faint glows keep the large plain areas from looking flat.
    auto brillo = [&](QPointF c, qreal r, int alfa) {
        QRadialGradient rg(c, r);
        rg.setColorAt(0, QColor(0x4F, 0xB8, 0xEA, alfa));
        rg.setColorAt(1, QColor(0x4F, 0xB8, 0xEA, 0));
        p.fillRect(QRect(QPoint(), t), rg);
    };
    // For 1024x768 the first glow is centered near (184, 77) with radius about 563, and the second
    // near (922, 730) with radius 512.
    brillo(QPointF(t.width() * 0.18, t.height() * 0.1), t.width() * 0.55, 46);
    brillo(QPointF(t.width() * 0.9, t.height() * 0.95), t.width() * 0.5, 34);
}

// Stacks `pasos` translucent rounded rectangles, each 1 px larger on every side than the last.
// Where they overlap the layers add up, so the shadow is darkest next to `r` and fades outward.
void sombra(QPainter& p, const QRectF& r, qreal radio, int alfa = 9, int pasos = 10) {
    for (int i = 1; i <= pasos; ++i) {
        QPainterPath s;
        // Every layer is also moved down by pasos * 0.4. With the defaults the shadow spreads 10
        // px and sits 4 px below the shape.
        s.addRoundedRect(r.adjusted(-i, -i + pasos * 0.4, i, i + pasos * 0.4), radio + i, radio + i);
        p.fillPath(s, QColor(0, 0, 0, alfa));
    }
}

// A faint white fill with a slightly stronger 1 px outline, meant to group controls that sit on
// the dark background.
void panel(QPainter& p, const QRectF& r, qreal radio = 12) {
    QPainterPath c;
    c.addRoundedRect(r, radio, radio);
    p.fillPath(c, QColor(255, 255, 255, 16));
    p.setPen(QPen(QColor(255, 255, 255, 34), 1));
    p.drawPath(c);
}

// A dark horizontal band. With `lineaArriba` it darkens downward and gets a 1 px light line on its
// top edge. Without it, the band gets a stronger 2 px line just inside its bottom edge.
void banda(QPainter& p, const QRectF& r, bool lineaArriba) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, lineaArriba ? QColor(0x0B, 0x1D, 0x30) : kNoche);
    g.setColorAt(1, lineaArriba ? kNoche : QColor(0x0D, 0x22, 0x37));
    p.fillRect(r, g);
    QColor linea = kCielo;
    linea.setAlpha(lineaArriba ? 110 : 200);
    p.fillRect(lineaArriba ? QRectF(r.left(), r.top(), r.width(), 1) : QRectF(r.left(), r.bottom() - 2, r.width(), 2),
               linea);
}

// A button face: the skin's buttons are transparent areas over it.
void boton(QPainter& p, const QRectF& r, QColor arriba, QColor abajo, QColor borde, qreal radio = 10,
           bool sobreClaro = false) {
    // Faces on the light card get a short, tight shadow: 3 steps offset 1.2 px. Faces on the dark
    // background get 6 steps offset 2.4 px.
    if (sobreClaro)
        sombra(p, r, radio, 10, 3);
    else
        sombra(p, r, radio, 9, 6);
    QPainterPath c;
    // Insetting by half a pixel puts the 1 px outline on pixel centers, so it stays sharp and
    // inside `r`.
    c.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radio, radio);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, arriba);
    g.setColorAt(1, abajo);
    p.fillPath(c, g);
    p.setPen(QPen(borde, 1));
    p.drawPath(c);
    // A thin light line under the top edge gives the face some depth.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    // The highlight stops `radio` short of each side so it does not cross the rounded corners.
    p.drawLine(QPointF(r.left() + radio, r.top() + 1.5), QPointF(r.right() - radio, r.top() + 1.5));
}

void botonAzul(QPainter& p, const QRectF& r) {
    boton(p, r, QColor(0x2C, 0x6E, 0xA0), QColor(0x1C, 0x4C, 0x75), QColor(0x4C, 0x90, 0xC4));
}

// --- pictograms of the menu buttons, drawn in a 30x30 box -----------------

QPen trazo(qreal ancho = 2.6) {
    // Round caps and joins keep the short strokes of the 30x30 pictograms soft at this size.
    return QPen(QColor(0xEA, 0xF6, 0xFD), ancho, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws the pictogram that matches the button's section name. Any other name draws nothing.
void icono(QPainter& p, const QString& boton, const QRectF& b) {
    p.save();
    // Puts the 30x30 box 14 px in from the button's left edge and centers it vertically. Every
    // shape below uses box coordinates.
    p.translate(b.left() + 14, b.center().y() - 15);
    p.setPen(trazo());
    p.setBrush(Qt::NoBrush);
    if (boton == u"btnJuegos"_s) {
        p.drawRoundedRect(QRectF(1, 7, 28, 17), 8, 8);
        p.drawLine(QPointF(8, 12.5), QPointF(8, 18.5));
        p.drawLine(QPointF(5, 15.5), QPointF(11, 15.5));
        p.setBrush(QColor(0xEA, 0xF6, 0xFD));
        p.drawEllipse(QPointF(20, 13.5), 1.6, 1.6);
        p.drawEllipse(QPointF(23.5, 17.5), 1.6, 1.6);
    } else if (boton == u"btnProgramas"_s) {
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                p.drawRoundedRect(QRectF(2 + i * 15, 2 + j * 15, 11, 11), 2.5, 2.5);
    } else if (boton == u"btnIniciar"_s) {
        QPainterPath t;
        t.moveTo(8, 4);
        t.lineTo(26, 15);
        t.lineTo(8, 26);
        t.closeSubpath();
        p.setBrush(QColor(0xEA, 0xF6, 0xFD, 70));
        p.drawPath(t);
    } else if (boton == u"btnVerTiempo"_s) {
        p.drawEllipse(QPointF(15, 15), 12.5, 12.5);
        p.drawLine(QPointF(15, 15), QPointF(15, 7.5));
        p.drawLine(QPointF(15, 15), QPointF(21, 18));
    } else if (boton == u"btnCambiarPassword"_s) {
        p.drawEllipse(QPointF(8.5, 15), 6, 6);
        p.drawLine(QPointF(14.5, 15), QPointF(28, 15));
        p.drawLine(QPointF(23, 15), QPointF(23, 20.5));
        p.drawLine(QPointF(27.5, 15), QPointF(27.5, 19.5));
    } else if (boton == u"btnFin"_s) {
        // Arc angles are in sixteenths of a degree. Starting at 125° and spanning 290° ends at
        // 55°, which leaves a gap around the top where the vertical stroke below is drawn.
        p.drawArc(QRectF(3, 4, 24, 24), 125 * 16, 290 * 16);
        p.drawLine(QPointF(15, 2.5), QPointF(15, 14));
    }
    p.restore();
}

// A monitor with a padlock on its screen: the product's emblem.
void emblema(QPainter& p, QPointF centro, qreal ancho, int alfa = 255, QColor pie = QColor()) {
    // The emblem is drawn in a box 100 units wide centered on the origin, then scaled by
    // ancho/100. For example, ancho 230 gives a scale of 2.3 and a screen 230 px wide. `alfa`
    // fades the screen and the light parts, and a valid `pie` recolors the stand.
    p.save();
    p.translate(centro);
    p.scale(ancho / 100.0, ancho / 100.0);
    const QColor claro(0xF4, 0xFA, 0xFE, alfa);
    QLinearGradient g(0, -40, 0, 24);
    g.setColorAt(0, QColor(0x3F, 0xB6, 0xEE, alfa));
    g.setColorAt(1, QColor(0x10, 0x7F, 0xBF, alfa));
    QPainterPath pantalla;
    pantalla.addRoundedRect(QRectF(-50, -42, 100, 66), 7, 7);
    p.fillPath(pantalla, g);
    p.setPen(QPen(claro, 3.2));
    p.drawPath(pantalla);
    p.setPen(Qt::NoPen);
    p.setBrush(pie.isValid() ? pie : claro);
    QPainterPath soporte;
    soporte.moveTo(-9, 24);
    soporte.lineTo(9, 24);
    soporte.lineTo(13, 38);
    soporte.lineTo(-13, 38);
    soporte.closeSubpath();
    p.drawPath(soporte);
    p.drawRoundedRect(QRectF(-26, 37, 52, 6), 3, 3);
    p.setBrush(claro);
    // padlock
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(claro, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(-10, -30, 20, 24), 0, 180 * 16);
    p.drawLine(QPointF(-10, -18), QPointF(-10, -13));
    p.drawLine(QPointF(10, -18), QPointF(10, -13));
    p.setPen(Qt::NoPen);
    p.setBrush(claro);
    p.drawRoundedRect(QRectF(-15, -14, 30, 24), 4, 4);
    p.setBrush(QColor(0x10, 0x7F, 0xBF, alfa));
    p.drawEllipse(QPointF(0, -4), 3.4, 3.4);
    p.drawRect(QRectF(-1.4, -3, 2.8, 8));
    p.restore();
}

// The lock screen: a bottom band under the contact text, and a light card built around the login
// controls.
QImage bloqueo() {
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    fondo(p, img.size());
    const QRectF contacto = rect(u"jvlblEmpresaBloqueo"_s);
    // The band starts 14 px above the contact label and runs to the bottom of the picture.
    banda(p, QRectF(0, contacto.top() - 14, 1024, 768 - contacto.top() + 14), true);

    // The card holds the entries, the buttons and the terminal number.
    const QRectF aceptar = rect(u"btnAceptar"_s), cancelar = rect(u"btnCancelar"_s);
    const QRectF usuario = rect(u"edtIntroducirUsuario"_s), password = rect(u"edtIntroducirPassword"_s);
    const QRectF numero = rect(u"jvlblNumTerminal"_s);
    const QRectF etiqueta = rect(u"jvlblIntroducirUsuario"_s);
    // The card reaches 38 px beyond the two buttons on each side, 60 px above the user caption and
    // 32 px below the terminal number. Moving any of these controls in skin.ini resizes the card.
    const QRectF tarjeta(aceptar.left() - 38, etiqueta.top() - 60, cancelar.right() - aceptar.left() + 76,
                         numero.bottom() - etiqueta.top() + 92);
    sombra(p, tarjeta, 18);
    QPainterPath forma;
    forma.addRoundedRect(tarjeta, 18, 18);
    QLinearGradient gt(tarjeta.topLeft(), tarjeta.bottomLeft());
    gt.setColorAt(0, QColor(0xF7, 0xF9, 0xFB));
    gt.setColorAt(1, QColor(0xE3, 0xE9, 0xF0));
    p.fillPath(forma, gt);
    p.save();
    // Clipping to the card's rounded shape lets the 34 px colored header follow the top corners.
    // save/restore removes the clip before the outline is drawn.
    p.setClipPath(forma);
    QLinearGradient gc(tarjeta.topLeft(), tarjeta.topRight());
    gc.setColorAt(0, QColor(0x10, 0x86, 0xC6));
    gc.setColorAt(1, kCielo);
    p.fillRect(QRectF(tarjeta.left(), tarjeta.top(), tarjeta.width(), 34), gc);
    p.restore();
    p.setPen(QPen(QColor(0xB8, 0xC4, 0xD1), 1));
    p.drawPath(forma);

    for (const QRectF& e : {usuario, password}) {
        QPainterPath c;
        // Each entry's frame is 4 px wider and 3 px taller on every side than the control. An
        // accent underline sits 2 px below the control.
        c.addRoundedRect(e.adjusted(-4, -3, 4, 3), 6, 6);
        p.fillPath(c, QColor(0xFF, 0xFF, 0xFE));
        p.setPen(QPen(QColor(0x9F, 0xAE, 0xBE), 1));
        p.drawPath(c);
        p.setPen(QPen(kCielo, 2));
        p.drawLine(QPointF(e.left() - 1, e.bottom() + 2), QPointF(e.right() + 1, e.bottom() + 2));
    }
    const qreal derecha = usuario.right() + 20;
    // The emblem is centered in the space between the entries' right edge (plus 20 px) and the
    // card's right edge, and takes 72% of that width. It sits vertically midway across the two
    // entries.
    emblema(p, QPointF((derecha + tarjeta.right()) / 2, (usuario.top() + password.bottom()) / 2 - 4),
            (tarjeta.right() - derecha) * 0.72, 255, QColor(0x7F, 0x93, 0xA8));

    boton(p, aceptar, QColor(0xF2, 0xFA, 0xFF), QColor(0xC2, 0xE1, 0xF5), QColor(0x6E, 0xA9, 0xD0), 9, true);
    boton(p, cancelar, QColor(0xFF, 0xFF, 0xFF), QColor(0xD9, 0xDF, 0xE7), QColor(0x9A, 0xA7, 0xB6), 9, true);
    p.setPen(QPen(QColor(0xC4, 0xCE, 0xD9), 1));
    // A separator 12 px above the terminal number, inset 30 px from both card edges.
    p.drawLine(QPointF(tarjeta.left() + 30, numero.top() - 12), QPointF(tarjeta.right() - 30, numero.top() - 12));
    return img;
}

// The menu screen, 739 px tall. It has a top band reaching 44 px below the location label, a
// bottom band from just above the contact label, and a face and pictogram for each menu button.
QImage seleccion() {
    QImage img(1024, 739, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    fondo(p, img.size());
    const QRectF local = rect(u"jvlblLocal"_s);
    banda(p, QRectF(0, 0, 1024, local.bottom() + 44), false);
    const QRectF contacto = rect(u"jvlblEmpresaSeleccion"_s);
    banda(p, QRectF(0, contacto.top() - 6, 1024, 739 - contacto.top() + 6), true);

    const QRectF nombre = rect(u"jvlblNombreUsuario"_s);
    QPainterPath placa;
    placa.addRoundedRect(nombre.adjusted(-10, -8, 10, 8), 24, 24);
    p.fillPath(placa, QColor(0xEA, 0xF3, 0xF9));
    p.setPen(QPen(kCielo, 2));
    p.drawPath(placa);

    for (const QString& b : {u"btnJuegos"_s, u"btnProgramas"_s, u"btnIniciar"_s, u"btnVerTiempo"_s,
                             u"btnCambiarPassword"_s, u"btnFin"_s}) {
        const QRectF r = rect(b);
        // Only the exit button gets a red face; every other menu button is blue.
        if (b == u"btnFin"_s)
            boton(p, r, QColor(0xC0, 0x4B, 0x3F), QColor(0x8E, 0x2F, 0x27), QColor(0xD9, 0x74, 0x69));
        else
            botonAzul(p, r);
        icono(p, b, r);
    }

    // time and bonus strip
    const QRectF tiempo = rect(u"jvlblTiempoTxt"_s), bono = rect(u"jvlblBono"_s);
    // The strip runs from 12 px left of the time caption to the right edge of the bonus label,
    // with 8 px above and below.
    panel(p, QRectF(tiempo.left() - 12, tiempo.top() - 8, bono.right() - tiempo.left() + 12, tiempo.height() + 16), 10);

    // news and volume
    const QRectF noticias = rect(u"jvlblNoticiasTxt"_s), noticia = rect(u"jvlblNoticia"_s);
    const QRectF volumen = rect(u"jvlblVolumen"_s);
    // One panel covers the news title, the news text and the volume label. It reaches 2 px left of
    // the volume label, 10 px above the news title, 12 px past the news text and 16 px below the
    // volume label.
    const QRectF lateral(volumen.left() - 2, noticias.top() - 10, noticia.right() + 12 - volumen.left() + 2,
                         volumen.bottom() + 16 - noticias.top() + 10);
    panel(p, lateral);
    // A 1 px divider 4 px below the news title, inset 12 px from both panel edges.
    p.fillRect(QRectF(lateral.left() + 12, noticias.bottom() + 4, lateral.width() - 24, 1), QColor(255, 255, 255, 40));

    // list and description, one calm panel with the emblem faint in it
    const QRectF lista = rect(u"lvwApps"_s), cuadro = rect(u"imgCuadroImg"_s);
    const QRectF centro(lista.left(), cuadro.top(), cuadro.right() - lista.left(), cuadro.height());
    panel(p, centro);
    // With alpha 40 the emblem shows only faintly behind the description frame, 20 px above its
    // center.
    emblema(p, QPointF(cuadro.center().x(), cuadro.center().y() - 20), cuadro.width() * 0.55, 40);

    // The four shortcut buttons, sections btnApp1 to btnApp4, each get a panel with a lighter
    // rounded slot at the place of their picture control.
    for (int i = 1; i <= 4; ++i) {
        panel(p, rect(u"btnApp%1"_s.arg(i)));
        QPainterPath hueco;
        hueco.addRoundedRect(rect(u"imgApp%1"_s.arg(i)), 12, 12);
        p.fillPath(hueco, QColor(255, 255, 255, 20));
    }
    const QRectF descargas = rect(u"btnDescargas"_s);
    botonAzul(p, descargas);
    return img;
}

// The loading screen uses fixed positions only, not skin.ini. The 250 px track starts at x 387, so
// it is centered on 512, and is shown 40% filled.
QImage carga() {
    QImage img(1024, 768, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    fondo(p, img.size());
    emblema(p, QPointF(512, 300), 230);
    const QRectF pista(387, 452, 250, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(pista, 3, 3);
    p.setBrush(kCielo);
    p.drawRoundedRect(QRectF(pista.left(), pista.top(), pista.width() * 0.4, pista.height()), 3, 3);
    banda(p, QRectF(0, 718, 1024, 50), true);
    return img;
}

// The picture frame of the menu's description area. It is drawn over the
// very part of the menu picture it covers, so its rounded corners blend in.
QImage cuadro(const QImage& menu) {
    // The control keeps the picture's proportions: it fills the width and
    // only part of the height.
    const QRect control = rect(u"imgCuadroImg"_s).toRect();
    // The zone keeps the frame's 296:401 proportions for the control's width. For a control 296
    // wide and 500 tall, alto = min(500, 401) = 401.
    const int alto = std::min(control.height(), int(control.width() * 401.0 / 296.0));
    const QRect zona(control.left(), control.top(), control.width(), alto);
    // The copied zone of the menu picture is stretched to exactly 296x401. That is why the zone is
    // computed with the same proportions above.
    QImage img = menu.copy(zona).scaled(296, 401, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The card leaves a 4 px margin of menu background on each side, and that margin shows at the
    // rounded corners.
    const QRectF tarjeta(4, 4, 288, 393);
    QPainterPath forma;
    forma.addRoundedRect(tarjeta, 14, 14);
    p.fillPath(forma, QColor(0xF7, 0xF9, 0xFB));
    p.setPen(QPen(kCielo, 2));
    p.drawPath(forma);
    const QRectF foto(18, 18, 260, 190);
    p.fillRect(foto, QColor(0xDC, 0xE4, 0xEC));
    p.setPen(QPen(QColor(0xB9, 0xC6, 0xD3), 1));
    p.drawRect(foto.adjusted(0.5, 0.5, -0.5, -0.5));
    p.fillRect(QRectF(18, 218, 260, 2), QColor(0x13, 0xA0, 0xE1, 150));
    return img;
}

// Writes a JPEG at quality 90. On failure it prints the path and Qt's error to stderr and returns
// false.
bool guardarJpeg(const QImage& img, const QString& ruta) {
    QImageWriter w(ruta, "jpeg");
    w.setQuality(90);
    w.setOptimizedWrite(false);
    w.setProgressiveScanWrite(false);  // baseline, as older viewers expect
    if (!w.write(img)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(ruta), qPrintable(w.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform must be set before QGuiApplication is constructed, so the tool starts
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: generar_skin <skin.ini> <carpeta de salida>\n");
        return 2;
    }
    const QString origen = QString::fromLocal8Bit(argv[1]);
    const QDir salida(QString::fromLocal8Bit(argv[2]));
    QFile f(origen);
    if (!f.open(QIODevice::ReadOnly) || !QDir().mkpath(salida.path())) {
        std::fprintf(stderr, "no se puede leer %s\n", argv[1]);
        return 1;
    }
    g_ini.cargarBytes(f.readAll());
    // The source must hold exactly 58 sections; any other count stops the tool before anything is
    // written.
    if (g_ini.secciones().size() != 58) {
        std::fprintf(stderr, "%s: se esperaban [General] y 57 objetos\n", argv[1]);
        return 1;
    }
    // The menu picture is kept because cuadro() copies part of it. The && chain stops at the first
    // JPEG that fails to write.
    const QImage menu = seleccion();
    bool ok = guardarJpeg(bloqueo(), salida.filePath(u"fondoblo.jpg"_s)) &&
              guardarJpeg(menu, salida.filePath(u"fondosel.jpg"_s)) &&
              guardarJpeg(carga(), salida.filePath(u"fondocar.jpg"_s)) &&
              guardarJpeg(cuadro(menu), salida.filePath(u"cuadro.jpg"_s));
    QFile ini(salida.filePath(u"skin.ini"_s));
    // skin.ini is written only if every picture was saved. Exit code 2 means wrong arguments, 1
    // means any read or write failure, and 0 means success.
    ok = ok && ini.open(QIODevice::WriteOnly) && ini.write(g_ini.bytes()) >= 0;
    return ok ? 0 : 1;
}
