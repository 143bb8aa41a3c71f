/*
 * Builds the six-panel first-run wizard and drives it. A QStackedWidget holds the panels in order,
 * and panel() and irA() convert between panel numbers 1..6 and stack indices; siguiente() and
 * anterior() pick the next panel from the current one. A new terminal goes 1, 2, 5, 6, and
 * comprobarNuevo() checks its password and downloads folder; an update goes 1, 2, 3, 4, 6, with
 * abrirAnterior() opening the older database into anterior_ and importar() copying from it. Both
 * paths end in validarOConfigurar(), which falls back to the abrirConfiguracion dialog, and
 * nothing is marked configured until aceptar() runs from panel 6.
 */
#include "admin/UfrmWizardImportar.h"

#include "admin/Controles.h"
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "db/BDAnterior.h"
#include "db/ImportacionAnterior.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "entorno/ServiciosVentanas.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Archivos.h"
#include "platform/Plataforma.h"
#include "screens/UdmIconos.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

const QString kProducto = u"Quelvo Cyber - QV Terminal"_s;
// The next button's caption switches to kFinalizar on the last data panel (4 or 5), and anterior()
// restores kSiguiente when it leaves that panel.
const QString kSiguiente = u"&Siguiente >"_s;
const QString kFinalizar = u"&Finalizar"_s;
// Also caps both password fields; comprobarNuevo() requires at least 4 characters, so an accepted
// password has 4 to 10.
constexpr int kMaxPassword = 10;

// The left band: the product's names over a blue gradient.
class BandaIzquierda : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills the whole widget with a vertical gradient from the lighter colour at the top edge to
    // the darker one at the bottom; the logo and captions are child labels drawn over it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0x1F, 0x3F, 0x9F));
        g.setColorAt(1, QColor(0x0B, 0x16, 0x40));
        p.fillRect(rect(), g);
    }
};

