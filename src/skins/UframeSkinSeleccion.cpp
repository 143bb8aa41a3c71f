/*
 * Builds the session menu frame from named captions, pictures and skin buttons, plus a one-column
 * list, a vertical volume slider and a timer. Later code reaches each child again by name through
 * control, etiqueta and boton, so the object names given in the constructor are what the setters,
 * Ordenar and the description methods rely on. Ordenar links every tile and menu button to its
 * caption, and each tile to its picture, then sets the folders picture; the constructor calls it
 * last. fijarFiltro shows or hides the list, and the description area appears only over a visible
 * list with a selected row, until the timer hides it. CargarDemo fills everything with sample
 * values and programs from carpetaDemo.
 */
#include "skins/UframeSkinSeleccion.h"

#include "base/Utilidades.h"
#include "skins/Contacto.h"
#include "skins/EtiquetaSombra.h"
#include "skins/Imagen.h"
#include "skins/UQVBevel.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Names used both at creation and in later lookups, kept as constants so both use the same text.
const QString kApps = u"jvlblApps"_s;
const QString kCuadro = u"imgCuadroImg"_s;
const QString kImagen = u"imgImagen"_s;
const QString kImagenTxt = u"jvlblImagenTxt"_s;

}  // namespace

// The frame is 1024x739, the same size as the imgFondoSeleccion background created below.
TframeSkinSeleccion::TframeSkinSeleccion(QWidget* padre) : TframeSkinBase(padre, QSize(1024, 739)) {
    // Default folder from which CargarDemo lists executable files.
    carpetaDemo = u"/usr/bin"_s;
    verticalEtiquetas_ = Qt::AlignTop;
    // Six menu buttons 165 pixels apart; each caption sits 54 pixels right of its button's left
    // edge and 21 below its top, e.g. Juegos's button at x 24, y 140 puts its caption at x 78, y
    // 161.
    const int navX[] = {24, 189, 354, 519, 684, 849};
    // navNombres forms both the jvlbl and btn object names, while navTextos is the visible
    // caption, so CambiarPassword reads "Password".
    const QString navNombres[] = {u"Juegos"_s,    u"Programas"_s,       u"Iniciar"_s,
                                  u"VerTiempo"_s, u"CambiarPassword"_s, u"Fin"_s};
    const QString navTextos[] = {u"Juegos"_s, u"Programas"_s, u"Iniciar"_s, u"Ver tiempo"_s, u"Password"_s, u"Fin"_s};
    for (int i = 0; i < 6; ++i)
        crearEtiqueta(u"jvlbl"_s + navNombres[i], navTextos[i], QRect(navX[i] + 54, 161, 95, 20));
    // The list heading starts hidden like the list itself, until fijarFiltro picks games or
    // programs.
    auto* apps = crearEtiqueta(kApps, QString(), QRect(244, 301, 152, 20), Qt::AlignHCenter);
    apps->hide();
    crearEtiqueta(u"jvlblNoticiasTxt"_s, u"Noticias"_s, QRect(40, 302, 178, 22));
    crearEtiqueta(u"jvlblNoticia"_s, QString(), QRect(98, 340, 120, 240))->setWordWrap(true);
    crearEtiqueta(u"jvlblTiempo"_s, QString(), QRect(414, 234, 150, 30));
    crearEtiqueta(u"jvlblTiempoTxt"_s, QString(), QRect(244, 239, 170, 22));
    crearEtiqueta(u"jvlblVolumen"_s, u"Volumen"_s, QRect(26, 590, 72, 16));
    crearEtiqueta(u"jvlblNombreUsuario"_s, QString(), QRect(704, 48, 282, 26), Qt::AlignHCenter);
    crearEtiqueta(kImagenTxt, QString(), QRect(416, 514, 256, 164))->setWordWrap(true);
    crearEtiqueta(u"jvlblEmpresaSeleccion"_s, QString(), QRect(24, 715, 976, 18), Qt::AlignHCenter);
    crearEtiqueta(u"jvlblDescargas"_s, u"Carpetas"_s, QRect(790, 641, 196, 22));
    crearEtiqueta(u"jvlblBono"_s, QString(), QRect(750, 239, 250, 22));
    crearEtiqueta(u"jvlblBonoTxt"_s, QString(), QRect(600, 239, 150, 22));
    // Top-left corners of the four quick-access tiles in a 2x2 grid; each tile's caption, 64-pixel
    // picture and 138x150 button are placed from it, e.g. tile 1 at (712,290) puts its picture at
    // (749,314) and its caption at (718,390).
    const QPoint casillas[] = {{712, 290}, {860, 290}, {712, 450}, {860, 450}};
    for (int i = 0; i < 4; ++i) {
        const QPoint c = casillas[i];
        crearEtiqueta(u"jvlblApp%1"_s.arg(i + 1), QString(), QRect(c.x() + 6, c.y() + 100, 126, 36), Qt::AlignHCenter)
            ->setWordWrap(true);
        crearImagen(u"imgApp%1"_s.arg(i + 1), QRect(c.x() + 37, c.y() + 24, 64, 64), false, true);
        crearBoton(u"btnApp%1"_s.arg(i + 1), QRect(c.x(), c.y(), 138, 150));
    }
    crearEtiqueta(u"jvlblLocal"_s, QString(), QRect(40, 30, 620, 44));
    // The description picture lies inside the area of imgCuadroImg, created next; both are shown
    // and hidden together with jvlblImagenTxt.
    crearImagen(kImagen, QRect(418, 312, 252, 182), true, true);
    crearImagen(kCuadro, QRect(396, 290, 295, 420), true, false);
    crearImagen(u"imgDescargas"_s, QRect(726, 628, 48, 48), true, true);
    crearImagen(u"imgFondoSeleccion"_s, QRect(0, 0, 1024, 739), true, false);
    for (int i = 0; i < 6; ++i)
        crearBoton(u"btn"_s + navNombres[i], QRect(navX[i], 140, 151, 60));
    crearBoton(u"btnDescargas"_s, QRect(712, 620, 286, 64));

    // The list starts hidden and only fijarFiltro with 1 or 2 shows it; single row selection and
    // no editing keep filaSeleccionada to one row or -1.
    lista_ = new QTreeWidget(this);
    lista_->setObjectName(u"lvwApps"_s);
    lista_->setGeometry(244, 325, 152, 361);
    lista_->setColumnCount(1);
    lista_->setHeaderHidden(true);
    lista_->setRootIsDecorated(false);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lista_->hide();

    volumen_ = new QSlider(Qt::Vertical, this);
    volumen_->setObjectName(u"tbrVolumen"_s);
    volumen_->setGeometry(40, 340, 44, 240);
    // Positions run 0 to 255 with ticks every 50; volumen and fijarVolumen pass raw positions, and
    // the percentage caption is set apart by fijarVolumenTexto.
    volumen_->setRange(0, 255);
    volumen_->setTickInterval(50);
    volumen_->setTickPosition(QSlider::TicksBothSides);
    // Position 0, the loudest, is the top end.
    volumen_->setInvertedAppearance(true);
    // Controls are inverted along with the appearance, so keys and the wheel move the handle in
    // the direction it appears to move.
    volumen_->setInvertedControls(true);

    // A five-second countdown started by MostrarDescripcion; the timeout stops the timer before
    // hiding the description, so each showing lasts about five seconds unless fijarFiltro hides it
    // sooner.
    tmrImagen_ = new QTimer(this);
    tmrImagen_->setObjectName(u"tmrImagen"_s);
    tmrImagen_->setInterval(5000);
    connect(tmrImagen_, &QTimer::timeout, this, [this] {
        tmrImagen_->stop();
        OcultarDescripcion();
    });
    // Runs once here, after every named child exists, because Ordenar looks each of them up by
    // name.
    Ordenar();
}

