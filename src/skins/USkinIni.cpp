/*
 * Reads and writes skin.ini through an in-memory INI: Leer rebuilds the title and the object list
 * from every section but General, Escribir empties the INI and writes them back, and both call
 * alObjeto once per object. Each object's picture is kept as its raw file bytes in a TImagenSkin
 * and decoded only when first asked for. The editor's replacements go through
 * LeerImagenComprobada's size and format checks. GuardarImagenes then copies the four background
 * pictures beside the description under fixed names before packing.
 */
#include "skins/USkinIni.h"

#include "base/IniMemoria.h"
#include "base/Utilidades.h"
#include "platform/EscrituraAtomica.h"
#include "skins/ESkin.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

const QString kGeneral = u"General"_s;
const QString kTitulo = u"Título"_s;
const QString kVersionClave = u"Versión"_s;

// The sixteen keys of an object section, in the order they are written.
const QString kColorFondo = u"ColorFondo"_s;
const QString kFuenteColor = u"FuenteColor"_s;
const QString kFuenteName = u"FuenteName"_s;
const QString kFuenteSize = u"FuenteSize"_s;
const QString kFuenteBold = u"FuenteBold"_s;
const QString kFuenteItalic = u"FuenteItalic"_s;
const QString kFxColor = u"FuenteFxColor"_s;
const QString kFxName = u"FuenteFxName"_s;
const QString kFxSize = u"FuenteFxSize"_s;
const QString kFxBold = u"FuenteFxBold"_s;
const QString kFxItalic = u"FuenteFxItalic"_s;
const QString kImgRuta = u"ImgRuta"_s;
const QString kHeight = u"Height"_s;
const QString kLeft = u"Left"_s;
const QString kTop = u"Top"_s;
const QString kWidth = u"Width"_s;

// Missing keys fall back to -1 for colour and size, an empty face name and false for bold and
// italic, the same "not set" values TFuenteSkin starts with.
TFuenteSkin leerFuente(const TIniMemoria& ini, const QString& s, const QString& color, const QString& nombre,
                       const QString& tamano, const QString& negrita, const QString& cursiva) {
    TFuenteSkin f;
    f.color = ini.leerEntero(s, color, -1);
    f.nombre = ini.leerTexto(s, nombre, QString());
    f.tamano = ini.leerEntero(s, tamano, -1);
    f.negrita = ini.leerBooleano(s, negrita, false);
    f.cursiva = ini.leerBooleano(s, cursiva, false);
    return f;
}

}  // namespace

// Cuts after whichever separator comes last, '/' or '\\': "x/y\\z.jpg" gives "z.jpg". With no
// separator both searches give -1, so the whole string is returned. A path ending in a separator
// gives an empty name.
QString NombreDesnudo(const QString& ruta) {
    const auto corte = std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
    return ruta.mid(corte + 1);
}

// The cache is dropped first, so a later imagen() never shows the previous picture. canRead only
// inspects the header. When the check fails the bytes are cleared too, which leaves the picture
// empty rather than keeping the old one.
bool TImagenSkin::fijarDatos(QByteArray datos) {
    cache_ = QImage();
    QBuffer b(&datos);
    b.open(QIODevice::ReadOnly);
    if (datos.isEmpty() || !QImageReader(&b).canRead()) {
        datos_.clear();
        return false;
    }
    datos_ = std::move(datos);
    return true;
}

void TImagenSkin::Limpiar() {
    datos_.clear();
    cache_ = QImage();
}

// Decoded lazily on first use. If decoding fails the cache stays null, so each later call tries
// again.
QImage TImagenSkin::imagen() const {
    if (cache_.isNull() && !datos_.isEmpty())
        cache_ = QImage::fromData(datos_);
    return cache_;
}

TSkinIni::TSkinIni(QString ruta) : TFicheroIniBase(std::move(ruta)) {}

// The version is checked before anything is cleared, so a mismatch leaves the title and objects
// untouched. Every section other than General becomes an object, in the order ini.secciones()
// returns them.
void TSkinIni::Leer(const TIniMemoria& ini) {
    const QString version = ini.leerTexto(kGeneral, kVersionClave, QString());
    if (version != kVersion)
        throw ESkin(
            formato(u"La versión de la skin(%s) no corresponde con la del programa(%s)."_s, {version, kVersion}));
    titulo_ = ini.leerTexto(kGeneral, kTitulo, u"Sin nombre"_s);
    objetos_.clear();
    const QStringList secciones = ini.secciones();
    for (const QString& s : secciones) {
        if (s == kGeneral)
            continue;
        TSkinObjeto o;
        o.nombre = s;
        o.rutaIni = ruta();
        o.colorFondo = ini.leerEntero(s, kColorFondo, -1);
        o.fuente = leerFuente(ini, s, kFuenteColor, kFuenteName, kFuenteSize, kFuenteBold, kFuenteItalic);
        o.fuenteFx = leerFuente(ini, s, kFxColor, kFxName, kFxSize, kFxBold, kFxItalic);
        o.height = ini.leerEntero(s, kHeight, -1);
        o.left = ini.leerEntero(s, kLeft, -1);
        o.top = ini.leerEntero(s, kTop, -1);
        o.width = ini.leerEntero(s, kWidth, -1);
        CargarImagen(o, ini.leerTexto(s, kImgRuta, QString()));
        if (alObjeto)
            alObjeto(o, o.nombre);
        objetos_.push_back(std::move(o));
    }
}

