#pragma once
// The registry store of the Linux platform. Starting with the session is the
// current user's value "QuelvoCyber" under
// "\Software\Microsoft\Windows\Currentversion\Run\", as on Windows; an XDG
// autostart entry (qvterminales.desktop) is kept in step with it, written
// when the value is written and removed when it is deleted. Under the
// user's service manager the entry starts the client through it (the
// launcher the unit names in QV_AUTOINICIO), so that a login never starts a
// client beside the supervised one.
#include "platform/RegistroArchivo.h"

namespace qv {

class RegistroLinux : public RegistroArchivo {
public:
    // carpetaAutoinicio: the XDG autostart folder (~/.config/autostart), or
    // empty to keep no entry;
    // lanzador: when not empty, the entry's Exec instead of the Run value.
    RegistroLinux(QString carpetaUsuario, QString carpetaMaquina, QString carpetaAutoinicio,
                  QString lanzador = QString());

    QString archivoAutoinicio() const;
    static QString claveRun();  // "\Software\Microsoft\Windows\Currentversion\Run\"
    static QString valorRun();  // "QuelvoCyber"
    // The command line of a Run value ("/opt/qv/qvterminales" or
    // "\"/path with spaces/prog\" args") as the Exec line of a desktop entry.
    static QString lineaExec(const QString& orden);

protected:
    void alEscribir(RaizRegistro raiz) override;

private:
    QString carpetaAutoinicio_;
    QString lanzador_;
    std::optional<QString> sincronizado_;
    bool conocido_ = false;
};

}  // namespace qv