// The name must match an object name given in the constructor.
TEtiquetaSombra* TframeSkinSeleccion::etiqueta(const QString& nombre) const { return control<TEtiquetaSombra>(nombre); }

TQVBevel* TframeSkinSeleccion::boton(const QString& nombre) const { return control<TQVBevel>(nombre); }

// Hands every child's name to alFondo in this order, then refreshes the contact line, relinks
// captions and pictures and resets the folders picture.
void TframeSkinSeleccion::Ordenar() {
    alFondo({u"btnApp1"_s,
             u"btnApp2"_s,
             u"btnApp3"_s,
             u"btnApp4"_s,
             u"btnDescargas"_s,
             u"btnFin"_s,
             u"btnIniciar"_s,
             u"btnJuegos"_s,
             u"btnCambiarPassword"_s,
             u"btnProgramas"_s,
             u"btnVerTiempo"_s,
             u"jvlblApp1"_s,
             u"jvlblApp2"_s,
             u"jvlblApp3"_s,
             u"jvlblApp4"_s,
             u"jvlblBono"_s,
             u"jvlblBonoTxt"_s,
             u"jvlblDescargas"_s,
             u"jvlblEmpresaSeleccion"_s,
             u"jvlblFin"_s,
             u"jvlblImagenTxt"_s,
             u"jvlblIniciar"_s,
             u"jvlblJuegos"_s,
             u"jvlblNombreUsuario"_s,
             u"jvlblNoticia"_s,
             u"jvlblNoticiasTxt"_s,
             u"jvlblProgramas"_s,
             u"jvlblCambiarPassword"_s,
             u"jvlblApps"_s,
             u"jvlblTiempo"_s,
             u"jvlblTiempoTxt"_s,
             u"jvlblVerTiempo"_s,
             u"jvlblVolumen"_s,
             u"lvwApps"_s,
             u"imgApp1"_s,
             u"imgApp2"_s,
             u"imgApp3"_s,
             u"imgApp4"_s,
             u"imgDescargas"_s,
             u"imgImagen"_s,
             u"imgCuadroImg"_s,
             u"imgFondoSeleccion"_s});
    // The contact line is taken again from contacto::LineaSeleccion each time Ordenar runs.
    etiqueta(u"jvlblEmpresaSeleccion"_s)->setText(contacto::LineaSeleccion());
    // Tiles pair by number, so btnApp2 gets jvlblApp2 as caption and imgApp2 as picture.
    for (int i = 1; i <= 4; ++i) {
        TQVBevel* b = boton(u"btnApp%1"_s.arg(i));
        b->fijarJvLabel(control(u"jvlblApp%1"_s.arg(i)));
        b->fijarImage(control(u"imgApp%1"_s.arg(i)));
    }
    boton(u"btnDescargas"_s)->fijarJvLabel(control(u"jvlblDescargas"_s));
    boton(u"btnDescargas"_s)->fijarImage(control(u"imgDescargas"_s));
    // Menu buttons are given a caption only, no picture.
    for (const QString& n : {u"CambiarPassword"_s, u"Fin"_s, u"Iniciar"_s, u"Juegos"_s, u"Programas"_s, u"VerTiempo"_s})
        boton(u"btn"_s + n)->fijarJvLabel(control(u"jvlbl"_s + n));
    // The iconos callback may be unset or may return an empty pixmap; in either case the style's
    // standard folder icon at 48x48 is used.
    QPixmap carpeta = iconos ? iconos(301, 48) : QPixmap();
    if (carpeta.isNull())
        carpeta = style()->standardIcon(QStyle::SP_DirIcon).pixmap(48, 48);
    control<TImagen>(u"imgDescargas"_s)->fijarPixmap(carpeta);
}

