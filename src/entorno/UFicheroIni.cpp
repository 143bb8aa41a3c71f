/*
 * Implements ini-backed settings files. TFicheroBase holds the file name, and TFichero switches
 * the file's read-only attribute through the Archivos service. TFicheroIniBase loads the whole
 * file into a TIniMemoria and hands it to the subclass's Leer or Escribir; when saving, it writes
 * the result back. TFicheroIni maps the GuardarIconos, Configuracion and Configuracion-Carpetas
 * sections of Config.ini onto public fields. Guardar reloads the file before Escribir runs, so
 * keys this class does not know survive a save. The three process lists are stored only when they
 * differ from their built-in defaults; the folder list is counted by CarpetasPermitidas and stored
 * as keys Carpeta0, Carpeta1 and so on.
 */
#include "entorno/UFicheroIni.h"

#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Archivos.h"
#include "platform/Registro.h"

#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Section that holds the Copiados and Pegados flags.
const QString kGuardarIconos = u"GuardarIconos"_s;
const QString kConfiguracion = u"Configuracion"_s;
// Section of the folder list; its keys are Carpeta<n>, and the count is kept in Configuracion.
const QString kCarpetas = u"Configuracion-Carpetas"_s;
const QString kCarpetasPermitidas = u"CarpetasPermitidas"_s;

struct ClaveProteccion {
    TFicheroIni::TProteccion bit;
    QString clave;
};
// Leer and Escribir both walk this table, so a new protection needs only a new enum bit and a row
// here.
const ClaveProteccion kProtecciones[] = {
    {TFicheroIni::prDesktop, u"ProtegeDesktop"_s},
    {TFicheroIni::prFavorites, u"ProtegeFavorites"_s},
    {TFicheroIni::prStartMenu, u"ProtegeStartMenu"_s},
    {TFicheroIni::prQuickLaunch, u"ProtegeQuickLaunch"_s},
};

// Beyond this a count is taken as damage unless the keys are really there:
// a count of two thousand million must not become as many empty folders.
constexpr int kCarpetasCreibles = 1000;

// claveCarpeta(3) gives Carpeta3, the only spelling that indiceCarpeta maps back to 3.
QString claveCarpeta(int i) { return u"Carpeta"_s + QString::number(i); }

// The index n of a key "Carpeta<n>" written as the program writes it, else -1.
int indiceCarpeta(const QString& clave) {
    // The prefix match ignores case, so CARPETA5 still yields 5.
    if (!clave.startsWith(u"Carpeta"_s, Qt::CaseInsensitive))
        return -1;
    // Skips the seven letters of the prefix.
    const QString numero = clave.mid(7);
    bool ok = false;
    const int n = numero.toInt(&ok);
    // The round trip through QString::number rejects Carpeta05, which toInt alone would read as 5;
    // a bare Carpeta fails toInt and gives -1.
    return ok && n >= 0 && QString::number(n) == numero ? n : -1;
}

// Shared by TFichero::exigirNombre and TFicheroIniBase::Guardar.
const QString kMensajeSinNombre = u"Debe antes asignar un nombre al fichero."_s;

const QString kProcesosRespetados = u"ProcesosRespetados"_s;
const QString kGestoresArchivos = u"GestoresArchivos"_s;
const QString kInterpretes = u"Interpretes"_s;

// An absent key gives the default, but a present key replaces it even when empty, which yields an
// empty list. Entries are trimmed and blanks dropped, so " Xorg ;;dunst" gives Xorg and dunst.
QStringList leerLista(const TIniMemoria& ini, const QString& clave, const QStringList& defecto) {
    if (!ini.existeClave(kConfiguracion, clave))
        return defecto;
    QStringList r;
    for (const QString& nombre : ini.leerTexto(kConfiguracion, clave).split(u';'))
        if (!nombre.trimmed().isEmpty())
            r << nombre.trimmed();
    return r;
}

// Removing the key when the list equals the default lets later defaults apply. The comparison is
// element by element, in order and case-sensitive, so a reordered default is written out.
void escribirLista(TIniMemoria& ini, const QString& clave, const QStringList& lista, const QStringList& defecto) {
    if (lista == defecto)
        ini.borrarClave(kConfiguracion, clave);
    else
        ini.escribirTexto(kConfiguracion, clave, lista.join(u';'));
}

}  // namespace

