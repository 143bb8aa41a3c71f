#pragma once
// The process-wide application base: program folders, the settings key of
// the registry with its counters and the registry copy of the terminal
// password, the date formats, the screen geometry and the title.
#include "platform/Plataforma.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

namespace qv {

class TAppVersion;

class TAplicacionBase {
public:
    // rutaPrograma: the executable's full path; its folder is the program folder.
    TAplicacionBase(Plataforma& plataforma, QString rutaPrograma);
    ~TAplicacionBase();

    Plataforma& plataforma() const { return plataforma_; }

    // Settings key under the current user's root.
    static QString claveAjustes();  // "\Software\Tesela\QVCyber\1.0\Cliente\"

    const QString& titulo() const { return titulo_; }
    // Returns true when the title changed (the caller re-labels the taskbar).
    bool SetTitulo(const QString& texto);
    std::function<void(const QString&)> alCambiarTitulo;

    QString GetRutaPrograma() const { return rutaPrograma_; }
    // Program folder, with a trailing separator.
    QString CarpetaPrograma() const;
    // Each returns the folder and creates it when missing; raises
    // "El directorio \"%s\" no existe." when it can neither find nor create it.
    QString CarpetaTemp() const;
    QString CarpetaActualizaciones() const;
    QString CarpetaBin() const;
    QString CarpetaCopiaIconos() const;
    QString CarpetaDescargas() const;  // at the root of the program's drive
    // The downloads folder a new configuration proposes (not created): on
    // Windows CarpetaDescargas; on Linux the account's own (its XDG download
    // folder, ~/Descargas when it has none), as a desktop user cannot
    // create a folder at the root of the disk.
    QString CarpetaDescargasPropuesta() const;
    QString CarpetaImagenes() const;
    QString CarpetaSkins() const;

    // Pumps pending events once, then sleeps for the given time.
    void Esperar(int milisegundos = 0);

    quint32 IncrementarEjecuciones();
    quint32 IncrementarInicios();
    void ResetInicios();
    QString LeerPassword();
    void GuardarPassword(const QString& texto);

    // Screen geometry read at creation (tests may set it).
    int anchoPantalla() const { return pantallaCompleta_.width(); }
    int altoPantalla() const { return pantallaCompleta_.height(); }
    QRect pantallaCompleta() const { return pantallaCompleta_; }
    QRect areaTrabajo() const { return areaTrabajo_; }
    void fijarGeometria(QRect pantalla, QRect trabajo);
    QPoint CentrarVentana(QSize tamano) const;
    QRect AjustarBloqueo() const;
    QRect AjustarSeleccion() const;

    // Minimise hook: called with handled preset to true; the minimise
    // happens only when the hook clears it.
    std::function<void(bool& manejado)> alMinimizar;
    // True when a minimise may go ahead.
    bool PermitirMinimizar();

    TAppVersion& version() const { return *version_; }

private:
    QString carpeta(const QString& nombre) const;

    Plataforma& plataforma_;
    QString rutaPrograma_;
    QString titulo_;
    QRect pantallaCompleta_;
    QRect areaTrabajo_;
    std::unique_ptr<TAppVersion> version_;
};

}  // namespace qv
