#pragma once
// The browsers' start page and download folder, the Linux effect of the
// policy engine's browser values:
//   - Firefox, per user, without root: a marked block in the user.js of
//     every profile of the user (native, snap and flatpak installations).
//     Firefox applies user.js at each start; removing the block alone would
//     leave the values in prefs.js, so lifting also removes the lines of
//     these names from prefs.js, and the browser falls back to its defaults,
//     as Windows does when the policy key goes.
//   - Firefox and Chromium, per machine: their enterprise policy files. Only
//     root may write the browsers' policy folders, so the package links
//     /etc/firefox/policies/policies.json and
//     /etc/chromium/policies/managed/qvcyber.json to firefox.json and
//     chromium.json in a folder the client may write; when that folder is
//     missing or not writable nothing is written there. Chromium has no
//     per-user file that it would not rewrite or reject, so without the
//     package it keeps its own settings.
// An empty start page or download folder leaves that setting alone.
//
// The browser switches of the restriction record become entries of the
// same two policy files (the user.js block carries only the start page and
// the download folder: a per-user file the customer can rewrite locks
// nothing). Where a browser has no counterpart the switch does nothing
// there; the README lists both.
#include <QString>
#include <QStringList>

namespace qv {

struct TBloqueosNavegador {
    bool opciones = false;         // NoBrowserOptions: the settings pages
    bool codigoFuente = false;     // NoViewSource: page source and developer tools
    bool archivosLocales = false;  // NoFileUrl: file:// addresses
    bool contrasenyas = false;     // "FormSuggest Passwords": the password manager
    bool formularios = false;      // "Use FormSuggest": form autofill
    bool imprimir = false;         // Btn_Print: printing
};

class TPreferenciasNavegador {
public:
    // home: the user's home folder; carpetaPoliticas: the machine policy
    // files' folder (the package's, see CarpetaPoliticasPorDefecto).
    TPreferenciasNavegador(QString home, QString carpetaPoliticas);

    void Aplicar(const QString& webInicio, const QString& descargas, const TBloqueosNavegador& bloqueos = {});
    void Quitar();

    // The Firefox profile folders of the user, as the profiles.ini files list them.
    QStringList PerfilesFirefox() const;
    static QString CarpetaPoliticasPorDefecto();  // "/var/lib/QVCyber/politicas"
    static QString Inicio();                      // the first line of the user.js block
    static QString Fin();                         // its last line

private:
    void escribirPoliticas(const QString& webInicio, const QString& descargas, const TBloqueosNavegador& bloqueos,
                           bool quitar);

    QString home_;
    QString carpetaPoliticas_;
};

}  // namespace qv
