#pragma once
// The registry store of the Linux platform. Starting with the session is the
// current user's value "QuelvoCyber" under
// "\Software\Microsoft\Windows\Currentversion\Run\", as on Windows; an XDG
// autostart entry (qvterminales.desktop) is kept in step with it, written
// when the value is written and removed when it is deleted.
#include "platform/RegistroArchivo.h"

namespace qv {

class RegistroLinux : public RegistroArchivo {
public:
    // carpetaAutoinicio: the XDG autostart folder (~/.config/autostart).
    RegistroLinux(QString carpetaUsuario, QString carpetaMaquina, QString carpetaAutoinicio);

    QString archivoAutoinicio() const;
    static QString claveRun();   // "\Software\Microsoft\Windows\Currentversion\Run\"
    static QString valorRun();   // "QuelvoCyber"
    // The command line of a Run value ("/opt/qv/qvterminales" or
    // "\"/path with spaces/prog\" args") as the Exec line of a desktop entry.
    static QString lineaExec(const QString& orden);

protected:
    void alEscribir(RaizRegistro raiz) override;

private:
    QString carpetaAutoinicio_;
    std::optional<QString> sincronizado_;
    bool conocido_ = false;
};

}  // namespace qv