void TframeSkinSeleccion::fijarBono(const QString& t) { etiqueta(u"jvlblBono"_s)->setText(t); }
void TframeSkinSeleccion::fijarBonoTexto(const QString& t) { etiqueta(u"jvlblBonoTxt"_s)->setText(t); }
void TframeSkinSeleccion::fijarLocal(const QString& t) { etiqueta(u"jvlblLocal"_s)->setText(t); }
void TframeSkinSeleccion::fijarNombreUsuario(const QString& t) { etiqueta(u"jvlblNombreUsuario"_s)->setText(t); }
void TframeSkinSeleccion::fijarTiempo(const QString& t) { etiqueta(u"jvlblTiempo"_s)->setText(t); }
void TframeSkinSeleccion::fijarTiempoTexto(const QString& t) { etiqueta(u"jvlblTiempoTxt"_s)->setText(t); }
void TframeSkinSeleccion::fijarImagenTexto(const QString& t) { etiqueta(kImagenTxt)->setText(t); }

// A raw slider position from 0 to 255, not a percentage.
int TframeSkinSeleccion::volumen() const { return volumen_->value(); }
void TframeSkinSeleccion::fijarVolumen(int posicion) { volumen_->setValue(posicion); }

// For example, 75 shows "Vol 75%".
void TframeSkinSeleccion::fijarVolumenTexto(int porcentaje) {
    etiqueta(u"jvlblVolumen"_s)->setText(u"Vol %1%"_s.arg(porcentaje));
}

