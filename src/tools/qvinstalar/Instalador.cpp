/*
 * Installs the terminal client into a destination folder. Ejecutar checks the options, creates the
 * destination and its program subfolders, and copies each built program from the source folder
 * through copiarPrograma. It then writes the default skin if it is absent, and creates the initial
 * database only when none exists. Every option check runs before anything is made on disk, so a
 * bad port or terminal number leaves the folder untouched. Both methods append one line per action
 * to the report that the console prints.
 */
#include "tools/qvinstalar/Instalador.h"

#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "db/BaseDatosInicial.h"
#include "skins/URecursos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

// These subfolders are created under the destination on every run; mkpath accepts folders that
// already exist.
QStringList Instalador::CarpetasPrograma() {
    return {u"Temp"_s, u"Actualizaciones"_s, u"Bin"_s, u"CopiaIconos"_s, u"Imagenes"_s, u"Skins"_s};
}

// A missing source is reported and skipped rather than raised, so the remaining programs are still
// installed. A failed copy or rename raises EError.
void Instalador::copiarPrograma(const QString& nombre, const QString& carpetaDestino) {
    const QString desde = UnirRuta(o_.origen, nombre);
    if (!QFileInfo::exists(desde)) {
        informe_ << u"Falta el programa %1: no se copia."_s.arg(desde);
        return;
    }
    // Through a temporary name and a rename, so a running copy keeps its file
    // and a half-copied program never replaces a whole one.
    const QString hacia = UnirRuta(carpetaDestino, nombre);
    // The temporary file sits in the same folder as the target, which keeps the later rename
    // inside one file system.
    const QString temporal = hacia + u".nuevo"_s;
    // QFile::copy will not overwrite, so a leftover temporary from an interrupted run is removed
    // first.
    QFile::remove(temporal);
    if (!QFile::copy(desde, temporal))
        throw EError(formato(u"No se pudo copiar \"%s\" a \"%s\"."_s, {desde, temporal}));
    // The source's permission bits are copied too, so an executable stays executable.
    QFile::setPermissions(temporal, QFile::permissions(desde));
    // POSIX rename replaces an existing target in one step, whereas QFile::rename fails when the
    // target exists.
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(hacia).constData()) != 0) {
        QFile::remove(temporal);
        throw EError(formato(u"No se pudo instalar \"%s\"."_s, {hacia}));
    }
    informe_ << u"Programa %1"_s.arg(hacia);
}

void Instalador::Ejecutar() {
    // All argument checks come before the first mkpath, so invalid options change nothing on disk.
    if (o_.destino.trimmed().isEmpty())
        throw EError(u"Falta la carpeta de destino (--destino)."_s);
    // The port is checked only when it is given: 40000 fails and 4130 passes.
    if (o_.puerto && (*o_.puerto < 1 || *o_.puerto > 32767))
        throw EError(u"El puerto debe estar entre 1 y 32767."_s);
    if (o_.terminal && *o_.terminal < 0)
        throw EError(u"El número de terminal no puede ser negativo."_s);
    // A relative --destino is resolved against the current directory, so the report shows absolute
    // paths.
    const QString destino = QDir(o_.destino).absolutePath();
    if (!QDir().mkpath(destino))
        throw EError(formato(u"El directorio \"%s\" no existe."_s, {destino}));
    for (const QString& c : CarpetasPrograma()) {
        const QString ruta = UnirRuta(destino, c);
        if (!QDir().mkpath(ruta))
            throw EError(formato(u"El directorio \"%s\" no existe."_s, {ruta}));
    }
    const QString bin = UnirRuta(destino, u"Bin"_s);
    // The client and its two libraries go to the destination root; the three tools below go to
    // Bin.
    copiarPrograma(u"qvterminales"_s, destino);
    // The advertising page's browser, loaded by the client from its own folder.
    copiarPrograma(u"libqvnavegador.so"_s, destino);
    // The reader of a Jet file, loaded by the client's import from its own folder.
    copiarPrograma(u"libqvjet.so"_s, destino);
    for (const QString& p : {u"dozazazezu"_s, u"qvexplorador"_s, u"qveditor"_s})
        copiarPrograma(p, bin);

    const QString skin = UnirRuta({destino, u"Skins"_s, u"SkinDefault.res"_s});
    // An existing skin is never overwritten.
    if (!QFileInfo::exists(skin)) {
        TRecursos::CrearSkinDefault(skin);
        informe_ << u"Skin %1"_s.arg(skin);
    }

    const QString bd = UnirRuta(destino, u"QVTerminales"_s);
    // An existing database ends the run here, and the option values are then not used; a report
    // line says so when any was given.
    if (QFileInfo::exists(bd)) {
        informe_ << u"La base de datos %1 ya existe: se conserva con todos sus datos."_s.arg(bd);
        if (o_.terminal || o_.puerto || o_.password || o_.descargas)
            informe_
                << u"Las opciones de terminal, puerto, contraseña y descargas solo se aplican a una base de datos nueva."_s;
        return;
    }
    OpcionesBaseDatosInicial opciones;
    opciones.skin = u"SkinDefault.res"_s;
    if (o_.terminal)
        opciones.codigo = *o_.terminal;
    if (o_.puerto)
        opciones.puerto = *o_.puerto;
    if (o_.password)
        opciones.password = *o_.password;
    if (o_.descargas)
        opciones.directorioDescargas = QDir(*o_.descargas).absolutePath();
    CrearBaseDatosInicial(bd, opciones);
    informe_ << u"Base de datos %1"_s.arg(bd);
}

}  // namespace qv
