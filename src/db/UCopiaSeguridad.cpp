#include "db/UCopiaSeguridad.h"

#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "db/ArchivosDiario.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "platform/ArchivoSeguro.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {
QString unir(const QString& carpeta, const QString& nombre) {
    return carpeta.isEmpty() || nombre.isEmpty() ? QString() : UnirRuta(carpeta, nombre);
}
}  // namespace

TCopiaSeguridad::TCopiaSeguridad(TAplicacionBase& app) : Password(TBaseDatos::PasswordPrincipal()), app_(app) {}

TCopiaSeguridad::~TCopiaSeguridad() = default;

TCopiaSeguridad TCopiaSeguridad::ParaBaseDatos(TAplicacionBase& app, const QString& rutaBD) {
    TCopiaSeguridad c(app);
    c.AsignarBaseDatos(rutaBD);
    return c;
}

void TCopiaSeguridad::AsignarBaseDatos(const QString& rutaBD) {
    const QFileInfo f(rutaBD);
    NombreCopia = NombreOrigen = f.fileName();
    CarpetaCopia = CarpetaOrigen = f.absolutePath();
}

QString TCopiaSeguridad::RutaCopia() const { return unir(CarpetaCopia, u"Copia "_s + NombreCopia); }
QString TCopiaSeguridad::RutaOrigen() const { return unir(CarpetaOrigen, NombreOrigen); }

bool TCopiaSeguridad::ExisteCopia() {
    const QString copia = RutaCopia();
    return !copia.isEmpty() && QFileInfo(copia).isFile();
}

void TCopiaSeguridad::HacerCopia() {
    const QString copia = RutaCopia();
    const QString origen = RutaOrigen();
    if (origen.isEmpty() || !QFileInfo(origen).isFile() || CarpetaCopia.isEmpty())
        return;
    if (!QDir(CarpetaCopia).exists() && !QDir().mkpath(CarpetaCopia))
        throw EError(formato(u"El directorio \"%s\" no existe."_s, {CarpetaCopia}));
    // Through a temporary file: a cut in the middle keeps the previous copy
    // whole instead of leaving half a copy and no good one.
    bool hecha = true;
    try {
        CopiarBaseDatos(origen, Password, copia);
    } catch (const EBDException&) {
        hecha = false;
    }
    if (!hecha || !QFileInfo(copia).isFile())
        RegistrarEnLog(u"No se ha podido realizar la copia de seguridad."_s);
}

void TCopiaSeguridad::RestaurarCopia() {
    const QString copia = RutaCopia();
    const QString origen = RutaOrigen();
    if (origen.isEmpty() || !QFileInfo(copia).isFile())
        return;
    // The copy goes beside the database first, so the rename below is
    // atomic, and is checked there before anything of the database goes.
    const QString temporal = origen + u".tmp"_s;
    auto fallo = [&] {
        BorrarBaseTemporal(temporal);
        RegistrarEnLog(u"No se ha podido realizar la el restaurado de la copia de seguridad."_s);
    };
    BorrarBaseTemporal(temporal);
    if (!QFile::copy(copia, temporal) || !SincronizarArchivo(temporal))
        return fallo();
    try {
        ComprobarArchivoBaseDatos(temporal, Password);
    } catch (const EBDException&) {
        return fallo();
    }
    // Only now: the engine's journal files beside the database describe the
    // file being replaced, and left in place they would be replayed onto the
    // restored one.
    if (!BorrarArchivosDiario(origen) || !ReemplazarArchivo(temporal, origen))
        return fallo();
}

}  // namespace qv
