/*
 * A modal dialog that edits one allowed-program entry, on a general tab and a shortcut tab. Editar
 * creates it, loads an existing entry with CargarEntrada, and runs it. Only when Aceptar's checks
 * pass and the dialog closes with mrAceptar does RecogerEntrada copy the fields back into the
 * entry. Text and check-box signals keep the program icon, the image preview and the enabled state
 * of the shortcut controls current. Choosing a desktop entry fills several fields at once.
 */
#include "admin/UfrmAplicacionesAux.h"

#include "admin/Controles.h"
#include "admin/FiltroProgramas.h"
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "base/Excepciones.h"
#include "db/UAplicacionPermitida.h"
#include "entorno/EntradaEscritorio.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <memory>

using namespace Qt::StringLiterals;

namespace qv {

TfrmAplicacionesAux::TfrmAplicacionesAux(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent)
    : TfrmMaestro(entorno, parent), aplicacion_(aplicacion) {
    setObjectName(u"frmAplicacionesAux"_s);
    setWindowTitle(u"Mantenimiento de Programas"_s);
    // Controls are placed at fixed coordinates, so the dialog's size is fixed to match them.
    setFixedSize(520, 420);
    pcPaginas = new QTabWidget(this);
    pcPaginas->setGeometry(8, 8, 504, 340);
    tsGeneral = new QWidget;
    tsAcceso = new QWidget;
    pcPaginas->addTab(tsGeneral, u"General"_s);
    pcPaginas->addTab(tsAcceso, u"Acceso directo"_s);

    QWidget* g = tsGeneral;
    etiqueta(g, u"Nombre programa"_s, 10, 12);
    edtNombre = edicion(g, 130, 12, 250);
    edtNombre->setMaxLength(100);
    etiqueta(g, u"Descripción"_s, 10, 40);
    edtDescripcion = edicion(g, 130, 40, 350);
    edtDescripcion->setMaxLength(100);
    etiqueta(g, u"Ruta programa"_s, 10, 68);
    edtRuta = edicion(g, 130, 68, 320);
    bbtnRutaExe = new QPushButton(u"..."_s, g);
    bbtnRutaExe->setGeometry(454, 68, 26, 22);
    imgExe = new QLabel(g);
    // The icon label overlaps the start of the path edit. actualizarIcono narrows the edit when
    // the icon is shown.
    imgExe->setGeometry(130, 69, 20, 20);
    imgExe->hide();
    etiqueta(g, u"Parámetros"_s, 10, 96);
    edtParams = edicion(g, 130, 96, 350);
    etiqueta(g, u"Ruta imagen"_s, 10, 124);
    edtImagen = edicion(g, 130, 124, 320);
    edtImagen->setMaxLength(200);
    bbtnRutaImg = new QPushButton(u"..."_s, g);
    bbtnRutaImg->setGeometry(454, 124, 26, 22);
    imgApp = new QLabel(g);
    imgApp->setGeometry(380, 156, 100, 100);
    imgApp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    imgApp->setAlignment(Qt::AlignCenter);
    imgApp->setToolTip(u"Vista previa de la imagen"_s);
    rgTipo = new QGroupBox(u"Tipo de programa"_s, g);
    rgTipo->setGeometry(10, 156, 200, 76);
    rbAplicacion = new QRadioButton(u"Aplicación"_s, rgTipo);
    rbAplicacion->setGeometry(12, 22, 170, 20);
    rbJuego = new QRadioButton(u"Juego"_s, rgTipo);
    rbJuego->setGeometry(12, 46, 170, 20);
    etiqueta(g, u"Para mayores de "_s, 224, 160, 110);
    cbEdad = new QComboBox(g);
    cbEdad->setGeometry(224, 184, 80, 22);
    // Sixteen items from "3+" to "18+". The item's index, not the age, is what gets stored as
    // Edad.
    for (int edad = 3; edad <= 18; ++edad)
        cbEdad->addItem(QString::number(edad) + u'+');
    chkVisible = new QCheckBox(u"Visible para el usuario en la lista de programas"_s, g);
    chkVisible->setGeometry(10, 246, 360, 22);

    QWidget* a = tsAcceso;
    chkAccesoMostrar = new QCheckBox(u"Mostrar como acceso directo en las skins"_s, a);
    chkAccesoMostrar->setGeometry(10, 14, 360, 22);
    lblAccesoTexto = etiqueta(a, u"Nombre acceso directo"_s, 10, 48, 160);
    edtAccesoTexto = edicion(a, 180, 48, 120);
    // The shortcut position list holds 1 to 4. The stored position is the item's index plus one.
    edtAccesoTexto->setMaxLength(10);
    lblAccesoIdx = etiqueta(a, u"Posición acceso directo"_s, 10, 80, 160);
    cbAccesoIdx = new QComboBox(a);
    cbAccesoIdx->setGeometry(180, 80, 60, 22);
    cbAccesoIdx->addItems({u"1"_s, u"2"_s, u"3"_s, u"4"_s});

    bbtnAceptar = new QPushButton(u"&Aceptar"_s, this);
    bbtnAceptar->setGeometry(324, 356, 90, 28);
    bbtnCancelar = new QPushButton(u"&Cancelar"_s, this);
    bbtnCancelar->setGeometry(422, 356, 90, 28);
    bbtnAceptar->setDefault(true);
    FijarBotonCancelar(bbtnCancelar);

    // A new entry.
    pcPaginas->setCurrentWidget(tsGeneral);
    cbEdad->setCurrentIndex(0);
    rbAplicacion->setChecked(true);
    chkVisible->setChecked(true);
    cbAccesoIdx->setCurrentIndex(0);
    actualizarAcceso();

    connect(bbtnAceptar, &QPushButton::clicked, this, &TfrmAplicacionesAux::Aceptar);
    connect(bbtnCancelar, &QPushButton::clicked, this, [this] { done(mrCancelar); });
    connect(bbtnRutaExe, &QPushButton::clicked, this, &TfrmAplicacionesAux::buscarPrograma);
    connect(bbtnRutaImg, &QPushButton::clicked, this, &TfrmAplicacionesAux::buscarImagen);
    connect(edtRuta, &QLineEdit::textChanged, this, &TfrmAplicacionesAux::actualizarIcono);
    connect(edtImagen, &QLineEdit::textChanged, this, &TfrmAplicacionesAux::actualizarVistaPrevia);
    connect(edtParams, &QLineEdit::textChanged, this, &TfrmAplicacionesAux::actualizarVistaPrevia);
    connect(chkAccesoMostrar, &QCheckBox::toggled, this, &TfrmAplicacionesAux::actualizarAcceso);
}

Mensajes* TfrmAplicacionesAux::mensajes() const { return aplicacion_.contexto().mensajes; }

void TfrmAplicacionesAux::CargarEntrada(const TAppPermitida& entrada, int modo) {
    // Mode 0 means editing an existing entry; any other value means inserting.
    SetModo(modo == 0 ? mEditando : mInsertando);
    id_ = entrada.ID;
    edtNombre->setText(entrada.Nombre);
    edtDescripcion->setText(entrada.Descrip);
    edtRuta->setText(entrada.Aux().Ejecutable.Ruta());
    edtParams->setText(entrada.Aux().Ejecutable.Params());
    edtImagen->setText(entrada.ImagenRuta);
    (entrada.Aux().Tipo == 1 ? rbJuego : rbAplicacion)->setChecked(true);
    // An Edad outside the list's range leaves no item selected. Aceptar then refuses the entry
    // until an age is chosen.
    cbEdad->setCurrentIndex(entrada.Aux().Edad >= 0 && entrada.Aux().Edad < cbEdad->count() ? entrada.Aux().Edad : -1);
    chkVisible->setChecked(entrada.Aux().Visible);
    chkAccesoMostrar->setChecked(entrada.AccesoDirectoMostrar);
    edtAccesoTexto->setText(entrada.AccesoDirectoTexto);
    const int posicion = entrada.AccesoDirectoIdx;
    // A stored position outside 1 to 4 falls back to the first item.
    cbAccesoIdx->setCurrentIndex(posicion >= 1 && posicion <= 4 ? posicion - 1 : 0);
    // These refreshes are called directly because the signals fire only when a value actually
    // changes.
    actualizarAcceso();
    actualizarIcono();
    actualizarVistaPrevia();
}

void TfrmAplicacionesAux::RecogerEntrada(TAppPermitida& entrada) const {
    entrada.Nombre = edtNombre->text();
    entrada.Descrip = edtDescripcion->text();
    entrada.ImagenRuta = edtImagen->text();
    entrada.AccesoDirectoMostrar = chkAccesoMostrar->isChecked();
    // When the shortcut is not shown, its text is cleared and its position is stored as 0, so no
    // position stays taken.
    if (entrada.AccesoDirectoMostrar) {
        entrada.AccesoDirectoTexto = edtAccesoTexto->text();
        entrada.AccesoDirectoIdx = cbAccesoIdx->currentIndex() + 1;
    } else {
        entrada.AccesoDirectoTexto.clear();
        entrada.AccesoDirectoIdx = 0;
    }
    TAppPermitidaAux& aux = entrada.Aux();
    aux.Ejecutable.SetRuta(edtRuta->text().trimmed());
    aux.Ejecutable.SetParams(edtParams->text().trimmed());
    // The closing type and the window name are reset on every save; this dialog offers no control
    // for them.
    aux.TipoCierre = 0;
    aux.NombreVentana.clear();
    aux.Visible = chkVisible->isChecked();
    aux.Edad = qint16(cbEdad->currentIndex());
    aux.Tipo = rbJuego->isChecked() ? 1 : 0;
}

bool TfrmAplicacionesAux::Aceptar() {
    Mensajes* m = mensajes();
    // Shows the warning, switches to the tab that holds the offending control and focuses it. It
    // returns false so each check can end Aceptar in one statement.
    auto fallo = [&](const QString& texto, QWidget* pagina, QWidget* control) {
        if (m)
            m->MostrarAviso(QString(), texto);
        pcPaginas->setCurrentWidget(pagina);
        control->setFocus();
        return false;
    };
    // A missing file is accepted only if the user confirms. Without a Mensajes object there is no
    // one to ask, so the answer is no.
    auto continuar = [&](const QString& archivo) {
        return m && m->Confirmar(QString(), formato(u"El archivo \"%s\" no existe."_s, {archivo}) +
                                                u" ¿Desea continuar?"_s) == mrSi;
    };
    const QString vacio = u"El campo \"%s\" no puede estar vacío."_s;
    // The checks run in tab order: name, program path, optional image, age, then the shortcut
    // fields. The first failure stops the rest.
    if (edtNombre->text().isEmpty())
        return fallo(formato(vacio, {u"Nombre programa"_s}), tsGeneral, edtNombre);
    const QString ruta = edtRuta->text().trimmed();
    if (!existeArchivo(ruta) && !continuar(ruta)) {
        pcPaginas->setCurrentWidget(tsGeneral);
        edtRuta->setFocus();
        return false;
    }
    const QString imagen = edtImagen->text();
    if (!imagen.isEmpty() && !existeArchivo(imagen) && !continuar(imagen)) {
        pcPaginas->setCurrentWidget(tsGeneral);
        edtImagen->setFocus();
        return false;
    }
    if (cbEdad->currentIndex() < 0)
        return fallo(formato(vacio, {u"Para mayores de "_s}), tsGeneral, cbEdad);
    if (chkAccesoMostrar->isChecked()) {
        const int posicion = cbAccesoIdx->currentIndex() + 1;
        // The position must be free among the other entries; the entry's own id is passed so its
        // current position counts as free.
        if (!aplicacion_.Aplicaciones().PosicionLibre(id_, posicion))
            return fallo(
                u"La posición %1 de acceso directo está ya ocupada. Seleccione otra para continuar."_s.arg(posicion),
                tsAcceso, cbAccesoIdx);
        if (edtAccesoTexto->text().isEmpty())
            return fallo(formato(vacio, {u"Nombre acceso directo"_s}), tsAcceso, edtAccesoTexto);
    }
    done(mrAceptar);
    return true;
}

void TfrmAplicacionesAux::actualizarAcceso() {
    const bool activo = chkAccesoMostrar->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lblAccesoTexto), static_cast<QWidget*>(edtAccesoTexto),
                       static_cast<QWidget*>(lblAccesoIdx), static_cast<QWidget*>(cbAccesoIdx)})
        w->setEnabled(activo);
}

