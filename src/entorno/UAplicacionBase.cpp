/*
 * Holds the client's process-wide state: the absolute program path from which each program folder
 * is derived, the screen and work-area rectangles that window placement reads, the title with its
 * change hook, and counters and a password kept under one registry settings key of the current
 * user. Most folder getters create their folder on each call and raise EError when they cannot.
 * Registry and platform access go through the Plataforma given at construction, which must outlive
 * the object because only a reference is kept. Geometry is fixed once in the constructor and can
 * be replaced through fijarGeometria.
 */
#include "entorno/UAplicacionBase.h"

#include "base/CifradoPassword.h"
#include "base/Excepciones.h"
#include "base/UAppVersion.h"
#include "base/Utilidades.h"
#include "platform/Archivos.h"
#include "platform/Pantalla.h"
#include "platform/Registro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
const QString kEjecuciones = u"Ejecuciones"_s;
const QString kInicios = u"Inicios"_s;
const QString kPassword = u"Password"_s;
}  // namespace

// A relative path is made absolute against the current directory at construction, so the folder
// getters do not change if that directory changes later.
TAplicacionBase::TAplicacionBase(Plataforma& plataforma, QString rutaPrograma)
    : plataforma_(plataforma),
      // An absolute path is kept as given: a leading "//" tells a network share.
      rutaPrograma_(QFileInfo(rutaPrograma).isAbsolute() ? rutaPrograma : QFileInfo(rutaPrograma).absoluteFilePath()),
      version_(std::make_unique<TAppVersion>()) {
    // Screen and work area are read once, as the windows are laid out from them.
    QRect pantalla(0, 0, 1024, 768);
    // The 1024x768 fallback serves for both rectangles when there is no GUI application or no
    // primary screen, as in a console run.
    QRect trabajo = pantalla;
    // qobject_cast yields null when the instance is a plain QCoreApplication or when none exists.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen()) {
            // The screen keeps only its size, moved to the origin; the work area keeps its real
            // position, which need not start at 0,0.
            pantalla = QRect(QPoint(0, 0), s->geometry().size());
            trabajo = s->availableGeometry();
        }
    }
    // A valid, non-empty work area from the platform wins over the one Qt reported.
    const QRect plat = plataforma_.pantalla().areaTrabajo();
    if (plat.isValid() && !plat.isEmpty())
        trabajo = plat;
    fijarGeometria(pantalla, trabajo);
}

TAplicacionBase::~TAplicacionBase() = default;

// Static so that TFicheroIni::ExportarCarpetas reaches the same key without an instance.
QString TAplicacionBase::claveAjustes() { return u"\\Software\\Tesela\\QVCyber\\1.0\\Cliente\\"_s; }

// An equal text returns false and fires no hook, so setting the same title repeatedly costs
// nothing; the hook runs after titulo_ changes, so it may read titulo().
bool TAplicacionBase::SetTitulo(const QString& texto) {
    if (texto == titulo_)
        return false;
    titulo_ = texto;
    if (alCambiarTitulo)
        alCambiarTitulo(titulo_);
    return true;
}

// absolutePath drops the file name, so /opt/qv/qv gives /opt/qv and then /opt/qv/; a root such as
// C:/ already ends in a separator and is left alone.
QString TAplicacionBase::CarpetaPrograma() const {
    QString c = QFileInfo(rutaPrograma_).absolutePath();
    if (!c.endsWith(u'/'))
        c += u'/';
    return c;
}

// mkpath also creates missing parents; the path comes back as given, with no trailing separator
// added.
QString TAplicacionBase::carpeta(const QString& ruta) const {
    QDir d(ruta);
    if (!d.exists() && !QDir().mkpath(ruta))
        throw EError(formato(u"El directorio \"%s\" no existe."_s, {ruta}));
    return ruta;
}

QString TAplicacionBase::CarpetaTemp() const { return carpeta(UnirRuta(CarpetaPrograma(), u"Temp"_s)); }
QString TAplicacionBase::CarpetaActualizaciones() const {
    return carpeta(UnirRuta(CarpetaPrograma(), u"Actualizaciones"_s));
}
QString TAplicacionBase::CarpetaBin() const { return carpeta(UnirRuta(CarpetaPrograma(), u"Bin"_s)); }
QString TAplicacionBase::CarpetaCopiaIconos() const { return carpeta(UnirRuta(CarpetaPrograma(), u"CopiaIconos"_s)); }
QString TAplicacionBase::CarpetaImagenes() const { return carpeta(UnirRuta(CarpetaPrograma(), u"Imagenes"_s)); }
QString TAplicacionBase::CarpetaSkins() const { return carpeta(UnirRuta(CarpetaPrograma(), u"Skins"_s)); }
QString TAplicacionBase::CarpetaDescargas() const {
    // At the root of the file system that holds the program, shared by every
    // installation on that disk, as customers expect one downloads folder.
    return carpeta(UnirRuta(plataforma_.archivos().raizUnidad(CarpetaPrograma()), u"Descargas"_s));
}

