#pragma once
// The desktops' own switches while the lock applies: no log out, no screen
// lock, no user switching, no suspend buttons, hidden files not shown,
// removable media neither mounted nor opened by themselves. Each desktop
// keeps them per user: GNOME, MATE and Cinnamon in dconf, XFCE in xfconf
// (through the platform's Ajustes), KDE and GTK 2 in ini-style files of the
// user's configuration folder.
//
// What a setting held before the lock is written to a record in the
// program folder before the setting is changed; the unlock puts each one
// back (a value the user never set is taken away again, so the desktop's
// default applies) and forgets the record only once everything is back. A
// client that crashed leaves the record: the next lock keeps the values it
// holds, never the locked ones it would read now, so the next unlock
// still gives the owner's settings back.
#include "platform/Ajustes.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

class TAjustesEscritorio {
public:
    // What the lock asks of the desktops.
    struct Peticion {
        bool noApagar = false;            // NoClose
        bool noCerrarSesion = false;      // NoLogoff
        bool noBloquearPantalla = false;  // DisableLockWorkstation
        bool sinArchivosOcultos = false;  // hidden files not shown
        bool sinMediosAutomaticos = false;  // no automount, no autorun
    };

    // One setting the lock changes: in the platform's store, or a key of an
    // ini-style file (archivo, grupo, clave).
    struct Cambio {
        bool enArchivo = false;
        Ajuste ajuste;  // enArchivo: esquema is the file, clave the group, ruta the key
        QString valor;
        bool operator==(const Cambio& o) const {
            return enArchivo == o.enArchivo && ajuste.almacen == o.ajuste.almacen && ajuste.esquema == o.ajuste.esquema &&
                   ajuste.clave == o.ajuste.clave && ajuste.ruta == o.ajuste.ruta;
        }
    };

    // configuracion: the user's configuration folder (XDG_CONFIG_HOME);
    // registro: the record of the values from before.
    TAjustesEscritorio(Ajustes& ajustes, QString configuracion, QString registro);

    // Sets what the request names. Values the record already holds stay
    // recorded; settings recorded that the request no longer names are put
    // back. Nothing is changed that could not be recorded first. Returns
    // whether every setting took (a desktop that is not installed counts
    // as done).
    bool Aplicar(const Peticion& peticion);
    // Puts back everything recorded; false when something could not be (it
    // stays recorded for the next time).
    bool Restaurar();
    // The last request again, while one applies: a customer who showed the
    // hidden files leaves them hidden for the next one.
    bool Reaplicar();

    // The changes a request makes, in the order they are made.
    QList<Cambio> Cambios(const Peticion& peticion) const;
    const QString& ArchivoRegistro() const { return registro_; }

private:
    struct Previo {
        Cambio cambio;
        bool propio = false;
        QString valor;
    };
    // None when the record is there but cannot be read.
    std::optional<QList<Previo>> cargar() const;
    bool guardar(const QList<Previo>& previos) const;
    // Reads what the setting holds now; false when its store did not answer.
    bool leerActual(const Cambio& c, Previo& previo);
    bool escribir(const Cambio& c, const QString& valor);
    bool devolver(const Previo& p);

    Ajustes& ajustes_;
    std::optional<Peticion> ultima_;
    QString configuracion_;
    QString registro_;
};

}  // namespace qv
