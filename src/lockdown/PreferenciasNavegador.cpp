/*
 * Carries a start page, a download folder and a set of browser switches to Firefox and Chromium in
 * two ways. The first is a marked block at the end of each Firefox profile's user.js; the second
 * is the machine policy files firefox.json and chromium.json. Aplicar swaps in a fresh block and
 * rewrites both policy files. Quitar removes the block, strips the same preferences from prefs.js
 * and rewrites the policy files with no entries. PerfilesFirefox supplies the profiles both walk,
 * and escribirPoliticas is the only writer of the policy files.
 */
#include "lockdown/PreferenciasNavegador.h"

#include "platform/EscrituraAtomica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// The five preferences the user.js block can set; Quitar deletes the lines of exactly these names
// from prefs.js.
const QStringList kPreferencias = {u"browser.startup.homepage"_s, u"browser.startup.page"_s, u"browser.download.dir"_s,
                                   u"browser.download.folderList"_s, u"browser.download.useDownloadDir"_s};

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString cadenaJs(const QString& texto) {
    QString r = texto;
    // Backslashes are doubled first, so the ones added for quotes and line ends are not doubled
    // again: a"b\c becomes "a\"b\\c".
    r.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s).replace(u'\n', u"\\n"_s).replace(u'\r', u"\\r"_s);
    return u'"' + r + u'"';
}

// The text without the block between the markers (both lines included).
QString sinBloque(const QString& texto, bool* habia = nullptr) {
    QStringList fuera;
    bool dentro = false;
    bool visto = false;
    // Lines are compared whole and untrimmed. Every Inicio-to-Fin block is dropped, and when no
    // Fin follows, all lines after Inicio go with it. habia is set whenever an Inicio line was
    // seen, even one opening an empty block.
    for (const QString& l : texto.split(u'\n')) {
        if (l == TPreferenciasNavegador::Inicio()) {
            dentro = visto = true;
            continue;
        }
        if (dentro) {
            dentro = l != TPreferenciasNavegador::Fin();
            continue;
        }
        fuera << l;
    }
    if (habia)
        *habia = visto;
    return fuera.join(u'\n');
}

bool dePreferencia(const QString& linea) {
    const QString l = linea.trimmed();
    for (const QString& p : kPreferencias)
        if (l.startsWith(u"user_pref(\""_s + p + u"\","_s))
            return true;
    return false;
}

// The policy names are the browsers' own (Mozilla's policy templates,
// Chromium's policy list). Firefox's address filter takes match patterns,
// which have no view-source: form; Chromium's blocklist takes both.
void bloquear(const TBloqueosNavegador& b, QJsonObject& firefox, QJsonObject& chromium) {
    // Each filter is added only when something was blocked, so neither policy file gets an empty
    // list.
    QJsonArray bloqueadasFirefox;
    QJsonArray bloqueadasChromium;
    if (b.opciones) {
        for (const char16_t* p :
             {u"BlockAboutConfig", u"BlockAboutAddons", u"BlockAboutProfiles", u"BlockAboutSupport"})
            firefox.insert(QString::fromUtf16(p), true);
        bloqueadasChromium << u"chrome://settings"_s << u"chrome://flags"_s << u"chrome://extensions"_s;
    }
    if (b.codigoFuente) {
        firefox.insert(u"DisableDeveloperTools"_s, true);
        // 2: DeveloperToolsDisallowed, which also takes away the page-source
        // entries; the blocklist closes the address itself.
        chromium.insert(u"DeveloperToolsAvailability"_s, 2);
        bloqueadasChromium << u"view-source:*"_s;
    }
    if (b.archivosLocales) {
        bloqueadasFirefox << u"file:///*"_s;
        bloqueadasChromium << u"file://*"_s;
    }
    if (b.contrasenyas) {
        firefox.insert(u"PasswordManagerEnabled"_s, false);
        firefox.insert(u"OfferToSaveLogins"_s, false);
        chromium.insert(u"PasswordManagerEnabled"_s, false);
    }
    if (b.formularios) {
        firefox.insert(u"DisableFormHistory"_s, true);
        chromium.insert(u"AutofillAddressEnabled"_s, false);
        chromium.insert(u"AutofillCreditCardEnabled"_s, false);
    }
    if (b.imprimir) {
        firefox.insert(u"PrintingEnabled"_s, false);
        chromium.insert(u"PrintingEnabled"_s, false);
    }
    if (!bloqueadasFirefox.isEmpty())
        firefox.insert(u"WebsiteFilter"_s, QJsonObject{{u"Block"_s, bloqueadasFirefox}});
    if (!bloqueadasChromium.isEmpty())
        chromium.insert(u"URLBlocklist"_s, bloqueadasChromium);
}

}  // namespace