QStringList TFicheroIni::ProcesosRespetadosPorDefecto() {
    // A program of the session that the lockdown ended would take the
    // desktop, the sound or the keyboard with it: the X servers, the
    // window managers and compositors, the panels and desktops, the session
    // managers and settings daemons, D-Bus, the sound server, the user's
    // service manager, the helpers that the desktop starts on demand (file
    // system, accessibility, portals, keyring, password prompts), input
    // methods and notification daemons of the common desktops.
    return {
        u"Xorg"_s,
        u"Xwayland"_s,
        u"Xvfb"_s,
        u"Xvnc"_s,
        u"openbox"_s,
        u"xfwm4"_s,
        u"marco"_s,
        u"metacity"_s,
        u"mutter"_s,
        u"gnome-shell"_s,
        u"kwin_x11"_s,
        u"kwin_wayland"_s,
        u"cinnamon"_s,
        u"muffin"_s,
        u"compiz"_s,
        u"fluxbox"_s,
        u"icewm"_s,
        u"picom"_s,
        u"compton"_s,
        u"lxqt-panel"_s,
        u"xfce4-panel"_s,
        u"mate-panel"_s,
        u"tint2"_s,
        u"lxpanel"_s,
        u"plasmashell"_s,
        u"budgie-panel"_s,
        u"xfdesktop"_s,
        u"nemo-desktop"_s,
        u"wrapper-2.0"_s,
        u"xfce4-session"_s,
        u"mate-session"_s,
        u"lxsession"_s,
        u"lxqt-session"_s,
        u"gnome-session*"_s,
        u"cinnamon-session*"_s,
        u"ksmserver"_s,
        u"kded5"_s,
        u"kded6"_s,
        u"xfsettingsd"_s,
        u"xfconfd"_s,
        u"mate-settings-daemon"_s,
        u"gsd-*"_s,
        u"csd-*"_s,
        u"xsettingsd"_s,
        u"dbus-daemon"_s,
        u"dbus-broker"_s,
        u"dbus-broker-launch"_s,
        u"dbus-launch"_s,
        u"pipewire"_s,
        u"pipewire-pulse"_s,
        u"wireplumber"_s,
        u"pulseaudio"_s,
        u"systemd"_s,
        u"gvfsd*"_s,
        u"gvfs-*"_s,
        u"at-spi*"_s,
        u"xdg-*portal*"_s,
        u"xdg-permission-store"_s,
        u"dconf-service"_s,
        u"gnome-keyring-daemon"_s,
        u"ssh-agent"_s,
        u"gpg-agent"_s,
        u"polkit*agent*"_s,
        u"lxpolkit"_s,
        u"ibus*"_s,
        u"fcitx*"_s,
        u"xfce4-notifyd"_s,
        u"mate-notification-daemon"_s,
        u"notification-daemon"_s,
        u"dunst"_s,
    };
}

QStringList TFicheroIni::GestoresArchivosPorDefecto() {
    return {u"nautilus"_s, u"nemo"_s, u"caja"_s, u"thunar"_s, u"pcmanfm"_s, u"pcmanfm-qt"_s, u"dolphin"_s};
}

QStringList TFicheroIni::InterpretesPorDefecto() {
    return {u"python*"_s, u"perl*"_s,   u"ruby*"_s,   u"node"_s,     u"nodejs"_s,   u"lua*"_s,     u"php*"_s,
            u"tclsh*"_s,  u"wish*"_s,   u"java"_s,    u"sh"_s,       u"bash"_s,     u"dash"_s,     u"zsh"_s,
            u"ksh*"_s,    u"mksh"_s,    u"fish"_s,    u"csh"_s,      u"tcsh"_s,     u"busybox"_s,  u"env"_s,
            u"firefox*"_s, u"chromium*"_s, u"chrome"_s, u"google-chrome*"_s, u"brave*"_s, u"opera*"_s, u"vivaldi*"_s};
}

// ---------------------------------------------------------------- TFicheroBase

TFicheroBase::TFicheroBase(QString nombreFichero) : nombreFichero_(std::move(nombreFichero)) {}

// The extension is kept: C:/QV/Config.ini gives Config.ini.
QString TFicheroBase::GetNombre() const { return QFileInfo(nombreFichero_).fileName(); }

