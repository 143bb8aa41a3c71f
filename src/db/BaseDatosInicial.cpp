/*
 * Builds a new installation's database. A temporary file beside the target is opened with the key,
 * put in WAL mode and filled inside one transaction with the schema and the first rows of
 * Configuracion, Restriccion, Publicidad and Version. Only after it is closed, limited to its
 * owner and synced is it renamed over the target path, so a failed build leaves nothing
 * half-written at ruta. configuracionInicial and publicidadInicial hold the column defaults, and
 * insertar turns any TFila into an insert with named parameters.
 */
#include "db/BaseDatosInicial.h"

#include "db/ArchivosDiario.h"
#include "db/Consulta.h"
#include "db/Esquema.h"
#include "db/Motor.h"
#include "db/UBDAcceso.h"
#include "db/UBDRestriccion.h"
#include "db/UBDVersion.h"
#include "db/UBaseDatos.h"
#include "platform/ArchivoSeguro.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Every default of a new terminal's configuration, in one place; listed for
// people in VALORES_INICIALES.md.
TFila configuracionInicial(const OpcionesBaseDatosInicial& o) {
    // ID 1: the table holds a single configuration row. The options supply the number, password,
    // skin, port and downloads folder; everything else is fixed here.
    TFila f;
    f.Asignar(u"ID"_s, 1);
    f.Asignar(u"Codigo"_s, o.codigo);
    f.Asignar(u"Password"_s, o.password);
    f.Asignar(u"AutoArrancar"_s, true);
    f.Asignar(u"FormatoSeleccion"_s, 0);
    f.Asignar(u"SkinRuta"_s, o.skin);
    f.Asignar(u"SkinMostrarDescargas"_s, true);
    f.Asignar(u"SkinMostrarSonido"_s, true);
    f.Asignar(u"PuertoComunicacion"_s, o.puerto);
    f.Asignar(u"AvisoSonoroFichero"_s, QString());
    f.Asignar(u"AvisoSonoroMostrar"_s, false);
    f.Asignar(u"AvisoSonoroTiempo"_s, 5);
    f.Asignar(u"AvisoVisualMostrar"_s, true);
    f.Asignar(u"AvisoVisualTiempo"_s, 5);
    f.Asignar(u"PublicidadTipo"_s, 0);
    f.Asignar(u"PublicidadTiempo"_s, 10);
    f.Asignar(u"PublicidadRuta"_s, QString());
    f.Asignar(u"WebInicio"_s, QString());
    f.Asignar(u"DirectorioDescargas"_s, o.directorioDescargas);
    // True while the password is under 4 characters or no downloads folder was given, so the
    // first-run wizard runs.
    f.Asignar(u"EsNecesarioConfigurar"_s, NecesitaConfigurar(o));
    f.Asignar(u"BloqueoExes"_s, true);
    f.Asignar(u"CerrarExes"_s, true);
    f.Asignar(u"MonederoUsar"_s, false);
    f.Asignar(u"MonederoPuertoCOM"_s, 0);
    f.Asignar(u"MonederoBloquearRaton"_s, false);
    f.Asignar(u"MonederoAccion"_s, 0);
    f.Asignar(u"MonederoTiempo"_s, 30);
    f.Asignar(u"Ordenacion"_s, 0);
    return f;
}

TFila publicidadInicial() {
    TFila f;
    f.Asignar(u"ID"_s, 1);
    f.Asignar(u"Texto"_s, QString());
    f.Asignar(u"Color"_s, 0);
    f.Asignar(u"Velocidad"_s, 0);
    f.Asignar(u"Estado"_s, 0);
    f.Asignar(u"TipoLetra"_s, 0);
    return f;
}

void insertar(sqlite3* c, const QString& tabla, const TFila& fila) {
    QStringList columnas, marcas;
    for (const auto& campo : fila.Campos()) {
        columnas << campo.first;
        marcas << u':' + campo.first;
    }
    // Column names go into the text and values are bound by name: a row with ID and Texto gives
    // "insert into T (ID, Texto) values (:ID, :Texto)".
    TConsulta q(c, u"insert into %1 (%2) values (%3)"_s.arg(tabla, columnas.join(u", "_s), marcas.join(u", "_s)));
    for (const auto& campo : fila.Campos())
        q.Parametro(campo.first, campo.second);
    q.Ejecutar();
}