void TSkinIni::Escribir(TIniMemoria& ini) {
    // Emptying first ensures sections of objects that were removed do not survive in the written
    // file.
    ini.vaciar();
    ini.escribirTexto(kGeneral, kTitulo, titulo_);
    ini.escribirTexto(kGeneral, kVersionClave, kVersion);
    for (const auto& o : std::as_const(objetos_)) {
        const QString& s = o.nombre;
        ini.escribirEntero(s, kColorFondo, o.colorFondo);
        ini.escribirEntero(s, kFuenteColor, o.fuente.color);
        ini.escribirTexto(s, kFuenteName, o.fuente.nombre);
        ini.escribirEntero(s, kFuenteSize, o.fuente.tamano);
        ini.escribirBooleano(s, kFuenteBold, o.fuente.negrita);
        ini.escribirBooleano(s, kFuenteItalic, o.fuente.cursiva);
        ini.escribirEntero(s, kFxColor, o.fuenteFx.color);
        ini.escribirTexto(s, kFxName, o.fuenteFx.nombre);
        ini.escribirEntero(s, kFxSize, o.fuenteFx.tamano);
        ini.escribirBooleano(s, kFxBold, o.fuenteFx.negrita);
        ini.escribirBooleano(s, kFxItalic, o.fuenteFx.cursiva);
        ini.escribirTexto(s, kImgRuta, o.imgRuta);
        ini.escribirEntero(s, kHeight, o.height);
        ini.escribirEntero(s, kLeft, o.left);
        ini.escribirEntero(s, kTop, o.top);
        ini.escribirEntero(s, kWidth, o.width);
        if (alObjeto)
            alObjeto(o, o.nombre);
    }
}

// imgRuta first records the path as written. It is overwritten only when the picture is found
// beside skin.ini. The old picture is cleared, so a missing or unreadable file leaves the object
// without a picture. Reading continues after a warning.
void TSkinIni::CargarImagen(TSkinObjeto& o, const QString& rutaImagen) {
    o.imgRuta = rutaImagen;
    o.imagen.Limpiar();
    if (rutaImagen.isEmpty())
        return;
    QString encontrada;
    if (QFileInfo(rutaImagen).isFile()) {
        encontrada = rutaImagen;
    } else {
        // Packages made elsewhere carry absolute paths of that machine; the
        // picture was unpacked beside skin.ini under the same file name.
        const QString carpeta = QFileInfo(o.rutaIni.isEmpty() ? NombreFichero() : o.rutaIni).absolutePath();
        const QString local = UnirRuta(carpeta, NombreDesnudo(rutaImagen));
        if (!NombreDesnudo(rutaImagen).isEmpty() && QFileInfo(local).isFile()) {
            encontrada = local;
            o.imgRuta = local;
        }
    }
    if (encontrada.isEmpty()) {
        if (avisar)
            avisar(formato(u"El archivo \"%s\" no existe."_s, {rutaImagen}));
        return;
    }
    QFile f(encontrada);
    if (!f.open(QIODevice::ReadOnly) || !o.imagen.fijarDatos(f.readAll())) {
        if (avisar)
            avisar(formato(u"El archivo \"%s\" no es una imagen válida."_s, {encontrada}));
    }
}

// Searches from the end, so with names "a", "b", "a" a search for "a" returns 2.
int TSkinIni::Buscar(const QString& nombre) const {
    for (auto i = objetos_.size(); i > 0; --i)
        if (objetos_[i - 1].nombre == nombre)
            return static_cast<int>(i - 1);
    return -1;
}

TSkinObjeto* TSkinIni::Objeto(const QString& nombre) {
    const int i = Buscar(nombre);
    return i < 0 ? nullptr : &objetos_[static_cast<size_t>(i)];
}

const TSkinObjeto* TSkinIni::Objeto(const QString& nombre) const {
    const int i = Buscar(nombre);
    return i < 0 ? nullptr : &objetos_[static_cast<size_t>(i)];
}

TSkinObjeto& TSkinIni::Anadir(const QString& nombre) {
    TSkinObjeto o;
    o.nombre = nombre;
    o.rutaIni = ruta();
    objetos_.push_back(std::move(o));
    return objetos_.back();
}

