/*
 * Supplies the environment defaults: the running executable as the program path, the helper that
 * creates a folder when it is missing, and the fixed environment, whose Temp and Skins folders are
 * created under its program folder on each request.
 */
#include "skins/EntornoSkin.h"

#include "base/Utilidades.h"
#include "skins/ESkin.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::StringLiterals;

namespace qv {

QString TEntornoSkin::RutaPrograma() const { return QCoreApplication::applicationFilePath(); }

QString CarpetaCreada(const QString& padre, const QString& nombre) {
    const QString ruta = UnirRuta(padre, nombre);
    // The folder is created only when it is missing. mkpath also creates any missing parents, and
    // a failure throws ESkin with the path.
    if (!QDir(ruta).exists() && !QDir().mkpath(ruta))
        throw ESkin(formato(u"El directorio \"%s\" no existe."_s, {ruta}));
    return ruta;
}

TEntornoSkinFijo::TEntornoSkinFijo(QString carpetaPrograma, int anchoPantalla, int altoPantalla)
    : carpeta_(std::move(carpetaPrograma)), ancho_(anchoPantalla), alto_(altoPantalla) {}

// The path is not cached, so each call checks and, if needed, recreates the folder.
QString TEntornoSkinFijo::CarpetaTemp() const { return CarpetaCreada(carpeta_, u"Temp"_s); }
QString TEntornoSkinFijo::CarpetaSkins() const { return CarpetaCreada(carpeta_, u"Skins"_s); }

void TEntornoSkinFijo::Avisar(const QString& texto) {
    // The message is stored before the callback runs, so it stays in the list even if the callback
    // throws.
    avisos.append(texto);
    if (alAvisar)
        alAvisar(texto);
}

}  // namespace qv