// Any change hides the description first. With 1 the heading reads "Juegos", with 2 "Programas",
// and any other value, 0 included, hides both heading and list; the value is stored as given, so
// filtro may return a value outside 0 to 2.
void TframeSkinSeleccion::fijarFiltro(int v) {
    filtro_ = v;
    OcultarDescripcion();
    auto* apps = etiqueta(kApps);
    if (v == 1 || v == 2) {
        apps->setText(v == 1 ? u"Juegos"_s : u"Programas"_s);
        apps->show();
        lista_->show();
    } else {
        apps->hide();
        lista_->hide();
    }
}

// Does nothing while the list is hidden or has no selected row; otherwise it shows frame, picture
// and text together and restarts the timer, so a repeated call extends the showing.
void TframeSkinSeleccion::MostrarDescripcion() {
    if (lista_->isHidden() || filaSeleccionada() < 0)
        return;
    for (const QString& n : {kCuadro, kImagen, kImagenTxt})
        control(n)->show();
    tmrImagen_->start();
}

// The timer is not stopped here; a later timeout only stops it and hides the parts again.
void TframeSkinSeleccion::OcultarDescripcion() {
    for (const QString& n : {kCuadro, kImagen, kImagenTxt})
        control(n)->hide();
}

// Judged by the frame alone, since the three parts are always shown and hidden together.
bool TframeSkinSeleccion::descripcionVisible() const { return !control(kCuadro)->isHidden(); }

// With single selection the first selected item is the only one.
int TframeSkinSeleccion::filaSeleccionada() const {
    const auto sel = lista_->selectedItems();
    return sel.isEmpty() ? -1 : lista_->indexOfTopLevelItem(sel.first());
}

void TframeSkinSeleccion::VaciarLista() { lista_->clear(); }

// New rows go at the end, so the returned index equals the previous row count; an image index
// outside the icons given to PrepararLista, -1 included, leaves the row without an icon.
int TframeSkinSeleccion::AnadirFila(const QString& texto, int indiceImagen) {
    auto* fila = new QTreeWidgetItem(lista_, {texto});
    if (indiceImagen >= 0 && indiceImagen < imagenesLista_.size())
        fila->setIcon(0, imagenesLista_[indiceImagen]);
    return lista_->indexOfTopLevelItem(fila);
}

void TframeSkinSeleccion::PrepararLista(const QList<QIcon>& imagenes) {
    lista_->clear();
    lista_->setColumnCount(1);
    lista_->setHeaderLabels({u"Aplicaciones"_s});
    // The column is made 1.5 times the list's width, e.g. 152 gives 228, with the horizontal
    // scroll bar kept off.
    lista_->setColumnWidth(0, lista_->width() + lista_->width() / 2);
    lista_->setIconSize(QSize(16, 16));
    imagenesLista_ = imagenes;
    // Only the four tile captions are cleared here.
    for (int i = 1; i <= 4; ++i)
        etiqueta(u"jvlblApp%1"_s.arg(i))->clear();
}

// An empty path or one that is not an existing regular file clears the picture, and a file QImage
// cannot read also ends as a null image.
void TframeSkinSeleccion::CargarImagenDescripcion(const QString& ruta) {
    auto* img = control<TImagen>(kImagen);
    img->fijarImagen(QFileInfo(ruta).isFile() ? QImage(ruta) : QImage());
}

// Lines are joined with newlines into the one caption, and the link is handed to the caption apart
// from its text.
void TframeSkinSeleccion::MostrarNoticias(const QStringList& lineas, const QString& enlace) {
    auto* n = etiqueta(u"jvlblNoticia"_s);
    n->setText(lineas.join(u'\n'));
    n->fijarEnlace(enlace);
}