QString TAplicacionBase::CarpetaDescargasPropuesta() const {
#ifdef Q_OS_WIN
    return CarpetaDescargas();
#else
    const QString xdg = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // An XDG answer equal to the home folder itself is rejected, so downloads do not land loose in
    // the home folder.
    if (!xdg.isEmpty() && xdg != QDir::homePath())
        return xdg;
    return UnirRuta(QDir::homePath(), u"Descargas"_s);
#endif
}

// Events are pumped once, before the sleep, so nothing is processed while sleeping; a negative
// time is clamped to 0.
void TAplicacionBase::Esperar(int milisegundos) {
    QCoreApplication::processEvents();
    QThread::msleep(static_cast<unsigned long>(qMax(0, milisegundos)));
}

quint32 TAplicacionBase::IncrementarEjecuciones() {
    auto& reg = plataforma_.registro();
    // A missing value reads as 0, so the first call stores and returns 1.
    const quint32 n = reg.leerEntero(RaizRegistro::UsuarioActual, claveAjustes(), kEjecuciones).value_or(0) + 1;
    reg.escribirEntero(RaizRegistro::UsuarioActual, claveAjustes(), kEjecuciones, n);
    return n;
}

quint32 TAplicacionBase::IncrementarInicios() {
    auto& reg = plataforma_.registro();
    const quint32 n = reg.leerEntero(RaizRegistro::UsuarioActual, claveAjustes(), kInicios).value_or(0) + 1;
    reg.escribirEntero(RaizRegistro::UsuarioActual, claveAjustes(), kInicios, n);
    return n;
}

// Writes 0 instead of deleting the value, so the next IncrementarInicios returns 1.
void TAplicacionBase::ResetInicios() {
    plataforma_.registro().escribirEntero(RaizRegistro::UsuarioActual, claveAjustes(), kInicios, 0);
}

// A missing value gives an empty string without calling DescifrarPassword.
QString TAplicacionBase::LeerPassword() {
    const auto v = plataforma_.registro().leerTexto(RaizRegistro::UsuarioActual, claveAjustes(), kPassword);
    return v ? DescifrarPassword(*v) : QString();
}

// Enciphered with CifrarPassword so that LeerPassword, which deciphers, gets the same text back.
void TAplicacionBase::GuardarPassword(const QString& texto) {
    plataforma_.registro().escribirTexto(RaizRegistro::UsuarioActual, claveAjustes(), kPassword, CifrarPassword(texto));
}

// Only the size of pantalla is used; an invalid work area falls back to the whole screen.
void TAplicacionBase::fijarGeometria(QRect pantalla, QRect trabajo) {
    pantallaCompleta_ = QRect(0, 0, pantalla.width(), pantalla.height());
    areaTrabajo_ = trabajo.isValid() ? trabajo : pantallaCompleta_;
}

// A window of 800x600 on a 1920x1080 screen goes to (560, 240); a window larger than the screen
// gets a negative coordinate.
QPoint TAplicacionBase::CentrarVentana(QSize tamano) const {
    return {(anchoPantalla() - tamano.width()) / 2, (altoPantalla() - tamano.height()) / 2};
}

QRect TAplicacionBase::AjustarBloqueo() const { return pantallaCompleta_; }

QRect TAplicacionBase::AjustarSeleccion() const {
    // The work area widened by 17 and heightened by 1: a 1920x1040 work area at 0,0 gives 0,0 and
    // 1937x1041.
    return {areaTrabajo_.left(), areaTrabajo_.top(), areaTrabajo_.width() + 17, areaTrabajo_.height() + 1};
}

// With no hook, minimising is always allowed; with one, the hook receives manejado set to true,
// and the minimise is allowed only if the hook cleared it.
bool TAplicacionBase::PermitirMinimizar() {
    if (!alMinimizar)
        return true;
    bool manejado = true;
    alMinimizar(manejado);
    return !manejado;
}

}  // namespace qv
