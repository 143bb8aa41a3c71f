#include "skins/URecursos.h"

#include "base/Utilidades.h"
#include "platform/EscrituraAtomica.h"
#include "skins/ESkin.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// The default skin is compiled into the core library as Qt resources.
static void iniciarRecursosSkin() { Q_INIT_RESOURCE(skindefecto); }

namespace qv {

namespace {

const QString kCarpetaInterna = u":/qv/skindefecto"_s;

QByteArray leerArchivo(const QString& ruta) {
    QFile f(ruta);
    if (!QFileInfo(ruta).isFile() || !f.open(QIODevice::ReadOnly))
        throw ESkin(formato(u"El archivo \"%s\" no existe."_s, {ruta}));
    if (f.size() > TResModule::kTamanoMaximo)
        throw ESkin(formato(u"El archivo \"%s\" es demasiado grande."_s, {ruta}));
    return f.readAll();
}

// A package replaces its old self in one step and reaches the disk; a write
// that fails leaves the old package whole and no temporary file behind.
void escribirArchivo(const QString& ruta, const QByteArray& datos) {
    if (!escribirAtomico(ruta, datos))
        throw ESkin(formato(u"No se puede escribir el archivo \"%s\"."_s, {ruta}));
}

// What is unpacked into Temp is unpacked again at every start: a plain write
// keeps the startup from waiting for the disk five times.
void escribirExtraido(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size())
        throw ESkin(formato(u"No se puede escribir el archivo \"%s\"."_s, {ruta}));
}

// The built-in resources, in name order, as entries of a module.
void leerInternos(TResModule& m) {
    iniciarRecursosSkin();
    m.entradas().clear();
    QStringList nombres = QDir(kCarpetaInterna).entryList(QDir::Files, QDir::Name);
    for (const QString& n : std::as_const(nombres))
        m.entradas().append(TEntradaRecurso::DeArchivo(n, leerArchivo(kCarpetaInterna + u'/' + n)));
}

}  // namespace

bool EsNombreArchivoSimple(const QString& nombre) {
    if (nombre.isEmpty() || nombre == u"."_s || nombre == u".."_s)
        return false;
    for (QChar c : nombre)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

TRecursos::TRecursos() = default;
TRecursos::~TRecursos() = default;

void TRecursos::Cargar(const QString& archivo, const QString& tipo) {
    modulo_.reset();
    if (tipo != u"RES"_s && tipo != u"EXE"_s)
        throw ESkin(u"El recurso no tiene una extensión reconocida."_s);
    if (!QFileInfo(archivo).isFile())
        throw ESkin(formato(u"El archivo \"%s\" no existe."_s, {archivo}));
    auto m = std::make_unique<TResModule>();
    if (tipo == u"RES"_s)
        m->Leer(leerArchivo(archivo), archivo);
    else
        leerInternos(*m);
    modulo_ = std::move(m);
}

void TRecursos::CargarRes(const QString& archivo) { Cargar(archivo, u"RES"_s); }
void TRecursos::CargarExe(const QString& archivo) { Cargar(archivo, u"EXE"_s); }

void TRecursos::ExtraerSi(const QString& carpeta, const std::function<bool(const TEntradaRecurso&)>& elegir) {
    if (!modulo_)
        throw ESkin(u"No hay recursos para extraer."_s);
    if (!QFileInfo(carpeta).isDir())
        throw ESkin(formato(u"El directorio \"%s\" no existe."_s, {carpeta}));
    QList<const TEntradaRecurso*> elegidas;
    for (const auto& e : modulo_->entradas()) {
        if (!elegir(e))
            continue;
        // A package could otherwise write anywhere ("..\..\x", "/etc/x").
        if (!EsNombreArchivoSimple(e.nombre))
            throw ESkin(formato(u"La entrada \"%s\" del recurso no es un nombre de archivo válido."_s, {e.nombre}));
        elegidas.append(&e);
    }
    // Only the entry's name is lowered: the folder keeps its own case, which
    // matters where file names are case-sensitive.
    for (const TEntradaRecurso* e : std::as_const(elegidas))
        escribirExtraido(UnirRuta(carpeta, e->nombre.toLower()), e->datos);
}

void TRecursos::Extraer(const QString& carpeta) {
    ExtraerSi(carpeta, [](const TEntradaRecurso&) { return true; });
}

void TRecursos::Extraer(const QString& carpeta, const QString& nombre) {
    ExtraerSi(carpeta, [&](const TEntradaRecurso& e) { return e.nombre.compare(nombre, Qt::CaseInsensitive) == 0; });
}

void TRecursos::CrearRes(const QString& destino, const QStringList& archivos) {
    TResModule m;
    for (const QString& a : archivos)
        m.entradas().append(TEntradaRecurso::DeArchivo(a, leerArchivo(a)));
    escribirArchivo(destino, m.Escribir());
}

const QStringList& TRecursos::NombresSkinDefault() {
    static const QStringList nombres = {u"cuadro.jpg"_s, u"fondoblo.jpg"_s, u"fondocar.jpg"_s, u"fondosel.jpg"_s,
                                        u"skin.ini"_s};
    return nombres;
}

void TRecursos::CrearSkinDefault(const QString& destino) {
    TResModule internos;
    leerInternos(internos);
    TResModule m;
    for (const QString& n : NombresSkinDefault())
        for (const auto& e : internos.entradas())
            if (e.nombre.compare(n, Qt::CaseInsensitive) == 0)
                m.entradas().append(e);
    if (m.entradas().size() != NombresSkinDefault().size())
        throw ESkin(u"No se encuentra la skin por defecto entre los recursos del programa."_s);
    escribirArchivo(destino, m.Escribir());
}

}  // namespace qv