void TSkinIni::AsignarImagen(const QString& nombre, const QString& ruta) {
    if (TSkinObjeto* o = Objeto(nombre))
        CargarImagen(*o, ruta);
}

// The byte limit is checked on the file size before anything is read into memory. The message
// prints kImagenMaxBytes in whole megabytes, 8 for 8 * 1024 * 1024.
QByteArray TSkinIni::LeerImagenComprobada(const QString& ruta) {
    QFile f(ruta);
    if (!QFileInfo(ruta).isFile() || !f.open(QIODevice::ReadOnly))
        throw ESkin(formato(u"El archivo \"%s\" no existe."_s, {ruta}));
    const auto demasiado = [&ruta] {
        return ESkin(formato(u"La imagen \"%s\" es demasiado grande: el límite es de %s MB y %s x %s píxeles."_s,
                             {ruta, QString::number(kImagenMaxBytes / (1024 * 1024)), QString::number(kImagenMaxLado),
                              QString::number(kImagenMaxLado)}));
    };
    if (f.size() > kImagenMaxBytes)
        throw demasiado();
    QByteArray datos = f.readAll();
    const auto noEsImagen = [&ruta] { return ESkin(formato(u"El archivo \"%s\" no es una imagen válida."_s, {ruta})); };
    QBuffer b(&datos);
    b.open(QIODevice::ReadOnly);
    QImageReader lector(&b);
    if (datos.isEmpty() || !lector.canRead())
        throw noEsImagen();
    // The header's size is checked before anything is decoded.
    const QSize lado = lector.size();
    if (lado.width() > kImagenMaxLado || lado.height() > kImagenMaxLado)
        throw demasiado();
    // A header can report a valid size while the data behind it is corrupt, so a full decode is
    // still required.
    if (lector.read().isNull())
        throw noEsImagen();
    return datos;
}

void TSkinIni::ReemplazarImagen(const QString& nombre, const QString& ruta) {
    // This runs first, so an exception leaves the object as it was and appends nothing.
    // fijarDatos' result can be ignored because the bytes already passed the same check.
    QByteArray datos = LeerImagenComprobada(ruta);
    // A skin that lacks the object gets it, or the picture chosen on screen
    // would silently stay out of the package.
    TSkinObjeto* o = Objeto(nombre);
    TSkinObjeto& destino = o ? *o : Anadir(nombre);
    destino.imagen.fijarDatos(std::move(datos));
    destino.imgRuta = ruta;
}

QString TSkinIni::ArchivoImagen(const QString& nombre) {
    if (nombre == objetos::kCuadroImg)
        return u"cuadro.jpg"_s;
    if (nombre == objetos::kFondoSeleccion)
        return u"fondosel.jpg"_s;
    if (nombre == objetos::kFondoBloqueo)
        return u"fondoblo.jpg"_s;
    if (nombre == objetos::kFondoCarga)
        return u"fondocar.jpg"_s;
    return QString();
}

void TSkinIni::GuardarImagenes(const QString& carpeta, QStringList& lista) {
    // The first loop only validates, so ESkin is raised before any file is written. ImgSplash is
    // exempt and then skipped by the second loop, because ArchivoImagen gives it no name.
    lista.clear();
    for (const auto& o : std::as_const(objetos_))
        if (!o.imgRuta.isEmpty() && o.nombre != objetos::kSplash && ArchivoImagen(o.nombre).isEmpty())
            throw ESkin(u"Error al guardar las imágenes del skin."_s);
    for (auto& o : objetos_) {
        const QString archivo = ArchivoImagen(o.nombre);
        // An object whose picture could not be read has nothing to pack.
        if (o.imgRuta.isEmpty() || archivo.isEmpty() || o.imagen.vacia())
            continue;
        const QString destino = UnirRuta(carpeta, archivo);
        if (!escribirAtomico(destino, o.imagen.datos()))
            throw ESkin(formato(u"No se puede escribir el archivo \"%s\"."_s, {destino}));
        lista.append(destino);
        // Setting imgRuta to the bare name makes the description written afterwards point at the
        // copy beside skin.ini.
        o.imgRuta = archivo;
    }
}

// tipo indexes the name table: 0 is imgFondoCarga, 1 is imgFondoBloqueo, 2 is imgFondoSeleccion.
QImage TSkinIni::CopiarFondo(int tipo) const {
    static const QString* const nombres[] = {&objetos::kFondoCarga, &objetos::kFondoBloqueo, &objetos::kFondoSeleccion};
    if (tipo < 0 || tipo > 2)
        return QImage();
    const TSkinObjeto* o = Objeto(*nombres[tipo]);
    return o ? o->imagen.imagen() : QImage();
}

}  // namespace qv