void llenar(sqlite3* c, const OpcionesBaseDatosInicial& o) {
    // Set before the transaction opens, because the engine cannot switch into WAL inside a
    // transaction.
    EjecutarSQL(c, u"PRAGMA journal_mode = WAL;"_s);
    // Everything below commits together at Confirmar; an exception before it leaves the
    // transaction unconfirmed.
    TTransaccion t(c);
    for (const QString& s : SentenciasEsquema())
        EjecutarSQL(c, s);
    insertar(c, u"Configuracion"_s, configuracionInicial(o));
    TBDRestriccion restricciones;
    restricciones.AsignarPorDefecto(o.familia95);
    // IDs run from 1 to kNumFilas, each with its title and the value of the profile chosen by
    // familia95.
    for (int id = 1; id <= TBDRestriccion::kNumFilas; ++id) {
        TFila f;
        f.Asignar(u"ID"_s, id);
        f.Asignar(u"Descripcion"_s, TBDRestriccion::TituloFila(id));
        f.Asignar(u"Valor"_s, restricciones.TextoFila(id));
        insertar(c, u"Restriccion"_s, f);
    }
    insertar(c, u"Publicidad"_s, publicidadInicial());
    // An invalid o.ahora means the current time, and every version row gets the same stamp.
    const QDateTime ahora = o.ahora.isValid() ? o.ahora : QDateTime::currentDateTime();
    int id = 1;
    // Version rows get consecutive IDs from 1 in the order Versiones() lists them, and each
    // release date is taken at midnight.
    for (const TVersionEsquema& v : TBDVersion::Versiones()) {
        TFila f;
        f.Asignar(u"ID"_s, id++);
        f.Asignar(u"Version"_s, v.Version);
        f.Asignar(u"FechaLiberacion"_s, QDateTime(v.FechaLiberacion, QTime(0, 0)));
        f.Asignar(u"FechaActualizacion"_s, ahora);
        f.Asignar(u"Novedades"_s, v.Novedades);
        insertar(c, u"Version"_s, f);
    }
    t.Confirmar();
}

}  // namespace

bool NecesitaConfigurar(const OpcionesBaseDatosInicial& o) {
    // Password "abc" with a folder needs configuring; "abcd" with folder "  " still does, since
    // the blanks are trimmed away.
    return o.password.size() < 4 || o.directorioDescargas.trimmed().isEmpty();
}

void CrearBaseDatosInicial(const QString& ruta, const OpcionesBaseDatosInicial& o) {
    // An existing file stays unless sobrescribir is set, and even then it is replaced only at the
    // rename below.
    if (QFileInfo::exists(ruta) && !o.sobrescribir)
        throw EBDException(formato(u"La base de datos que está en \"%s\" ya existe."_s, {ruta}));
    const QString temporal = ruta + u".nueva"_s;
    // A temporary file left by an earlier build that was cut short, with its journals, is removed
    // before the new one is opened.
    BorrarBaseTemporal(temporal);
    sqlite3* c = AbrirConClave(temporal, o.clave, true);
    try {
        llenar(c, o);
    } catch (...) {
        // On any failure the handle is closed before the temporary files are deleted, and the
        // exception goes on unchanged.
        sqlite3_close(c);
        BorrarBaseTemporal(temporal);
        throw;
    }
    sqlite3_close(c);
    // The password keeps other programs out; the mode keeps other users out.
    QFile::setPermissions(temporal, QFile::ReadOwner | QFile::WriteOwner);
    // The data is synced before the rename. If either step fails, the temporary file is removed
    // and the caller gets one message naming ruta.
    if (!SincronizarArchivo(temporal) || !ReemplazarArchivo(temporal, ruta)) {
        BorrarBaseTemporal(temporal);
        throw EBDException(formato(u"No se ha podido crear la base de datos en \"%s\"."_s, {ruta}));
    }
    // Stale -wal or -shm files of the replaced database must not meet the new file at its next
    // open.
    BorrarArchivosDiario(ruta);
}

}  // namespace qv
