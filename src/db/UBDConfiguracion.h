#pragma once
// The terminal's configuration: the single row of table Configuracion.
#include "base/Excepciones.h"
#include "db/UBDAcceso.h"

#include <QString>

namespace qv {

class TAplicacionBase;

// Validation failures, one class per rule; raised with an empty message, the
// dialogs supply the text and the control to focus.
class EConfig : public EError {
public:
    EConfig() : EError(QString()) {}
};
class EConfigMonederoTiempo : public EConfig {};
class EConfigAvisoSonoroFichero : public EConfig {};
class EConfigAvisoSonoroNoExiste : public EConfig {};
class EConfigAvisoSonoroTiempo : public EConfig {};
class EConfigAvisoVisualTiempo : public EConfig {};
class EConfigPasswordVacio : public EConfig {};
class EConfigPasswordPeque : public EConfig {};
class EConfigPublicidadTiempo : public EConfig {};
class EConfigPublicidadRuta : public EConfig {};
class EConfigPublicidadNoExiste : public EConfig {};
class EConfigDirDescargasNoExiste : public EConfig {};

class TBDConfiguracion : public TBDAcceso {
public:
    // The Flash file the screen saver shows when none is chosen, in "Bin".
    static QString FicheroFlash() { return QStringLiteral("swfqv.swf"); }

    // bd may be null: such an instance only runs Validar.
    TBDConfiguracion(TBaseDatos* bd, TAplicacionBase& app);
    TBDConfiguracion(TBaseDatos& bd, TAplicacionBase& app) : TBDConfiguracion(&bd, app) {}

    void Cargar() override;
    void AsignarCampos(TFila& fila) override;
    // True, or raises the EConfig of the first rule that fails. May fill in
    // the default Flash file.
    bool Validar();