TPreferenciasNavegador::TPreferenciasNavegador(QString home, QString carpetaPoliticas)
    : home_(std::move(home)), carpetaPoliticas_(std::move(carpetaPoliticas)) {}

QString TPreferenciasNavegador::CarpetaPoliticasPorDefecto() { return u"/var/lib/QVCyber/politicas"_s; }
QString TPreferenciasNavegador::Inicio() { return u"// QVCyber: inicio"_s; }
QString TPreferenciasNavegador::Fin() { return u"// QVCyber: fin"_s; }

QStringList TPreferenciasNavegador::PerfilesFirefox() const {
    QStringList r;
    // profiles.ini is looked for in each of the three places a Firefox installation keeps
    // profiles, and every one found is read.
    for (const QString& base : {u".mozilla/firefox"_s, u"snap/firefox/common/.mozilla/firefox"_s,
                                u".var/app/org.mozilla.firefox/.mozilla/firefox"_s}) {
        const QString carpeta = QDir(home_).filePath(base);
        const QString ini = QDir(carpeta).filePath(u"profiles.ini"_s);
        if (!QFileInfo::exists(ini))
            continue;
        QSettings s(ini, QSettings::IniFormat);
        for (const QString& g : s.childGroups()) {
            // Only groups whose names start with Profile name profiles; all other groups are
            // passed over.
            if (!g.startsWith(u"Profile"_s))
                continue;
            const QString ruta = s.value(g + u"/Path"_s).toString();
            if (ruta.isEmpty())
                continue;
            // A missing IsRelative counts as relative, so Path is joined to the folder holding
            // profiles.ini.
            const bool relativa = s.value(g + u"/IsRelative"_s, 1).toInt() != 0;
            const QString perfil = relativa ? QDir(carpeta).filePath(ruta) : ruta;
            // A profile listed twice is kept once, and one whose folder is gone is not kept.
            if (QFileInfo(perfil).isDir() && !r.contains(perfil))
                r << perfil;
        }
    }
    return r;
}

void TPreferenciasNavegador::Aplicar(const QString& webInicio, const QString& descargas,
                                     const TBloqueosNavegador& bloqueos) {
    // The block is written even when both values are empty, as just its two marker lines.
    QStringList bloque{Inicio()};
    if (!webInicio.isEmpty())
        bloque << u"user_pref(\"browser.startup.homepage\", %1);"_s.arg(cadenaJs(webInicio))
               << u"user_pref(\"browser.startup.page\", 1);"_s;
    if (!descargas.isEmpty())
        bloque << u"user_pref(\"browser.download.dir\", %1);"_s.arg(cadenaJs(descargas))
               << u"user_pref(\"browser.download.folderList\", 2);"_s
               << u"user_pref(\"browser.download.useDownloadDir\", true);"_s;
    bloque << Fin();
    for (const QString& perfil : PerfilesFirefox()) {
        const QString userJs = QDir(perfil).filePath(u"user.js"_s);
        // Taking out the old block first keeps repeated calls from stacking blocks. The new block
        // always goes at the end, after a newline is added to text that lacks one.
        QString texto = sinBloque(QString::fromUtf8(leer(userJs)));
        if (!texto.isEmpty() && !texto.endsWith(u'\n'))
            texto += u'\n';
        escribirAtomico(userJs, (texto + bloque.join(u'\n') + u'\n').toUtf8());
    }
    // The policy files are rewritten on every call, from the values given and the switches in
    // bloqueos.
    escribirPoliticas(webInicio, descargas, bloqueos, false);
}