void TfrmAplicacionesAux::actualizarIcono() {
    TFileDatos archivo;
    archivo.SetRuta(edtRuta->text().trimmed());
    QIcon icono;
    if (existeArchivo(archivo.Ruta()))
        icono = !iconoEntrada_.isNull() && archivo.Ruta() == rutaEntrada_ ? iconoEntrada_ : archivo.Icono();
    // A program without an icon of its own still shows that it was found.
    if (icono.isNull() && existeArchivo(archivo.Ruta()))
        icono = style()->standardIcon(QStyle::SP_FileIcon);
    // The edit narrows to make room for the icon beside it.
    if (!icono.isNull()) {
        imgExe->setPixmap(icono.pixmap(16, 16));
        imgExe->show();
        // Both geometries end at x 450, so the "..." button at 454 keeps its gap whether or not
        // the icon is shown.
        edtRuta->setGeometry(152, 68, 298, 22);
    } else {
        imgExe->clear();
        imgExe->hide();
        edtRuta->setGeometry(130, 68, 320, 22);
    }
}

void TfrmAplicacionesAux::actualizarVistaPrevia() {
    // Cleared first, so a missing or unreadable file leaves the preview empty.
    imgApp->clear();
    const QString ruta = edtImagen->text();
    if (!existeArchivo(ruta))
        return;
    QImageReader lector(ruta);
    const QImage imagen = lector.read();
    if (imagen.isNull()) {
        if (Mensajes* m = mensajes())
            m->MostrarAviso(QString(), formato(u"El archivo \"%s\" no es válido."_s, {ruta}));
        return;
    }
    // Scaled to the label minus 4 px, which is 96x96 for the 100x100 frame, keeping the image's
    // proportions.
    imgApp->setPixmap(
        QPixmap::fromImage(imagen.scaled(imgApp->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmAplicacionesAux::buscarPrograma() {
    const QString ruta = edtRuta->text().trimmed();
    QString inicio;
    // Starts in the typed folder, or in the folder of the typed file. A missing path lets the
    // dialog choose its own start.
    if (!ruta.isEmpty() && QFileInfo::exists(ruta))
        inicio = QFileInfo(ruta).isDir() ? ruta : QFileInfo(ruta).absolutePath();
    // Qt's own dialog: only it takes a filter of its own, which lists what
    // can be started whatever its name.
    QFileDialog dialogo(this, u"Seleccionar programa"_s, inicio, u"Programas (*)"_s);
    dialogo.setObjectName(u"dlgPrograma"_s);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    // The proxy is parented to the dialog, so it is deleted with it.
    dialogo.setProxyModel(new TFiltroProgramas(&dialogo));
    if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        TomarPrograma(dialogo.selectedFiles().constFirst());
}

void TfrmAplicacionesAux::TomarPrograma(const QString& elegido) {
    if (!TEntradaEscritorio::EsEntrada(elegido)) {
        edtRuta->setText(elegido);
        return;
    }
    // A desktop entry supplies the program, its parameters and its icon.
    const TEntradaEscritorio e = TEntradaEscritorio::Leer(elegido);
    // An entry with no program is rejected and no field is changed.
    if (e.programa.isEmpty()) {
        if (Mensajes* m = mensajes())
            m->MostrarAviso(QString(), formato(u"El archivo \"%s\" no es válido."_s, {elegido}));
        return;
    }
    // The entry's path and icon are stored before the path is set, because setting the text runs
    // actualizarIcono, which compares against them. The explicit call that follows covers the case
    // where the text did not change.
    rutaEntrada_ = e.programa;
    iconoEntrada_ = !e.archivoIcono.isEmpty() ? QIcon(e.archivoIcono) : QIcon::fromTheme(e.icono);
    edtRuta->setText(e.programa);
    actualizarIcono();
    edtParams->setText(e.parametros);
    // Name and image are filled only when empty, so values the user typed are kept.
    if (edtNombre->text().isEmpty())
        edtNombre->setText(e.nombre);
    if (edtImagen->text().isEmpty() && !e.archivoIcono.isEmpty())
        edtImagen->setText(e.archivoIcono);
}

void TfrmAplicacionesAux::buscarImagen() {
    const QString ruta = edtImagen->text();
    QString inicio;
    // Starts beside the current image, or else in the application's image folder. The extra "*"
    // filter lets any file be picked.
    if (existeArchivo(ruta))
        inicio = QFileInfo(ruta).absolutePath();
    else if (AppBase())
        inicio = AppBase()->CarpetaImagenes();
    const QString elegido =
        QFileDialog::getOpenFileName(this, QString(), inicio, u"Imágenes (*.jpg *.jpeg *.bmp *.png *.gif *.ico);;*"_s);
    if (!elegido.isEmpty())
        edtImagen->setText(elegido);
}

bool TfrmAplicacionesAux::eventFilter(QObject* objeto, QEvent* evento) {
    // F3 opens the chooser that belongs to the focused field: programs for the path, images for
    // the image and parameters fields.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F3) {
        if (objeto == edtRuta) {
            buscarPrograma();
            return true;
        }
        if (objeto == edtImagen || objeto == edtParams) {
            buscarImagen();
            return true;
        }
    }
    return TfrmMaestro::eventFilter(objeto, evento);
}

bool TfrmAplicacionesAux::Editar(const EntornoVentanas& entorno, TAplicacion& aplicacion, TAppPermitida& entrada,
                                 bool nueva) {
    std::unique_ptr<TfrmAplicacionesAux> v(TfrmBase::Crear<TfrmAplicacionesAux>(entorno, aplicacion));
    // The window must outlive exec so RecogerEntrada can read its fields. The unique_ptr deletes
    // it when Editar returns.
    v->SetLiberarAlCerrar(false);
    if (!nueva)
        v->CargarEntrada(entrada, 0);
    v->PrepararEncima();
    // On any result other than mrAceptar the entry is left untouched and false is returned.
    if (v->exec() != mrAceptar)
        return false;
    v->RecogerEntrada(entrada);
    return true;
}

}  // namespace qv