    quint8 ID() const { return id_; }
    void SetID(quint8 v) { id_ = v; }
    qint32 Codigo() const { return codigo_; }
    void SetCodigo(qint32 v) { codigo_ = v; }
    const QString& Password() const { return password_; }
    // A new value is also written, enciphered, to the registry copy.
    void SetPassword(const QString& v);
    // Saves the row (Guardar) with this password, and writes the registry
    // copy only once the row holds it; a failed save keeps the old password.
    void GuardarConPassword(const QString& v);
    // A new value held here only: the registry copy is left as it is until
    // the caller has saved the record that holds the value, so the two never
    // disagree after a failed save.
    void fijarPasswordSinCopia(const QString& v) { password_ = v; }
    bool AutoArrancar() const { return autoArrancar_; }
    void SetAutoArrancar(bool v) { autoArrancar_ = v; }
    quint8 FormatoSeleccion() const { return formatoSeleccion_; }
    void SetFormatoSeleccion(quint8 v) { formatoSeleccion_ = v; }
    // Full path in memory; the table holds the file name only.
    const QString& SkinRuta() const { return skinRuta_; }
    // The name is joined to the "Skins" folder; an empty name or a ".skn"
    // file (the old skin format) gives no skin.
    void SetSkinRuta(const QString& nombre);
    bool SkinMostrarDescargas() const { return skinMostrarDescargas_; }
    void SetSkinMostrarDescargas(bool v) { skinMostrarDescargas_ = v; }
    bool SkinMostrarSonido() const { return skinMostrarSonido_; }
    void SetSkinMostrarSonido(bool v) { skinMostrarSonido_ = v; }
    qint32 PuertoComunicacion() const { return puertoComunicacion_; }
    void SetPuertoComunicacion(qint32 v) { puertoComunicacion_ = v; }
    const QString& AvisoSonoroFichero() const { return avisoSonoroFichero_; }
    void SetAvisoSonoroFichero(const QString& v) { avisoSonoroFichero_ = v; }
    bool AvisoSonoroMostrar() const { return avisoSonoroMostrar_; }
    void SetAvisoSonoroMostrar(bool v) { avisoSonoroMostrar_ = v; }
    qint16 AvisoSonoroTiempo() const { return avisoSonoroTiempo_; }
    void SetAvisoSonoroTiempo(qint16 v) { avisoSonoroTiempo_ = v; }
    bool AvisoVisualMostrar() const { return avisoVisualMostrar_; }
    void SetAvisoVisualMostrar(bool v) { avisoVisualMostrar_ = v; }
    qint16 AvisoVisualTiempo() const { return avisoVisualTiempo_; }
    void SetAvisoVisualTiempo(qint16 v) { avisoVisualTiempo_ = v; }
    quint8 PublicidadTipo() const { return publicidadTipo_; }
    void SetPublicidadTipo(quint8 v) { publicidadTipo_ = v; }
    qint16 PublicidadTiempo() const { return publicidadTiempo_; }
    void SetPublicidadTiempo(qint16 v) { publicidadTiempo_ = v; }
    const QString& PublicidadRuta() const { return publicidadRuta_; }
    void SetPublicidadRuta(const QString& v) { publicidadRuta_ = v; }
    const QString& WebInicio() const { return webInicio_; }
    void SetWebInicio(const QString& v) { webInicio_ = v; }
    const QString& DirectorioDescargas() const { return directorioDescargas_; }
    void SetDirectorioDescargas(const QString& v) { directorioDescargas_ = v; }
    bool EsNecesarioConfigurar() const { return esNecesarioConfigurar_; }
    void SetEsNecesarioConfigurar(bool v) { esNecesarioConfigurar_ = v; }
    bool BloqueoExes() const { return bloqueoExes_; }
    void SetBloqueoExes(bool v) { bloqueoExes_ = v; }
    bool CerrarExes() const { return cerrarExes_; }
    void SetCerrarExes(bool v) { cerrarExes_ = v; }
    bool MonederoUsar() const { return monederoUsar_; }
    void SetMonederoUsar(bool v) { monederoUsar_ = v; }
    quint8 MonederoPuertoCOM() const { return monederoPuertoCOM_; }
    void SetMonederoPuertoCOM(quint8 v) { monederoPuertoCOM_ = v; }
    bool MonederoBloquearRaton() const { return monederoBloquearRaton_; }
    void SetMonederoBloquearRaton(bool v) { monederoBloquearRaton_ = v; }
    quint8 MonederoAccion() const { return monederoAccion_; }
    void SetMonederoAccion(quint8 v) { monederoAccion_ = v; }
    qint16 MonederoTiempo() const { return monederoTiempo_; }
    void SetMonederoTiempo(qint16 v) { monederoTiempo_ = v; }
    quint8 Ordenacion() const { return ordenacion_; }
    void SetOrdenacion(quint8 v) { ordenacion_ = v; }

private:
    QString rutaFlashPorDefecto() const;

    TAplicacionBase& app_;
    quint8 id_ = 0;
    qint32 codigo_ = 0;
    QString password_;
    bool autoArrancar_ = false;
    quint8 formatoSeleccion_ = 0;
    QString skinRuta_;
    bool skinMostrarDescargas_ = false;
    bool skinMostrarSonido_ = false;
    qint32 puertoComunicacion_ = 0;
    QString avisoSonoroFichero_;
    bool avisoSonoroMostrar_ = false;
    qint16 avisoSonoroTiempo_ = 0;
    bool avisoVisualMostrar_ = false;
    qint16 avisoVisualTiempo_ = 0;
    quint8 publicidadTipo_ = 0;
    qint16 publicidadTiempo_ = 0;
    QString publicidadRuta_;
    QString webInicio_;
    QString directorioDescargas_;
    bool esNecesarioConfigurar_ = false;
    bool bloqueoExes_ = false;
    bool cerrarExes_ = false;
    bool monederoUsar_ = false;
    quint8 monederoPuertoCOM_ = 0;
    bool monederoBloquearRaton_ = false;
    quint8 monederoAccion_ = 0;
    qint16 monederoTiempo_ = 0;
    quint8 ordenacion_ = 0;
};

}  // namespace qv
