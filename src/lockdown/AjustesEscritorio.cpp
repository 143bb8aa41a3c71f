/*
 * Turns a lock request into a list of desktop settings and keeps a JSON record of what each held
 * before. Aplicar loads the record, puts back entries the request no longer names, reads the
 * current value of each new setting, saves the record, and only then writes the locked values.
 * Restaurar puts every recorded entry back and keeps only the ones that failed. If the record
 * exists but cannot be read, both stop before changing anything. Reaplicar repeats the last
 * request that Aplicar received.
 */
#include "lockdown/AjustesEscritorio.h"

#include "lockdown/IniEscritorio.h"
#include "platform/EscrituraAtomica.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

using Cambio = TAjustesEscritorio::Cambio;

// Booleans are stored as the text "true" or "false". ruta is the key's full path, for example
// "/org/gnome/desktop/lockdown/" + "disable-log-out" gives
// "/org/gnome/desktop/lockdown/disable-log-out".
Cambio dconf(const QString& esquema, const QString& ruta, const QString& clave, bool valor) {
    return {false, {Ajuste::Almacen::Dconf, esquema, clave, ruta + clave}, valor ? u"true"_s : u"false"_s};
}

// An xfconf setting has no path: the channel goes in esquema and the property in clave.
Cambio xfconf(const QString& canal, const QString& propiedad, bool valor) {
    return {false, {Ajuste::Almacen::Xfconf, canal, propiedad, {}}, valor ? u"true"_s : u"false"_s};
}

// The Dconf store here does not mark the entry, because enArchivo does. Setting it keeps reloaded
// entries equal under operator==: cargar rebuilds any almacen other than "xfconf" as Dconf, and
// operator== compares almacen too.
Cambio ini(const QString& archivo, const QString& grupo, const QString& clave, const QString& valor) {
    return {true, {Ajuste::Almacen::Dconf, archivo, grupo, clave}, valor};
}

// The three GNOME-family desktops name their lockdown and media keys alike.
struct Familia {
    const char16_t* bloqueo;   // lockdown schema
    const char16_t* rutaBloqueo;
    const char16_t* medios;    // media-handling schema
    const char16_t* rutaMedios;
};
// Cambios walks this table twice: once for the lockdown keys and once for the media keys, giving
// the same keys under each family's schema.
constexpr Familia kFamilias[] = {
    {u"org.gnome.desktop.lockdown", u"/org/gnome/desktop/lockdown/", u"org.gnome.desktop.media-handling",
     u"/org/gnome/desktop/media-handling/"},
    {u"org.mate.lockdown", u"/org/mate/desktop/lockdown/", u"org.mate.media-handling",
     u"/org/mate/desktop/media-handling/"},
    {u"org.cinnamon.desktop.lockdown", u"/org/cinnamon/desktop/lockdown/", u"org.cinnamon.desktop.media-handling",
     u"/org/cinnamon/desktop/media-handling/"},
};

// This is the "almacen" text stored in the record. cargar maps "archivo" back to enArchivo and
// "xfconf" back to Xfconf; any other text becomes Dconf.
QString almacenTexto(const Cambio& c) {
    if (c.enArchivo)
        return u"archivo"_s;
    return c.ajuste.almacen == Ajuste::Almacen::Dconf ? u"dconf"_s : u"xfconf"_s;
}

}  // namespace

TAjustesEscritorio::TAjustesEscritorio(Ajustes& ajustes, QString configuracion, QString registro)
    : ajustes_(ajustes), configuracion_(std::move(configuracion)), registro_(std::move(registro)) {}

