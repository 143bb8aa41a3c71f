/*
 * Ties a skin package file to its unpacked working copy in the environment's temp folder. Cargar
 * resolves ruta_, unpacks the .res into temp through Desempaquetar, then reads skin.ini there
 * through descripcion_. Guardar goes the other way: it writes the pictures and ini to temp and
 * packs them into ruta_. TSkinRecursos supplies the packing steps using TRecursos, and CrearSkin
 * turns a configured name into a path and wires up the per-object callback.
 */
#include "skins/USkin.h"

#include "base/Utilidades.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// The folder part of a path, as Windows takes it: everything before the last
// separator (for the bare Skins folder path, the program folder).
QString carpetaDe(const QString& ruta) {
    // Only '/' counts as a separator: "C:/Skins" gives "C:", and a bare "name" gives an empty
    // folder.
    const auto corte = ruta.lastIndexOf(u'/');
    return corte < 0 ? QString() : ruta.left(corte);
}

}  // namespace

TSkinBase::TSkinBase(TEntornoSkin& entorno, QString ruta) : entorno_(entorno), ruta_(std::move(ruta)) {
    descripcion_.SetNombreFichero(rutaIni());
    // The member is read when the callback runs, so alObjeto may be set after construction, as
    // CrearSkin does.
    descripcion_.alObjeto = [this](const TSkinObjeto& o, const QString& n) {
        if (alObjeto)
            alObjeto(o, n);
    };
    descripcion_.avisar = [this](const QString& t) { entorno_.Avisar(t); };
}

TSkinBase::~TSkinBase() = default;

QString TSkinBase::rutaIni() const { return UnirRuta(entorno_.CarpetaTemp(), u"skin.ini"_s); }

void TSkinBase::Cargar() {
    // When ruta_ is not a file, the first .res in its folder by name is used. If there is none,
    // the built-in skin is extracted to temp, read, and saved there as SkinDefault.res. An empty
    // ruta_ first becomes the Skins folder, so the search runs in that folder's parent.
    if (!QFileInfo(ruta_).isFile()) {
        if (ruta_.isEmpty())
            ruta_ = entorno_.CarpetaSkins();
        const QString carpeta = carpetaDe(ruta_);
        const QStringList halladas = ListarSkins(UnirRuta(carpeta, u"*.res"_s));
        if (!halladas.isEmpty()) {
            ruta_ = UnirRuta(carpeta, halladas.first());
        } else {
            ExtraerInterna();
            descripcion_.Cargar();
            ruta_ = UnirRuta(carpeta, u"SkinDefault.res"_s);
            Guardar();
        }
    }
    // A path that exists but is not a .res file is refused before anything is unpacked.
    if (QFileInfo(ruta_).isFile()) {
        if (QFileInfo(ruta_).suffix().compare(u"res"_s, Qt::CaseInsensitive) != 0)
            throw ESkin(formato(u"\"%s\" no es del tipo skin."_s, {ruta_}));
        Desempaquetar();
    }
    // Reads skin.ini from temp, whether it was just unpacked or extracted from the built-in skin.
    descripcion_.Cargar();
}

void TSkinBase::Guardar() {
    const QString temp = entorno_.CarpetaTemp();
    QStringList archivos;
    descripcion_.GuardarImagenes(temp, archivos);
    descripcion_.GuardarComo(rutaIni());
    // The ini path is added after the pictures, so the package holds skin.ini last.
    archivos.append(rutaIni());
    Empaquetar(archivos);
}

void TSkinBase::GuardarComo(const QString& ruta) {
    ruta_ = ruta;
    Guardar();
}

QImage TSkinBase::ImagenCarga() const {
    const TSkinObjeto* o = ImgFondoCarga();
    return o ? o->imagen.imagen() : QImage();
}

QStringList TSkinBase::ListarSkins(const QString& mascara) {
    const QString carpeta = carpetaDe(mascara);
    QDir d(carpeta.isEmpty() ? u"."_s : carpeta);
    d.setNameFilters({mascara.mid(carpeta.isEmpty() ? 0 : carpeta.size() + 1)});
    d.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    d.setSorting(QDir::Name);
    return d.entryList();
}

TSkinRecursos::TSkinRecursos(TEntornoSkin& entorno, QString ruta) : TSkinBase(entorno, std::move(ruta)) {}

void TSkinRecursos::Empaquetar(const QStringList& archivos) { recursos_.CrearRes(ruta(), archivos); }

void TSkinRecursos::CrearSkinDefault() {
    // A second skin object on SkinDefault.res in the same folder reads the ini currently in temp
    // and packs it there.
    TSkinRecursos otra(entorno(), UnirRuta(carpetaDe(ruta()), u"SkinDefault.res"_s));
    otra.descripcion().Cargar();
    otra.Guardar();
}

void TSkinRecursos::Desempaquetar() {
    recursos_.CargarRes(ruta());
    recursos_.Extraer(entorno().CarpetaTemp());
}

void TSkinRecursos::ExtraerInterna() {
    recursos_.CargarExe(entorno().RutaPrograma());
    const QString temp = entorno().CarpetaTemp();
    for (const QString& n : TRecursos::NombresSkinDefault())
        recursos_.Extraer(temp, n);
}

QString RutaSkinConfigurada(const QString& carpetaSkins, const QString& skinRuta) {
    // A blank name or a .skn name gives an empty path, which Cargar replaces with the Skins folder
    // and its fallback.
    if (skinRuta.trimmed().isEmpty() || skinRuta.endsWith(u".skn"_s, Qt::CaseInsensitive))
        return QString();
    return UnirRuta(carpetaSkins, skinRuta);
}

std::unique_ptr<TSkinRecursos> CrearSkin(TEntornoSkin& entorno, const QString& skinRuta,
                                         std::function<void(const QString&)> alLeer) {
    // Only a bare name is joined to the Skins folder; a path with either separator is used as
    // given.
    const bool nombreSuelto = !skinRuta.contains(u'/') && !skinRuta.contains(u'\\');
    const QString ruta = nombreSuelto ? RutaSkinConfigurada(entorno.CarpetaSkins(), skinRuta) : skinRuta;
    auto skin = std::make_unique<TSkinRecursos>(entorno, ruta);
    if (alLeer)
        skin->alObjeto = [f = std::move(alLeer)](const TSkinObjeto&, const QString& n) { f(n); };
    return skin;
}

}  // namespace qv