// Reads the file from disk on every call, independent of what Cargar last loaded.
QStringList TFicheroBase::LeerSecciones() const {
    TIniMemoria ini;
    ini.cargar(nombreFichero_);
    return ini.secciones();
}

// ---------------------------------------------------------------- TFichero

TFichero::TFichero(Archivos& archivos, QString nombreFichero)
    : TFicheroBase(std::move(nombreFichero)), archivos_(archivos) {}

// Only an empty name is refused; the name of a missing file passes.
void TFichero::exigirNombre() const {
    if (NombreFichero().isEmpty())
        throw EError(kMensajeSinNombre);
}

// The attribute is read first, so a file that is already read-only is not written.
void TFichero::SetSoloLectura() {
    exigirNombre();
    if (!archivos_.soloLectura(NombreFichero()))
        archivos_.fijarSoloLectura(NombreFichero(), true);
}

// Returns false without touching the file when it was not read-only, letting a caller restore the
// attribute only where it had been set.
bool TFichero::QuitarSoloLectura() {
    exigirNombre();
    if (!archivos_.soloLectura(NombreFichero()))
        return false;
    archivos_.fijarSoloLectura(NombreFichero(), false);
    return true;
}

// ---------------------------------------------------------------- TFicheroIniBase

void TFicheroIniBase::Guardar() {
    // The same check as TFichero::exigirNombre, which this class cannot reach because it does not
    // derive from TFichero.
    if (NombreFichero().isEmpty())
        throw EError(kMensajeSinNombre);
    TIniMemoria ini;
    // Loading first keeps every section and key that Escribir does not touch.
    ini.cargar(NombreFichero());
    Escribir(ini);
    ini.guardar(NombreFichero());
}

void TFicheroIniBase::GuardarComo(const QString& nombreFichero) {
    // The new name stays set even if Guardar then raises.
    SetNombreFichero(nombreFichero);
    Guardar();
}

// Unlike Guardar, this method checks no file name.
void TFicheroIniBase::Cargar() {
    TIniMemoria ini;
    ini.cargar(NombreFichero());
    Leer(ini);
}

// ---------------------------------------------------------------- TFicheroIni

QString TFicheroIni::RutaEn(const QString& carpetaPrograma) { return UnirRuta(carpetaPrograma, u"Config.ini"_s); }

// Reading an empty ini at construction gives every field its default before any Cargar.
TFicheroIni::TFicheroIni(QString rutaBDPorDefecto, QString nombreFichero)
    : TFicheroIniBase(std::move(nombreFichero)), rutaBDPorDefecto_(std::move(rutaBDPorDefecto)) {
    valoresPorDefecto();
}

// The qualified call runs this class's Leer directly rather than through virtual dispatch.
void TFicheroIni::valoresPorDefecto() { TFicheroIni::Leer(TIniMemoria()); }

void TFicheroIni::SetProtege(TProteccion p, bool activa) {
    // Sets or clears one bit: with Protecciones at 5, SetProtege(prFavorites, true) gives 7, and
    // SetProtege(prDesktop, false) then gives 6.
    Protecciones = activa ? (Protecciones | p) : (Protecciones & ~p);
}