// The file paths depend on configuracion_, so an instance built with another folder produces
// different Cambio keys. With noCerrarSesion and noBloquearPantalla both set, the family loop
// alone yields three dconf entries per family, nine in all.
QList<Cambio> TAjustesEscritorio::Cambios(const Peticion& p) const {
    QList<Cambio> r;
    const QString kdeglobals = QDir(configuracion_).filePath(u"kdeglobals"_s);
    const QString restricciones = u"KDE Action Restrictions"_s;
    for (const Familia& f : kFamilias) {
        const QString esquema = QString::fromUtf16(f.bloqueo), ruta = QString::fromUtf16(f.rutaBloqueo);
        if (p.noCerrarSesion) {
            r << dconf(esquema, ruta, u"disable-log-out"_s, true);
            r << dconf(esquema, ruta, u"disable-user-switching"_s, true);
        }
        if (p.noBloquearPantalla)
            r << dconf(esquema, ruta, u"disable-lock-screen"_s, true);
    }
    if (p.noBloquearPantalla) {
        // The lock that idleness would bring.
        r << dconf(u"org.gnome.desktop.screensaver"_s, u"/org/gnome/desktop/screensaver/"_s, u"lock-enabled"_s, false);
        r << dconf(u"org.cinnamon.desktop.screensaver"_s, u"/org/cinnamon/desktop/screensaver/"_s, u"lock-enabled"_s,
                   false);
        r << dconf(u"org.mate.screensaver"_s, u"/org/mate/screensaver/"_s, u"lock-enabled"_s, false);
        r << xfconf(u"xfce4-screensaver"_s, u"/lock/enabled"_s, false);
        r << xfconf(u"xfce4-session"_s, u"/shutdown/LockScreen"_s, false);
        r << ini(kdeglobals, restricciones, u"lock_screen"_s, u"false"_s);
        r << ini(QDir(configuracion_).filePath(u"kscreenlockerrc"_s), u"Daemon"_s, u"Autolock"_s, u"false"_s);
    }
    if (p.noApagar) {
        r << xfconf(u"xfce4-session"_s, u"/shutdown/ShowSuspend"_s, false);
        r << xfconf(u"xfce4-session"_s, u"/shutdown/ShowHibernate"_s, false);
        r << xfconf(u"xfce4-session"_s, u"/shutdown/ShowHybridSleep"_s, false);
    }
    if (p.noCerrarSesion) {
        r << xfconf(u"xfce4-session"_s, u"/shutdown/ShowSwitchUser"_s, false);
        // KDE's "logout" covers shutting down and restarting from its menus.
        r << ini(kdeglobals, restricciones, u"logout"_s, u"false"_s);
        r << ini(kdeglobals, restricciones, u"switch_user"_s, u"false"_s);
        r << ini(kdeglobals, restricciones, u"start_new_session"_s, u"false"_s);
    }
    if (p.sinArchivosOcultos) {
        r << dconf(u"org.gtk.Settings.FileChooser"_s, u"/org/gtk/settings/file-chooser/"_s, u"show-hidden"_s, false);
        r << dconf(u"org.gtk.gtk4.Settings.FileChooser"_s, u"/org/gtk/gtk4/settings/file-chooser/"_s,
                   u"show-hidden"_s, false);
        r << dconf(u"org.gnome.nautilus.preferences"_s, u"/org/gnome/nautilus/preferences/"_s,
                   u"show-hidden-files"_s, false);
        r << dconf(u"org.mate.caja.preferences"_s, u"/org/mate/caja/preferences/"_s, u"show-hidden-files"_s, false);
        r << dconf(u"org.nemo.preferences"_s, u"/org/nemo/preferences/"_s, u"show-hidden-files"_s, false);
        r << xfconf(u"thunar"_s, u"/last-show-hidden"_s, false);
        r << ini(kdeglobals, u"KFileDialog Settings"_s, u"Show hidden files"_s, u"false"_s);
        r << ini(QDir(configuracion_).filePath(u"gtk-2.0/gtkfilechooser.ini"_s), u"Filechooser Settings"_s,
                 u"ShowHidden"_s, u"false"_s);
    }
    if (p.sinMediosAutomaticos) {
        for (const Familia& f : kFamilias) {
            const QString esquema = QString::fromUtf16(f.medios), ruta = QString::fromUtf16(f.rutaMedios);
            r << dconf(esquema, ruta, u"automount"_s, false);
            r << dconf(esquema, ruta, u"automount-open"_s, false);
            r << dconf(esquema, ruta, u"autorun-never"_s, true);
        }
        for (const char16_t* propiedad : {u"/automount-drives/enabled", u"/automount-media/enabled",
                                          u"/autobrowse/enabled", u"/autorun/enabled", u"/autoopen/enabled"})
            r << xfconf(u"thunar-volman"_s, QString::fromUtf16(propiedad), false);
        const QString kded = QDir(configuracion_).filePath(u"kded_device_automounterrc"_s);
        r << ini(kded, u"General"_s, u"AutomountEnabled"_s, u"false"_s);
    }
    return r;
}

// A missing record means no earlier lock left values behind, so the result is an empty list. An
// entry with absent fields is not skipped: it comes back with empty strings and propio false.
std::optional<QList<TAjustesEscritorio::Previo>> TAjustesEscritorio::cargar() const {
    QList<Previo> r;
    QFile f(registro_);
    if (!f.exists())
        return r;
    // A record that cannot be read is never taken for an empty one: the
    // values it keeps would be lost to the locked ones read now.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll());
    if (!d.isArray())
        return std::nullopt;
    for (const QJsonValue& v : d.array()) {
        const QJsonObject o = v.toObject();
        Previo p;
        const QString almacen = o[u"almacen"_s].toString();
        p.cambio.enArchivo = almacen == u"archivo"_s;
        p.cambio.ajuste.almacen = almacen == u"xfconf"_s ? Ajuste::Almacen::Xfconf : Ajuste::Almacen::Dconf;
        p.cambio.ajuste.esquema = o[u"esquema"_s].toString();
        p.cambio.ajuste.clave = o[u"clave"_s].toString();
        p.cambio.ajuste.ruta = o[u"ruta"_s].toString();
        p.propio = o[u"propio"_s].toBool();
        p.valor = o[u"valor"_s].toString();
        r << p;
    }
    return r;
}

