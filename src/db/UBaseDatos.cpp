#include "db/UBaseDatos.h"

#include "core/Utilidades.h"
#include "db/ArchivoSeguro.h"
#include "db/Consulta.h"
#include "db/Motor.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

QString mensajeMotor(sqlite3* c) {
    return c ? QString::fromUtf8(sqlite3_errmsg(c)) : u"No hay memoria para abrir la base de datos."_s;
}

// Durability of a terminal that is switched off at the wall: write-ahead
// log with a full sync at every commit. A power cut then leaves the file
// consistent (the log's frames are checksummed and an incomplete one is
// ignored on the next open) and loses at most the transaction that was being
// written. A rollback journal with a full sync is just as safe but needs
// three flushes per commit instead of one.
const char* const kAjustes =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = FULL;"
    "PRAGMA busy_timeout = 5000;"
    // The log table of 50000 rows fits in the page cache, so counting it
    // before every entry does not decipher each page again.
    "PRAGMA cache_size = -16384;";

// Rounds of the key derivation. The database password is a constant of the
// program, so a slow derivation buys nothing against someone who holds the
// program; every open derives the key up to three times (the file, the
// compacted copy, the reopened file), so it is kept cheap.
constexpr int kIteracionesClave = 4000;
// Pages of 4 KiB, as the engine's own default: the cipher's work per page
// (its IV and MAC) is paid four times less often than with 1 KiB pages.
constexpr int kTamanoPagina = 4096;
QString ajustesClave(const QString& esquema) {
    return u"PRAGMA %1.kdf_iter = %2; PRAGMA %1.cipher_page_size = %3;"_s.arg(esquema).arg(kIteracionesClave).arg(kTamanoPagina);
}

}  // namespace

void EjecutarSQL(sqlite3* conexion, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(conexion, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString m = error ? QString::fromUtf8(error) : mensajeMotor(conexion);
        sqlite3_free(error);
        throw EBDException(m);
    }
}

sqlite3* AbrirConClave(const QString& ruta, const QString& password, bool crear) {
    sqlite3* c = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (crear ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &c, flags, nullptr) != SQLITE_OK) {
        const QString m = mensajeMotor(c);
        sqlite3_close(c);
        throw EBDException(m);
    }
    try {
        const QByteArray clave = password.toUtf8();
        if (!clave.isEmpty()) {
            if (sqlite3_key(c, clave.constData(), int(clave.size())) != SQLITE_OK)
                throw EBDException(mensajeMotor(c));
            EjecutarSQL(c, ajustesClave(u"main"_s));
        }
        // The key is only tried on the first read: a wrong password or a file
        // that is not a database fails here with the engine's message.
        EjecutarSQL(c, u"SELECT count(*) FROM sqlite_master;"_s);
    } catch (...) {
        sqlite3_close(c);
        throw;
    }
    return c;
}

TBaseDatos::TBaseDatos(QString rutaArchivo, QString password)
    : rutaArchivo_(std::move(rutaArchivo)), password_(std::move(password)) {}

TBaseDatos::~TBaseDatos() { Desconectar(); }

void TBaseDatos::Conectar() {
    if (conectado_)
        return;
    try {
        if (!QFileInfo(rutaArchivo_).isFile())
            throw EBDException(formato(u"La base de datos que está en \"%s\" no existe."_s, {rutaArchivo_}));
        Compactar();
        sqlite3* c = AbrirConClave(rutaArchivo_, password_);
        try {
            EjecutarSQL(c, QString::fromLatin1(kAjustes));
        } catch (...) {
            sqlite3_close(c);
            throw;
        }
        conexion_ = c;
        conectado_ = true;
    } catch (const EBDException&) {
        conectado_ = false;
        throw;
    }
}

void TBaseDatos::Desconectar() {
    if (!conexion_)
        return;
    // Closing the last connection folds the write-ahead log back into the
    // file and removes it, so the file alone is the whole database again.
    sqlite3_close_v2(conexion_);
    conexion_ = nullptr;
    conectado_ = false;
}

bool TBaseDatos::Compactar() {
    if (rutaArchivo_.isEmpty() || !QFileInfo(rutaArchivo_).isFile())
        return false;
    const QString temporal = UnirRuta(QFileInfo(rutaArchivo_).absolutePath(), NombreTemporal());
    auto borrarTemporal = [&temporal] {
        QFile::remove(temporal);
        BorrarArchivosDiario(temporal);
    };
    sqlite3* origen = nullptr;
    try {
        // A stale copy (and its journal, which would be rolled back into the
        // new copy) is left by a compaction that was cut short.
        borrarTemporal();
        // Allowed to create files: the attached copy inherits this handle's
        // open flags.
        origen = AbrirConClave(rutaArchivo_, password_, true);
        TConsulta(origen, u"ATTACH DATABASE :Ruta AS compacta KEY :Clave"_s)
            .Parametro(u"Ruta"_s, temporal)
            .Parametro(u"Clave"_s, password_)
            .Ejecutar();
        if (!password_.isEmpty())
            EjecutarSQL(origen, ajustesClave(u"compacta"_s));
        // The copy needs no journal of its own: until it is flushed and
        // renamed it is nothing but a scratch file, deleted on any failure.
        EjecutarSQL(origen, u"PRAGMA compacta.journal_mode = OFF; PRAGMA compacta.synchronous = OFF; BEGIN;"_s);
        TConsulta(origen, u"SELECT sqlcipher_export('compacta')"_s).Ejecutar();
        EjecutarSQL(origen, u"COMMIT; DETACH DATABASE compacta;"_s);
        if (sqlite3_close(origen) != SQLITE_OK)
            throw EBDException(mensajeMotor(origen));
        origen = nullptr;
        // A log the engine could not fold back holds rows the copy may lack;
        // renaming over the file would orphan it. Keep the old file then.
        if (QFileInfo(rutaArchivo_ + u"-wal"_s).size() > 0)
            throw EBDException(u"diario pendiente"_s);
        QFile::setPermissions(temporal, QFile::permissions(rutaArchivo_));
        if (!SincronizarArchivo(temporal))
            throw EBDException(u"sin sincronizar"_s);
        if (alCompactar)
            alCompactar(temporal);
        if (!ReemplazarArchivo(temporal, rutaArchivo_))
            throw EBDException(u"sin renombrar"_s);
        // The index of the old file's shared memory describes the old file.
        BorrarArchivosDiario(rutaArchivo_);
        return true;
    } catch (...) {
        if (origen)
            sqlite3_close_v2(origen);
        borrarTemporal();
        return false;
    }
}

TTransaccion::TTransaccion(const TBaseDatos& bd) : TTransaccion(bd.conexion()) {}

TTransaccion::TTransaccion(sqlite3* conexion) : conexion_(conexion) {
    if (!conexion_)
        throw EBDException(u"La base de datos no está conectada."_s);
    EjecutarSQL(conexion_, u"SAVEPOINT qv;"_s);
}

TTransaccion::~TTransaccion() {
    if (abierta_)
        sqlite3_exec(conexion_, "ROLLBACK TO qv; RELEASE qv;", nullptr, nullptr, nullptr);
}

void TTransaccion::Confirmar() {
    if (!abierta_)
        return;
    EjecutarSQL(conexion_, u"RELEASE qv;"_s);
    abierta_ = false;
}

}  // namespace qv