void TFicheroIni::Leer(const TIniMemoria& ini) {
    Copiados = ini.leerBooleano(kGuardarIconos, u"Copiados"_s, false);
    Pegados = ini.leerBooleano(kGuardarIconos, u"Pegados"_s, false);
    ApagarEquipo = ini.leerBooleano(kConfiguracion, u"ApagarEquipo"_s, false);
    BDRuta = ini.leerTexto(kConfiguracion, u"BDRuta"_s, rutaBDPorDefecto_);
    // An emptied path would only make the database fail to open.
    if (BDRuta.trimmed().isEmpty())
        BDRuta = rutaBDPorDefecto_;
    CerrarVentanasExplorer = ini.leerBooleano(kConfiguracion, u"CerrarVentanasExplorer"_s, false);
    MinimizarAlInicio = ini.leerBooleano(kConfiguracion, u"MinimizarAlInicio"_s, false);
    MostrarListaProgramas = ini.leerBooleano(kConfiguracion, u"MostrarListaProgramas"_s, true);
    PreguntarRestaurar = ini.leerBooleano(kConfiguracion, u"PreguntarRestaurar"_s, false);
    // Cleared first, because SetProtege only changes single bits and bits left from an earlier
    // Leer must not survive.
    Protecciones = 0;
    for (const auto& p : kProtecciones)
        SetProtege(p.bit, ini.leerBooleano(kConfiguracion, p.clave, false));
    ProcesosRespetados = leerLista(ini, kProcesosRespetados, ProcesosRespetadosPorDefecto());
    GestoresArchivos = leerLista(ini, kGestoresArchivos, GestoresArchivosPorDefecto());
    Interpretes = leerLista(ini, kInterpretes, InterpretesPorDefecto());

    // A negative count reads as 0.
    int cuenta = std::max(0, ini.leerEntero(kConfiguracion, kCarpetasPermitidas, 0));
    // Above 1000, the count is capped at one past the highest well-formed Carpeta index present:
    // CarpetasPermitidas=5000 with keys Carpeta0 to Carpeta2 gives 3, and with no such key it
    // gives 0.
    if (cuenta > kCarpetasCreibles) {
        int ultima = -1;
        for (const QString& clave : ini.claves(kCarpetas))
            ultima = std::max(ultima, indiceCarpeta(clave));
        cuenta = std::min(cuenta, ultima + 1);
    }
    Carpetas.clear();
    // Every index below the count adds one entry, whether or not its key is present.
    for (int i = 0; i < cuenta; ++i)
        Carpetas << ini.leerTexto(kCarpetas, claveCarpeta(i));
}

// Writes into the ini that Guardar loaded, so only the keys named here change, besides the
// deletion of default lists and of old folder keys.
void TFicheroIni::Escribir(TIniMemoria& ini) {
    ini.escribirBooleano(kGuardarIconos, u"Copiados"_s, Copiados);
    ini.escribirBooleano(kGuardarIconos, u"Pegados"_s, Pegados);
    ini.escribirBooleano(kConfiguracion, u"ApagarEquipo"_s, ApagarEquipo);
    ini.escribirTexto(kConfiguracion, u"BDRuta"_s, BDRuta);
    ini.escribirBooleano(kConfiguracion, u"CerrarVentanasExplorer"_s, CerrarVentanasExplorer);
    ini.escribirBooleano(kConfiguracion, u"MinimizarAlInicio"_s, MinimizarAlInicio);
    ini.escribirBooleano(kConfiguracion, u"MostrarListaProgramas"_s, MostrarListaProgramas);
    for (const auto& p : kProtecciones)
        ini.escribirBooleano(kConfiguracion, p.clave, Protege(p.bit));
    ini.escribirBooleano(kConfiguracion, u"PreguntarRestaurar"_s, PreguntarRestaurar);
    escribirLista(ini, kProcesosRespetados, ProcesosRespetados, ProcesosRespetadosPorDefecto());
    escribirLista(ini, kGestoresArchivos, GestoresArchivos, GestoresArchivosPorDefecto());
    escribirLista(ini, kInterpretes, Interpretes, InterpretesPorDefecto());

    // The old list goes first, as far as the old count reached. Walking the
    // keys that exist keeps a damaged count from looping for ever.
    const int anterior = ini.leerEntero(kConfiguracion, kCarpetasPermitidas, 0);
    for (const QString& clave : ini.claves(kCarpetas)) {
        const int i = indiceCarpeta(clave);
        if (i >= 0 && i < anterior)
            ini.borrarClave(kCarpetas, clave);
    }
    ini.escribirEntero(kConfiguracion, kCarpetasPermitidas, static_cast<int>(Carpetas.size()));
    for (int i = 0; i < Carpetas.size(); ++i)
        ini.escribirTexto(kCarpetas, claveCarpeta(i), Carpetas[i]);
}

bool TFicheroIni::ExportarCarpetas(Registro& registro) const {
    // The same settings key TAplicacionBase uses for its counters, with the folders under its
    // Carpetas subkey.
    const QString clave = TAplicacionBase::claveAjustes();
    const QString subclave = clave + u"Carpetas"_s;
    bool ok = registro.escribirEntero(RaizRegistro::UsuarioActual, clave, u"CarpetasCount"_s,
                                      static_cast<quint32>(Carpetas.size()));
    for (int i = 0; i < Carpetas.size(); ++i)
        ok = registro.escribirTexto(RaizRegistro::UsuarioActual, subclave, QString::number(i), Carpetas[i]) && ok;
    return ok;
}

}  // namespace qv
