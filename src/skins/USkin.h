#pragma once
// One skin: its package path, its description (always Temp/skin.ini), and
// the steps that unpack, build and pack it. Applying it to frames is in the
// window library (AplicarSkin.h).
#include "skins/ESkin.h"
#include "skins/EntornoSkin.h"
#include "skins/URecursos.h"
#include "skins/USkinIni.h"

#include <QImage>
#include <memory>

namespace qv {

class TSkinBase {
public:
    TSkinBase(TEntornoSkin& entorno, QString ruta);
    virtual ~TSkinBase();
    TSkinBase(const TSkinBase&) = delete;
    TSkinBase& operator=(const TSkinBase&) = delete;

    // Prepares the skin for use: finds or builds a package, unpacks it into
    // Temp and reads Temp/skin.ini. Raises ESkin on every failure.
    void Cargar();
    // Packs the current description (and its pictures) at the package path.
    void Guardar();
    void GuardarComo(const QString& ruta);

    // tipo 0 loading picture, 1 lock screen, 2 menu; empty when missing.
    QImage ObtenerFondo(int tipo) const { return descripcion_.CopiarFondo(tipo); }
    QString Titulo() const { return descripcion_.titulo(); }
    void fijarTitulo(const QString& t) { descripcion_.fijarTitulo(t); }
    void AsignarImagen(const QString& nombre, const QString& ruta) { descripcion_.AsignarImagen(nombre, ruta); }
    void ReemplazarImagen(const QString& nombre, const QString& ruta) { descripcion_.ReemplazarImagen(nombre, ruta); }

    const TSkinObjeto* EdtIntroducirPassword() const { return descripcion_.Objeto(objetos::kPassword); }
    const TSkinObjeto* EdtIntroducirUsuario() const { return descripcion_.Objeto(objetos::kUsuario); }
    const TSkinObjeto* ImgFondoCarga() const { return descripcion_.Objeto(objetos::kFondoCarga); }
    // The loading picture for the splash window; empty when the skin has none.
    QImage ImagenCarga() const;

    const QString& ruta() const { return ruta_; }
    void fijarRuta(const QString& ruta) { ruta_ = ruta; }

    TSkinIni& descripcion() { return descripcion_; }
    const TSkinIni& descripcion() const { return descripcion_; }
    TEntornoSkin& entorno() const { return entorno_; }

    // Names (without folder) of the files matching a mask such as
    // "/x/Skins/*.res", hidden and read-only ones included, in name order.
    static QStringList ListarSkins(const QString& mascara);

    // Raised for each object the description reads or writes; the startup
    // appends " [" + name + "]" to the wait window with it.
    std::function<void(const TSkinObjeto& objeto, const QString& nombre)> alObjeto;

    virtual void Empaquetar(const QStringList& archivos) = 0;
    virtual void CrearSkinDefault() = 0;
    virtual void Desempaquetar() = 0;
    virtual void ExtraerInterna() = 0;

protected:
    QString rutaIni() const;

private:
    TEntornoSkin& entorno_;
    QString ruta_;
    TSkinIni descripcion_;
};

// A skin whose package is a .res file.
class TSkinRecursos : public TSkinBase {
public:
    TSkinRecursos(TEntornoSkin& entorno, QString ruta);

    void Empaquetar(const QStringList& archivos) override;
    // Builds "SkinDefault.res" in the package path's folder from Temp/skin.ini.
    void CrearSkinDefault() override;
    void Desempaquetar() override;
    void ExtraerInterna() override;

    TRecursos& recursos() { return recursos_; }

private:
    TRecursos recursos_;
};

// The package path for the configuration's `SkinRuta` (a file name inside
// Skins): empty when `SkinRuta` is empty or names an old ".skn" skin.
QString RutaSkinConfigurada(const QString& carpetaSkins, const QString& skinRuta);

// The current skin of the client, with `alLeer` receiving each object's name
// as the description is read (the wait window's " [name]" details). `skinRuta`
// is the configuration's SkinRuta (a bare file name inside Skins, turned into
// its path by RutaSkinConfigurada) or already a full path. The caller runs
// Cargar and frees it.
std::unique_ptr<TSkinRecursos> CrearSkin(TEntornoSkin& entorno, const QString& skinRuta,
                                         std::function<void(const QString& nombre)> alLeer = {});

}  // namespace qv