void TPreferenciasNavegador::Quitar() {
    for (const QString& perfil : PerfilesFirefox()) {
        const QString userJs = QDir(perfil).filePath(u"user.js"_s);
        bool habia = false;
        const QString texto = sinBloque(QString::fromUtf8(leer(userJs)), &habia);
        // A profile with no block is left untouched, prefs.js included.
        if (!habia)
            continue;
        // A user.js that held nothing but the block is deleted rather than left blank.
        if (texto.trimmed().isEmpty())
            QFile::remove(userJs);
        else
            escribirAtomico(userJs, texto.toUtf8());
        const QString prefsJs = QDir(perfil).filePath(u"prefs.js"_s);
        const QByteArray prefs = leer(prefsJs);
        if (prefs.isEmpty())
            continue;
        QStringList quedan;
        bool cambio = false;
        // Splitting and joining keep a final newline, because the empty piece after it comes back.
        // Only lines of the five names are dropped, so every other preference stays.
        for (const QString& l : QString::fromUtf8(prefs).split(u'\n')) {
            if (dePreferencia(l))
                cambio = true;
            else
                quedan << l;
        }
        if (cambio)
            escribirAtomico(prefsJs, quedan.join(u'\n').toUtf8());
    }
    // With quitar set nothing is added, so firefox.json becomes {"policies": {}} and chromium.json
    // an empty object; neither file is removed.
    escribirPoliticas({}, {}, {}, true);
}

void TPreferenciasNavegador::escribirPoliticas(const QString& webInicio, const QString& descargas,
                                               const TBloqueosNavegador& bloqueos, bool quitar) {
    const QFileInfo carpeta(carpetaPoliticas_);
    // Without a writable policy folder both files are left as they are; user.js has already been
    // handled by the time this runs.
    if (carpetaPoliticas_.isEmpty() || !carpeta.isDir() || !carpeta.isWritable())
        return;
    QJsonObject firefox;
    QJsonObject chromium;
    if (!quitar && !webInicio.isEmpty()) {
        firefox.insert(u"Homepage"_s,
                       QJsonObject{{u"URL"_s, webInicio}, {u"StartPage"_s, u"homepage"_s}, {u"Locked"_s, true}});
        chromium.insert(u"HomepageLocation"_s, webInicio);
        chromium.insert(u"HomepageIsNewTabPage"_s, false);
        chromium.insert(u"RestoreOnStartup"_s, 4);
        chromium.insert(u"RestoreOnStartupURLs"_s, QJsonArray{webInicio});
    }
    if (!quitar && !descargas.isEmpty()) {
        firefox.insert(u"DownloadDirectory"_s, descargas);
        firefox.insert(u"PromptForDownloadLocation"_s, false);
        chromium.insert(u"DownloadDirectory"_s, descargas);
        chromium.insert(u"PromptForDownloadLocation"_s, false);
    }
    if (!quitar)
        bloquear(bloqueos, firefox, chromium);
    // The browsers read them as the customer, who is not in the client's
    // group: readable by all, as a policy holds nothing secret.
    const QDir d(carpetaPoliticas_);
    const auto legible = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::WriteGroup | QFileDevice::ReadOther;
    // Firefox's entries go under a top-level "policies" key, while Chromium's file is the object
    // itself. The mode is set only on a file that was actually written.
    for (const auto& [nombre, texto] :
         {std::pair{u"firefox.json"_s, QJsonDocument(QJsonObject{{u"policies"_s, firefox}}).toJson()},
          std::pair{u"chromium.json"_s, QJsonDocument(chromium).toJson()}}) {
        if (escribirAtomico(d.filePath(nombre), texto))
            QFile::setPermissions(d.filePath(nombre), legible);
    }
}

}  // namespace qv