// An empty list deletes the record, and a record that is already gone counts as success. Otherwise
// the record is written atomically, readable and writable only by its owner.
bool TAjustesEscritorio::guardar(const QList<Previo>& previos) const {
    if (previos.isEmpty())
        return !QFile::exists(registro_) || QFile::remove(registro_);
    QJsonArray a;
    for (const Previo& p : previos)
        a << QJsonObject{{u"almacen"_s, almacenTexto(p.cambio)},
                         {u"esquema"_s, p.cambio.ajuste.esquema},
                         {u"clave"_s, p.cambio.ajuste.clave},
                         {u"ruta"_s, p.cambio.ajuste.ruta},
                         {u"propio"_s, p.propio},
                         {u"valor"_s, p.valor}};
    return escribirAtomico(registro_, QJsonDocument(a).toJson(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// An ini key always counts as read. A missing key is recorded with propio false, so devolver will
// later delete it instead of writing an empty value.
bool TAjustesEscritorio::leerActual(const Cambio& c, Previo& previo) {
    previo.cambio = c;
    if (c.enArchivo) {
        const std::optional<QString> v = TIniEscritorio::Leer(c.ajuste.esquema, c.ajuste.clave, c.ajuste.ruta);
        previo.propio = v.has_value();
        previo.valor = v.value_or(QString());
        return true;
    }
    const ValorAjuste v = ajustes_.leer(c.ajuste);
    previo.propio = v.propio;
    previo.valor = v.valor;
    return v.disponible;
}

bool TAjustesEscritorio::escribir(const Cambio& c, const QString& valor) {
    if (c.enArchivo)
        return TIniEscritorio::Escribir(c.ajuste.esquema, c.ajuste.clave, c.ajuste.ruta, valor);
    return ajustes_.escribir(c.ajuste, valor);
}

// propio chooses between writing the old value and deleting the key. A key the user never set is
// deleted, so the desktop's default applies again.
bool TAjustesEscritorio::devolver(const Previo& p) {
    const Cambio& c = p.cambio;
    if (c.enArchivo)
        return p.propio ? TIniEscritorio::Escribir(c.ajuste.esquema, c.ajuste.clave, c.ajuste.ruta, p.valor)
                        : TIniEscritorio::Borrar(c.ajuste.esquema, c.ajuste.clave, c.ajuste.ruta);
    // A store that does not answer now (no session bus at the end of a
    // login) keeps the value recorded for the next unlock.
    return p.propio ? ajustes_.escribir(c.ajuste, p.valor) : ajustes_.borrar(c.ajuste);
}

// With no request since construction or since Restaurar, nothing is done and the result is true.
bool TAjustesEscritorio::Reaplicar() { return !ultima_ || Aplicar(*ultima_); }

bool TAjustesEscritorio::Aplicar(const Peticion& peticion) {
    // ultima_ is set before anything can fail, so a later Reaplicar tries this request again even
    // if this call returned false.
    ultima_ = peticion;
    const QList<Cambio> cambios = Cambios(peticion);
    const std::optional<QList<Previo>> previos = cargar();
    if (!previos)
        return false;
    QList<Previo> registrados;
    bool todo = true;
    // What an earlier lock changed and this one does not goes back first.
    for (const Previo& p : *previos) {
        // An entry stays recorded when the request still names it, which keeps the value from
        // before the first lock, or when putting it back failed. For example, a record holding
        // lock_screen and logout, followed by a request with only noCerrarSesion, puts lock_screen
        // back and drops it, while logout keeps its original value and is locked again. contains
        // compares through operator==, which ignores valor.
        if (cambios.contains(p.cambio) || !devolver(p))
            registrados << p;
    }
    QList<Cambio> aplicar;
    for (const Cambio& c : cambios) {
        const bool yaRegistrado =
            std::any_of(registrados.cbegin(), registrados.cend(), [&c](const Previo& p) { return p.cambio == c; });
        if (!yaRegistrado) {
            Previo p;
            // A setting whose store did not answer is neither recorded nor written.
            if (!leerActual(c, p))
                continue;  // not installed: nothing to change
            registrados << p;
        }
        aplicar << c;
    }
    // The record is saved before any write, so a failed save leaves every setting untouched.
    if (!guardar(registrados))
        return false;
    for (const Cambio& c : std::as_const(aplicar))
        todo = escribir(c, c.valor) && todo;
    return todo;
}

bool TAjustesEscritorio::Restaurar() {
    // Clearing ultima_ makes a later Reaplicar do nothing until the next Aplicar.
    ultima_.reset();
    const std::optional<QList<Previo>> previos = cargar();
    if (!previos)
        return false;
    QList<Previo> quedan;
    for (const Previo& p : *previos)
        if (!devolver(p))
            quedan << p;
    // The result is true only when nothing is left and the record was removed. A partial failure
    // rewrites the record with only the entries that remain.
    return guardar(quedan) && quedan.isEmpty();
}

}  // namespace qv