// Slots count from 1 over the four-entry array; any other number gives an empty string.
QString TframeSkinSeleccion::accesoDirecto(int slot) const {
    return slot >= 1 && slot <= 4 ? accesos_[slot - 1] : QString();
}

// Numbers outside 1 to 4 are ignored, and an empty ejecutable with a null icon clears the tile's
// picture, which is how VaciarAccesosDirectos empties the tiles.
void TframeSkinSeleccion::fijarAccesoDirecto(int slot, const QString& ejecutable, const QString& texto,
                                             const QIcon& icono) {
    if (slot < 1 || slot > 4)
        return;
    accesos_[slot - 1] = ejecutable;
    etiqueta(u"jvlblApp%1"_s.arg(slot))->setText(texto);
    // A tile that starts something always shows a picture: the program's
    // own, else the desktop's or Qt's picture of a program; drawn as large
    // as the tile's picture area, not at list size.
    QIcon mostrado = icono;
    if (mostrado.isNull() && !ejecutable.isEmpty())
        mostrado = QIcon::fromTheme(u"application-x-executable"_s, style()->standardIcon(QStyle::SP_FileIcon));
    TImagen* imagen = control<TImagen>(u"imgApp%1"_s.arg(slot));
    imagen->fijarPixmap(mostrado.isNull() ? QPixmap() : mostrado.pixmap(64, 64));
}

void TframeSkinSeleccion::VaciarAccesosDirectos() {
    for (int i = 1; i <= 4; ++i)
        fijarAccesoDirecto(i, QString(), QString(), QIcon());
}

// Fills sample values, takes up to four random programs from carpetaDemo for the tiles, then adds
// three fixed rows and shows the description for the first; the texts from TextoDuracion and
// TextoBono are shown as returned.
void TframeSkinSeleccion::CargarDemo(const QImage& imagen) {
    fijarTiempo(TextoDuracion(155));
    fijarTiempoTexto(u"Tiempo restante: "_s);
    fijarBono(TextoBono(20, 3.5));
    fijarBonoTexto(u"Bono restante: "_s);
    fijarNombreUsuario(u"Prepago"_s);
    fijarLocal(u"CYBER SALA"_s);
    control<TImagen>(kImagen)->fijarImagen(imagen);

    // List and tiles are cleared first, so running the demo again does not pile up rows or keep
    // old tiles.
    VaciarLista();
    VaciarAccesosDirectos();
    QStringList programas;
    // Only files this process may execute, sorted by name, with full paths kept.
    const QFileInfoList archivos = QDir(carpetaDemo).entryInfoList(QDir::Files | QDir::Executable, QDir::Name);
    for (const QFileInfo& fi : archivos)
        programas.append(fi.absoluteFilePath());
    // With no executables the demo ends here, leaving the list empty and the filter as it was.
    if (programas.isEmpty())
        return;
    // The first program is never picked; with only one there is nothing to
    // pick and the slots stay empty.
    if (programas.size() > 1) {
        QFileIconProvider proveedor;
        for (int slot = 1; slot <= 4; ++slot) {
            // bounded(1, n) picks an index from 1 to n-1, so with 5 programs the slots draw from
            // indices 1 to 4, and one program may fill several slots.
            const QFileInfo fi(programas[QRandomGenerator::global()->bounded(1, int(programas.size()))]);
            fijarAccesoDirecto(slot, fi.absoluteFilePath(), fi.completeBaseName(), proveedor.icon(fi));
        }
    }
    // Rows get no icon, since -1 is outside any image list.
    const int primera = AnadirFila(u"Juego 1"_s, -1);
    AnadirFila(u"Juego 2"_s, -1);
    AnadirFila(u"Juego 3"_s, -1);
    // Filter 2 shows the list titled "Programas" and hides any earlier description before the row
    // is selected.
    fijarFiltro(2);
    // The row must be selected before MostrarDescripcion, which returns early when there is no
    // selection.
    QTreeWidgetItem* fila = lista_->topLevelItem(primera);
    lista_->setCurrentItem(fila);
    fila->setSelected(true);
    fijarImagenTexto(u"Esta es la descripción de los juegos o programas."_s);
    MostrarDescripcion();
}

}  // namespace qv