// Creates a label owned by padre at fixed coordinates, aligned top-left; ajustar false keeps it on
// one line, as for the field captions on panel 5.
QLabel* etiqueta(const QString& texto, QWidget* padre, QRect geometria, bool ajustar = true) {
    auto* l = new QLabel(texto, padre);
    l->setGeometry(geometria);
    l->setWordWrap(ajustar);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// Panel heading: a 360x40 label at the panel's top, bold, two points larger than the default font
// and coloured with ColorTitulo().
QLabel* titulo(const QString& texto, QWidget* padre) {
    QLabel* l = etiqueta(texto, padre, QRect(0, 0, 360, 40));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    QPalette azul = l->palette();
    azul.setColor(QPalette::WindowText, ColorTitulo());
    l->setPalette(azul);
    return l;
}

// Bold label used for the section headings inside panel 5.
QLabel* encabezado(const QString& texto, QWidget* padre, QRect geometria) {
    QLabel* l = etiqueta(texto, padre, geometria);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}  // namespace

// Lays every widget out at fixed coordinates in a 560x392 window: band on the left, panel stack on
// the right, separator and three buttons below.
TfrmWizardImportar::TfrmWizardImportar(const EntornoVentanas& entorno, TAplicacion& aplicacion, Mensajes* mensajes,
                                       std::function<bool()> abrirConfiguracion, QWidget* parent)
    : TfrmBase(entorno, parent),
      aplicacion_(&aplicacion),
      mensajes_(mensajes),
      abrirConfiguracion_(std::move(abrirConfiguracion)) {
    setWindowTitle(u"Asistente para configurar el programa"_s);
    setFixedSize(560, 392);

    auto* banda = new BandaIzquierda(this);
    banda->setGeometry(0, 0, 170, 340);
    imgLogo = new QLabel(banda);
    imgLogo->setGeometry(53, 24, 64, 64);
    imgLogo->setAlignment(Qt::AlignCenter);
    // White, horizontally centred single-line captions on the band; y is the caption's top within
    // the band.
    auto blanca = [banda](const QString& texto, int y, int puntos, bool negrita) {
        QLabel* l = etiqueta(texto, banda, QRect(8, y, 154, 28), false);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        QFont f = l->font();
        f.setBold(negrita);
        f.setPointSize(puntos);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        return l;
    };
    blanca(u"Quelvo Cyber"_s, 104, 15, true);
    blanca(u"QV Terminal"_s, 134, 11, true);
    blanca(u"Configuración automática"_s, 300, 8, false);

    pcPaneles = new QStackedWidget(this);
    pcPaneles->setGeometry(186, 14, 362, 318);
    // Each call appends a page to the stack, so the order of the calls below fixes the panel
    // numbers: the page for panel n sits at index n - 1.
    auto nuevoPanel = [this] {
        auto* p = new QWidget(pcPaneles);
        pcPaneles->addWidget(p);
        return p;
    };

    // 1: welcome.
    QWidget* p = nuevoPanel();
    titulo(formato(u"Bienvenido a %s"_s, {kProducto}), p);
    etiqueta(formato(u"Ha instalado %s en este equipo, esta aplicación necestirá trabajar en una red donde además "
                     "esté instalado Quelvo Cyber - QV Servidor."_s,
                     {kProducto}) +
                 u"\n\nPulse \"Siguiente\" para continuar con el proceso de configuración."_s,
             p, QRect(0, 56, 360, 200));

    // 2: kind of installation.
    p = nuevoPanel();
    titulo(u"Seleccione el tipo de instalación que ha realizado"_s, p);
    rbNuevo = new QRadioButton(u"Nuevo equipo"_s, p);
    rbNuevo->setGeometry(0, 60, 360, 20);
    // Nuevo equipo starts checked, so pressing Siguiente on panel 2 without a choice goes straight
    // to panel 5.
    rbNuevo->setChecked(true);
    etiqueta(
        u"Si es la primera vez que instala el programa, seleccione esta opción. A continuación se le solicitará "
        "unos datos básicos para poder configurarlo."_s,
        p, QRect(20, 84, 340, 52));
    rbActualizar = new QRadioButton(u"Actualización de una versión anterior"_s, p);
    rbActualizar->setGeometry(0, 146, 360, 20);
    etiqueta(
        u"Si tiene instalada alguna versión anterior del programa, seleccione ésta opción. El programa "
        "automáticamente importará la configuración existente en este equipo."_s,
        p, QRect(20, 170, 340, 52));

    // 3: the older installation's folder.
    p = nuevoPanel();
    titulo(u"Instalación anterior"_s, p);
    etiqueta(u"Seleccione la carpeta donde está instalado el programa (\"C:\\Zovarovezi\" por defecto)"_s, p,
             QRect(0, 56, 360, 40));
    // Default folder. A Windows-style path typed here is mapped onto this machine's drive by
    // abrirAnterior().
    edtRuta = new QLineEdit(u"C:\\Zovarovezi"_s, p);
    edtRuta->setGeometry(0, 104, 326, 22);
    btnRuta = new QPushButton(u"..."_s, p);
    btnRuta->setGeometry(332, 104, 28, 22);
    connect(btnRuta, &QPushButton::clicked, this, [this] { elegirCarpeta(edtRuta); });

    // 4: what to import.
    p = nuevoPanel();
    titulo(u"Datos que se traspasarán"_s, p);
    etiqueta(u"Seleccione los datos que desea importar de la anterior versión:"_s, p, QRect(0, 56, 360, 36));
    chkConfiguracion = new QCheckBox(u"Configuración de QV Terminal"_s, p);
    chkConfiguracion->setGeometry(12, 98, 340, 20);
    // Both boxes start checked. With both cleared, importar() copies nothing and only validates
    // the current configuration.
    chkConfiguracion->setChecked(true);
    chkAplicaciones = new QCheckBox(u"Programas dados de alta"_s, p);
    chkAplicaciones->setGeometry(12, 124, 340, 20);
    chkAplicaciones->setChecked(true);

    // 5: a new terminal's values.
    p = nuevoPanel();
    titulo(u"Contraseña del equipo"_s, p);
    etiqueta(u"Mediante esta contraseña bloquearemos el funcionamiento y permitirá configurar todos los datos."_s, p,
             QRect(0, 28, 360, 32));
    etiqueta(u"Contraseña"_s, p, QRect(0, 66, 84, 22), false)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edtPassword = new QLineEdit(p);
    edtPassword->setGeometry(88, 66, 140, 22);
    etiqueta(u"Confirmar"_s, p, QRect(0, 94, 84, 22), false)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    edtPassword2 = new QLineEdit(p);
    edtPassword2->setGeometry(88, 94, 140, 22);
    // Both fields hide their text and share the same maximum, so a password longer than
    // kMaxPassword cannot be typed in either one.
    for (QLineEdit* e : {edtPassword, edtPassword2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(kMaxPassword);
    }
    encabezado(u"Inicio de Windows"_s, p, QRect(0, 126, 360, 18));
    etiqueta(u"Marque esta opción para que el programa arranque automáticamente."_s, p, QRect(0, 146, 360, 32));
    chkEjecutarInicio = new QCheckBox(u"Ejecutar al inicio de Windows (Recomendado)"_s, p);
    chkEjecutarInicio->setGeometry(0, 178, 360, 20);
    chkEjecutarInicio->setChecked(true);
    encabezado(u"Directorio para las descargas de Internet Explorer y MSN Messenger"_s, p, QRect(0, 206, 360, 34));
    // The value only: the folder is created when the checks ask for it, not
    // by merely showing the panel.
    TAplicacionBase& base = aplicacion.base();
    edtIERutaDescargas =
        new QLineEdit(base.CarpetaDescargasPropuesta(), p);
    edtIERutaDescargas->setGeometry(0, 242, 326, 22);
    btnIERutaDescargas = new QPushButton(u"..."_s, p);
    btnIERutaDescargas->setGeometry(332, 242, 28, 22);
    connect(btnIERutaDescargas, &QPushButton::clicked, this, [this] { elegirCarpeta(edtIERutaDescargas); });
    // WidgetShortcut: F3 opens the folder chooser only while the downloads field has focus.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), edtIERutaDescargas, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f3, &QShortcut::activated, this, [this] { elegirCarpeta(edtIERutaDescargas); });
    btnAvanzado = new QPushButton(u"Avanzado ..."_s, p);
    btnAvanzado->setGeometry(252, 284, 108, 26);
    // Opens the full configuration dialog from panel 5; see avanzado().
    connect(btnAvanzado, &QPushButton::clicked, this, &TfrmWizardImportar::avanzado);

    // 6: done.
    p = nuevoPanel();
    titulo(u"El equipo ha sido configurado con éxito."_s, p);
    etiqueta(
        u"Para modificar las demás opciones de configuración pulse \"Desbloquear y teclee la contraseña."_s
        u"\n\nRecuerde que puede pulsar la tecla F1 o el botón \"Ayuda\" para mostrar una breve ayuda por "
        "pantalla. Si desea más información puede leer el manual adjunto en la carpeta donde está instalado "
        "el programa."_s,
        p, QRect(0, 56, 360, 200));

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    linea->setGeometry(0, 340, 560, 2);
    btnAnterior = new QPushButton(u"< &Anterior"_s, this);
    btnAnterior->setGeometry(270, 354, 88, 26);
    btnSiguiente = new QPushButton(kSiguiente, this);
    btnSiguiente->setGeometry(360, 354, 88, 26);
    btnSiguiente->setDefault(true);
    btnCancelar = new QPushButton(u"&Cancelar"_s, this);
    btnCancelar->setGeometry(460, 354, 88, 26);
    FijarBotonCancelar(btnCancelar);
    connect(btnAnterior, &QPushButton::clicked, this, &TfrmWizardImportar::anterior);
    connect(btnSiguiente, &QPushButton::clicked, this, &TfrmWizardImportar::siguiente);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmWizardImportar::cancelarAceptar);
    // Sets the starting state: panel 1 shown and Anterior disabled.
    irA(1);
}

// The older database is closed with the window.
TfrmWizardImportar::~TfrmWizardImportar() = default;

void TfrmWizardImportar::CargarImagenes() {
    // The product's logo of the icon catalogue; the program's icon when the
    // window was given no catalogue.
    QPixmap logo;
    // Falls back to the application's window icon when there is no icon catalogue, or when the
    // bitmap is missing or empty. The catalogue logo is scaled to fit the 64x64 label, keeping its
    // proportions.
    if (Iconos() && Iconos()->GetBitmap(3000, logo) && !logo.isNull()) {
        imgLogo->setPixmap(logo.scaled(imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    const QIcon icono = QApplication::windowIcon();
    if (!icono.isNull())
        imgLogo->setPixmap(icono.pixmap(64, 64));
}

// Stack index plus one; for example, index 4 is panel 5.
int TfrmWizardImportar::panel() const { return pcPaneles->currentIndex() + 1; }

// Panels 1 and 6 have no way back. Panel 6 is final: Siguiente is disabled and never enabled
// again, and Cancelar becomes the default Aceptar button, so Enter or a click there runs
// aceptar().
void TfrmWizardImportar::irA(int numero) {
    pcPaneles->setCurrentIndex(numero - 1);
    btnAnterior->setEnabled(numero != 1 && numero != 6);
    if (numero == 6) {
        btnSiguiente->setEnabled(false);
        btnCancelar->setText(u"&Aceptar"_s);
        btnCancelar->setDefault(true);
        FijarBotonCancelar(nullptr);
    }
}

// Panel 2 branches on the radio buttons. Panels 3, 4 and 5 move on only when their check returns
// true and otherwise stay put, after the check has shown any warning. On panel 6 nothing happens.
void TfrmWizardImportar::siguiente() {
    switch (panel()) {
        case 1:
            irA(2);
            break;
        case 2:
            if (rbNuevo->isChecked()) {
                btnSiguiente->setText(kFinalizar);
                irA(5);
            } else {
                irA(3);
            }
            break;
        case 3:
            if (abrirAnterior()) {
                btnSiguiente->setText(kFinalizar);
                irA(4);
            }
            break;
        case 4:
            if (importar())
                irA(6);
            break;
        case 5:
            if (comprobarNuevo())
                irA(6);
            break;
        default:
            break;
    }
}

// Undoes siguiente(). Panel 5 returns to 2, not 4, because the new-terminal path skips 3 and 4;
// leaving 4 or 5 also restores the Siguiente caption.
void TfrmWizardImportar::anterior() {
    switch (panel()) {
        case 2:
            irA(1);
            break;
        case 3:
            irA(2);
            break;
        case 4:
            btnSiguiente->setText(kSiguiente);
            irA(3);
            break;
        case 5:
            btnSiguiente->setText(kSiguiente);
            irA(2);
            break;
        default:
            break;
    }
}

// The third button cancels on panels 1 to 5 and accepts on panel 6, where irA(6) relabelled it.
void TfrmWizardImportar::cancelarAceptar() {
    if (panel() == 6)
        aceptar();
    else
        done(mrCancelar);
}

// Marks the configuration as done, reloads the application's data, then stores the password. If
// any step throws, the flag goes back to needing configuration and the error is shown (the EError
// text when the exception is one). The window then stays open on panel 6, so Aceptar can be tried
// again.
void TfrmWizardImportar::aceptar() {
    TBDConfiguracion& cfg = aplicacion_->Configuracion();
    try {
        cfg.SetEsNecesarioConfigurar(false);
        aplicacion_->RecargarDatos();
        // Only now does the database hold the password: a failed save must
        // not leave a registry copy that no longer matches it.
        aplicacion_->base().GuardarPassword(cfg.Password());
    } catch (const std::exception& e) {
        cfg.SetEsNecesarioConfigurar(true);
        const auto* error = dynamic_cast<const EError*>(&e);
        if (mensajes_)
            mensajes_->MostrarError(QString(), error ? error->mensaje() : QString::fromUtf8(e.what()));
        return;
    }
    done(mrAceptar);
}

void TfrmWizardImportar::aviso(const QString& texto) {
    if (mensajes_)
        mensajes_->MostrarAviso(QString(), texto);
}

// The dialog opens at the field's current text. Cancelling returns an empty string and leaves the
// field unchanged.
void TfrmWizardImportar::elegirCarpeta(QLineEdit* edit) {
    const QString elegida = QFileDialog::getExistingDirectory(this, windowTitle(), edit->text());
    if (!elegida.isEmpty())
        edit->setText(QDir::toNativeSeparators(elegida));
}

// First drops any older database opened on an earlier visit to panel 3, so choosing another folder
// after going back never keeps the old one. Returns false, with no message, when the folder is
// missing or its database cannot be opened.
bool TfrmWizardImportar::abrirAnterior() {
    anterior_.reset();
    const QString escrita = edtRuta->text().trimmed();
    QString carpeta = escrita;
    if (MapaRutas::esRutaWindows(escrita)) {
        // A folder written as on Windows ("C:\Zovarovezi") lies under the root
        // of the drive that holds this program.
        TAplicacionBase& base = aplicacion_->base();
        MapaRutas unidad;
        // Example: for C:\X the prefix C: maps to the root of the drive holding the program
        // folder, so the path is translated to that folder under that root.
        unidad.anadir(escrita.left(2), base.plataforma().archivos().raizUnidad(base.CarpetaPrograma()));
        carpeta = unidad.traducir(escrita);
    }
    if (!existeCarpeta(carpeta))
        return false;
    try {
        anterior_ = abrirBDAnterior(carpeta);
    } catch (const std::exception&) {
        return false;
    }
    carpetaAnterior_ = carpeta;
    // The typed Windows path is kept only when one was typed; mapaPorDefecto() receives it below,
    // next to the translated folder.
    carpetaWindows_ = MapaRutas::esRutaWindows(escrita) ? escrita : QString();
    return true;
}

// Returns false, with no message of its own, when panel 3 opened no database or any step throws;
// the wizard then stays on panel 4.
bool TfrmWizardImportar::importar() {
    if (!anterior_)
        return false;
    try {
        TAplicacionBase& base = aplicacion_->base();
        ImportacionAnterior importacion(*anterior_, base,
                                        ImportacionAnterior::mapaPorDefecto(base, carpetaAnterior_, carpetaWindows_));
        // The terminal row is read before the programs are written: an older
        // row that cannot be read then changes nothing at all.
        std::function<void(TBDConfiguracion&)> configurar;
        if (chkConfiguracion->isChecked())
            configurar = importacion.leerConfiguracion();
        QStringList ocultos;
        if (chkAplicaciones->isChecked())
            ocultos = importacion.importarProgramas(aplicacion_->BaseDatos(), aplicacion_->Aplicaciones().Count() > 0);
        if (configurar)
            configurar(aplicacion_->Configuracion());
        if (!ocultos.isEmpty())
            aviso(u"Estos programas no existen en este equipo y se han importado ocultos:\n"_s + ocultos.join(u'\n'));
        return validarOConfigurar();
    } catch (const std::exception&) {
        return false;
    }
}

// True when the configuration passes Validar(). On EConfig the user is warned and the
// configuration dialog decides; the result is false when no dialog was given or it was not
// accepted. Any other exception passes to the caller.
bool TfrmWizardImportar::validarOConfigurar() {
    try {
        aplicacion_->Configuracion().Validar();
        return true;
    } catch (const EConfig&) {
        aviso(u"No se ha podido configurar el programa automáticamente. Deberá configurarlo manualmente."_s);
        return abrirConfiguracion_ && abrirConfiguracion_();
    }
}

// Copies panel 5's fields into the configuration without checking them; comprobarNuevo() and
// avanzado() both call it before the values are validated or shown.
void TfrmWizardImportar::guardarPanelNuevo() {
    TBDConfiguracion& cfg = aplicacion_->Configuracion();
    cfg.fijarPasswordSinCopia(edtPassword->text());
    cfg.SetAutoArrancar(chkEjecutarInicio->isChecked());
    cfg.SetDirectorioDescargas(edtIERutaDescargas->text().trimmed());
}

// Checks in order and stops at the first failure, with focus on the field at fault: a password is
// present, has at least 4 characters (for example "abc" is refused), equals the confirmation, and
// the downloads folder is not blank.
bool TfrmWizardImportar::comprobarNuevo() {
    const QString password = edtPassword->text();
    if (password.isEmpty()) {
        aviso(u"El equipo necesita una contraseña para su correcto funcionamiento."_s);
        edtPassword->setFocus();
        return false;
    }
    if (password.size() <= 3) {
        aviso(u"La contraseña tiene que tener como mínimo 4 carácteres"_s);
        edtPassword->setFocus();
        return false;
    }
    if (password != edtPassword2->text()) {
        aviso(u"La contraseña no coincide."_s);
        // On a mismatch both fields are emptied, so the two are typed again together.
        edtPassword->clear();
        edtPassword2->clear();
        edtPassword->setFocus();
        return false;
    }
    const QString carpeta = edtIERutaDescargas->text().trimmed();
    if (carpeta.isEmpty()) {
        aviso(u"El directorio no puede estar en blanco."_s);
        edtIERutaDescargas->setFocus();
        return false;
    }
    // A file of that name is no folder: creating the folder then fails too.
    if (!QFileInfo(carpeta).isDir()) {
        // With no Mensajes object the question cannot be asked, so a missing folder counts as
        // refused. Answering No also returns false and the wizard stays on panel 5.
        if (!mensajes_ || mensajes_->Confirmar(QString(), formato(u"El directorio \"%s\" no existe. ¿Desea crearlo "
                                                                  "ahora?"_s,
                                                                  {carpeta})) != mrSi)
            return false;
        // mkpath creates every missing parent; the isDir check afterwards catches a path that
        // still is not a folder.
        if (!QDir().mkpath(carpeta) || !QFileInfo(carpeta).isDir())
            return false;
    }
    // The values are written only after every check has passed, and then validated as a whole.
    guardarPanelNuevo();
    return validarOConfigurar();
}

// Writes the panel's current values first, so the dialog opens with them. When the dialog is
// accepted, its values are copied back into the fields and siguiente() runs panel 5's checks,
// which finish the wizard when they pass.
void TfrmWizardImportar::avanzado() {
    guardarPanelNuevo();
    if (!abrirConfiguracion_ || !abrirConfiguracion_())
        return;
    const TBDConfiguracion& cfg = aplicacion_->Configuracion();
    edtPassword->setText(cfg.Password());
    edtPassword2->setText(cfg.Password());
    chkEjecutarInicio->setChecked(cfg.AutoArrancar());
    edtIERutaDescargas->setText(cfg.DirectorioDescargas());
    siguiente();
}

bool TfrmWizardImportar::EjecutarAsistente(const EntornoVentanas& entorno, TAplicacion& aplicacion,
                                           std::function<bool()> abrirConfiguracion) {
    // The unique_ptr owns the window for the whole modal run, and SetLiberarAlCerrar(false) is set
    // so the window is not also freed when it closes.
    std::unique_ptr<TfrmWizardImportar> v(TfrmBase::Crear<TfrmWizardImportar>(
        entorno, aplicacion, aplicacion.contexto().mensajes, std::move(abrirConfiguracion)));
    v->SetLiberarAlCerrar(false);
    // The start-up's wait window stays on top while the wizard runs; the
    // wizard must not open behind it.
    v->PrepararEncima();
    // Only aceptar() closes with mrAceptar, after its save succeeded; Cancelar and any other way
    // of closing give a different code.
    return v->exec() == mrAceptar;
}

}  // namespace qv
