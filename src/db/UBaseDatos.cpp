#include "db/UBaseDatos.h"

#include "base/Utilidades.h"
#include "db/ArchivosDiario.h"
#include "db/AveriasConexion.h"
#include "db/ClavesDerivadas.h"
#include "db/Consulta.h"
#include "db/MarcaCierre.h"
#include "db/Motor.h"
#include "platform/ArchivoSeguro.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <utility>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

QString mensajeMotor(sqlite3* c) {
    return c ? QString::fromUtf8(sqlite3_errmsg(c)) : u"No hay memoria para abrir la base de datos."_s;
}

// The log table of 50000 rows fits in this page cache: the check at the
// open reads every page into it, so counting the log before every entry
// does not decipher each page again.
const char* const kAjustesLectura =
    "PRAGMA busy_timeout = 5000;"
    "PRAGMA cache_size = -16384;";
// Durability of a terminal that is switched off at the wall: write-ahead
// log with a full sync at every commit. A power cut then leaves the file
// consistent (the log's frames are checksummed and an incomplete one is
// ignored on the next open) and loses at most the transaction that was being
// written. A rollback journal with a full sync is just as safe but needs
// three flushes per commit instead of one.
//
// The engine is built to overwrite every page a delete frees, so pruning
// the log rewrote and enciphered some hundred pages of zeros per prune. The
// file is enciphered and rebuilt without free pages at every open, so the
// zeros hid nothing that the key does not already open.
const char* const kAjustesEscritura =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = FULL;"
    "PRAGMA secure_delete = OFF;";

// Rounds of the key derivation. The database password is a constant of the
// program, so a slow derivation buys nothing against someone who holds the
// program; a process derives it once per file's salt (TClavesDerivadas),
// at the first open, so it is what a start waits for.
constexpr int kIteracionesClave = 4000;
// Pages of 4 KiB, as the engine's own default: the cipher's work per page
// (its IV and MAC) is paid four times less often than with 1 KiB pages.
constexpr int kTamanoPagina = 4096;
QString ajustesClave(const QString& esquema) {
    return u"PRAGMA %1.kdf_iter = %2; PRAGMA %1.cipher_page_size = %3;"_s.arg(esquema)
        .arg(kIteracionesClave)
        .arg(kTamanoPagina);
}

// The first table of tablas that the database lacks; "" when there is
// none. An empty file opens as a database without tables, so having none at
// all counts as lacking one.
QString tablaQueFalta(sqlite3* c, const QStringList& tablas) {
    QSet<QString> presentes;
    {
        TConsulta q(c, u"select name from sqlite_master where type = 'table'"_s);
        while (q.Siguiente())
            presentes.insert(q.Texto(u"name"_s).toLower());  // the engine's names ignore case
    }
    for (const QString& t : tablas)
        if (!presentes.contains(t.toLower()))
            return t;
    return presentes.isEmpty() ? u"sqlite_master"_s : QString();
}

// Builds a copy of the database open on origen in the new file destino,
// keyed as the source. One transaction: the copy is a single snapshot of
// the source, write-ahead log included, even while another connection
// writes.
void exportar(sqlite3* origen, const QString& destino, bool cifrada) {
    // Attached without a key of its own, the copy takes the source's derived
    // key and salt: no second derivation, and the file that replaces the
    // source opens with the key already known for it.
    TConsulta(origen, u"ATTACH DATABASE :Ruta AS copia"_s).Parametro(u"Ruta"_s, destino).Ejecutar();
    if (cifrada)
        EjecutarSQL(origen, ajustesClave(u"copia"_s));
    // The copy needs no journal of its own: until it is flushed and renamed
    // it is nothing but a scratch file, deleted on any failure.
    EjecutarSQL(origen, u"PRAGMA copia.journal_mode = OFF; PRAGMA copia.synchronous = OFF; BEGIN;"_s);
    TConsulta(origen, u"SELECT sqlcipher_export('copia')"_s).Ejecutar();
    EjecutarSQL(origen, u"COMMIT; DETACH DATABASE copia;"_s);
}

// -1 when the header cannot be read: the compaction then runs and, failing,
// leads to the whole check.
qint64 paginasLibres(sqlite3* c) {
    try {
        TConsulta q(c, u"PRAGMA freelist_count"_s);
        return q.Siguiente() ? q.Entero(q.Columnas().value(0)) : -1;
    } catch (const EBDException&) {
        return -1;
    }
}

void exigirTablas(sqlite3* c, const QStringList& tablas) {
    const QString falta = tablaQueFalta(c, tablas);
    if (!falta.isEmpty())
        throw EBDException(u"no such table: "_s + falta);
}

void comprobarPaginas(sqlite3* c) {
    // quick_check reads and deciphers every page (a page whose
    // authentication code no longer matches fails here) and checks the
    // structure of every b-tree. Beyond it integrity_check only matches each
    // index against its table, a sort per index; the terminal's tables are
    // keyed by their integer ID and have no other index.
    QStringList informe;
    {
        TConsulta q(c, u"PRAGMA quick_check"_s);
        while (q.Siguiente())
            informe << q.Texto(q.Columnas().value(0));
    }
    if (informe != QStringList{u"ok"_s})
        throw EBDException(informe.join(u'\n'));
}

}  // namespace

void ComprobarBaseDatos(sqlite3* conexion, const QStringList& tablas) {
    exigirTablas(conexion, tablas);
    comprobarPaginas(conexion);
}

void ComprobarArchivoBaseDatos(const QString& ruta, const QString& password, const QStringList& tablas) {
    sqlite3* c = AbrirConClave(ruta, password);
    try {
        ComprobarBaseDatos(c, tablas);
    } catch (...) {
        sqlite3_close_v2(c);
        throw;
    }
    sqlite3_close_v2(c);
}

void CopiarBaseDatos(const QString& origen, const QString& password, const QString& destino) {
    if (!QFileInfo(origen).isFile())
        throw EBDException(formato(u"La base de datos que está en \"%s\" no existe."_s, {origen}));
    const QString temporal = destino + u".tmp"_s;
    sqlite3* c = nullptr;
    try {
        BorrarBaseTemporal(temporal);
        // Allowed to create files: the attached copy inherits this handle's
        // open flags.
        c = AbrirConClave(origen, password, true);
        EjecutarSQL(c, QString::fromLatin1(kAjustesLectura));
        // A damaged database must not take the place of the last good copy.
        ComprobarBaseDatos(c);
        exportar(c, temporal, !password.isEmpty());
        if (sqlite3_close(c) != SQLITE_OK)
            throw EBDException(mensajeMotor(c));
        c = nullptr;
        QFile::setPermissions(temporal, QFile::permissions(origen));
        if (!SincronizarArchivo(temporal))
            throw EBDException(u"sin sincronizar"_s);
        if (!ReemplazarArchivo(temporal, destino))
            throw EBDException(u"sin renombrar"_s);
    } catch (...) {
        if (c)
            sqlite3_close_v2(c);
        BorrarBaseTemporal(temporal);
        throw;
    }
}

void EjecutarSQL(sqlite3* conexion, const QString& sql) {
    char* error = nullptr;
    if (const int rc = sqlite3_exec(conexion, sql.toUtf8().constData(), nullptr, nullptr, &error); rc != SQLITE_OK) {
        NotarFalloMotor(conexion, rc);
        const QString m = error ? QString::fromUtf8(error) : mensajeMotor(conexion);
        sqlite3_free(error);
        throw EBDException(m);
    }
}

namespace {

// Opens ruta keyed with clave (a password or the engine's raw key text).
sqlite3* abrirCon(const QString& ruta, const QByteArray& clave, bool crear) {
    sqlite3* c = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (crear ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &c, flags, nullptr) != SQLITE_OK) {
        const QString m = mensajeMotor(c);
        sqlite3_close(c);
        throw EBDException(m);
    }
    try {
        if (!clave.isEmpty()) {
            if (sqlite3_key(c, clave.constData(), int(clave.size())) != SQLITE_OK)
                throw EBDException(mensajeMotor(c));
            EjecutarSQL(c, ajustesClave(u"main"_s));
        }
        // The key is only tried on the first read: a wrong password or a file
        // that is not a database fails here with the engine's message.
        EjecutarSQL(c, u"SELECT count(*) FROM sqlite_master;"_s);
    } catch (...) {
        // The next connection may get this one's address: it must not
        // inherit the fault that failed this open.
        RetirarAveria(c);
        sqlite3_close(c);
        throw;
    }
    return c;
}

}  // namespace

sqlite3* AbrirConClave(const QString& ruta, const QString& password, bool crear) {
    const QByteArray clave = password.toUtf8();
    if (!clave.isEmpty()) {
        // A file that already has its salt opens with the key this process
        // derived for it before, or derives it now for the next opens. A file
        // changed between the salt's read and the open (or any other failure)
        // is opened again the engine's own way, which also gives the message.
        const QByteArray cruda =
            TClavesDerivadas::TextoClave(clave, TClavesDerivadas::SalDe(ruta), kIteracionesClave);
        if (!cruda.isEmpty()) {
            try {
                return abrirCon(ruta, cruda, crear);
            } catch (const EBDException&) {
            }
        }
    }
    return abrirCon(ruta, clave, crear);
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
        // Taken away before anything else: from here on this run is what the
        // next start has to judge.
        const bool cierreLimpio = TMarcaCierre(rutaArchivo_).Retirar();
        // Allowed to create files, as the compaction's copy is attached to
        // this handle when there is free space to give back.
        sqlite3* c = AbrirConClave(rutaArchivo_, password_, true);
        // A file without free pages is already what the compaction would
        // rebuild, and rebuilding it deciphers and enciphers every page
        // again. The compaction reads every row; failing, it may have met a
        // damaged page, so the whole file is checked then too.
        bool sinFallo = true;
        if (paginasLibres(c) != 0) {
            // The compaction takes this handle and closes it.
            sinFallo = compactar(std::exchange(c, nullptr));
            c = AbrirConClave(rutaArchivo_, password_);
        } else {
            // What a compaction cut short left behind (its journal would be
            // rolled back into the next copy).
            BorrarBaseTemporal(temporalCompactacion());
        }
        RetirarAveria(c);
        try {
            // A file can open and still be damaged or not be ours; found here,
            // the caller restores the backup instead of failing later on.
            EjecutarSQL(c, QString::fromLatin1(kAjustesLectura));
            // Switching the journal writes to the file: only to one of ours
            // (an empty file must stay empty). The pages are read after it,
            // as the switch empties the page cache that the reading fills.
            exigirTablas(c, tablas_);
            EjecutarSQL(c, QString::fromLatin1(kAjustesEscritura));
            // Reading every page costs more than the compaction itself on a
            // large log; a file the last run closed cleanly, unchanged since,
            // and that no compaction failed on needs no reading.
            if (!cierreLimpio || !sinFallo) {
                ++comprobacionesCompletas_;
                comprobarPaginas(c);
            }
        } catch (...) {
            RetirarAveria(c);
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
    const bool averiada = RetirarAveria(conexion_);
    // Closing the last connection folds the write-ahead log back into the
    // file and removes it, so the file alone is the whole database again.
    const bool cerrada = sqlite3_close_v2(conexion_) == SQLITE_OK;
    conexion_ = nullptr;
    conectado_ = false;
    // A log still beside the file (a statement left open, another
    // connection) means the file alone is not the database yet.
    if (cerrada && !averiada && QFileInfo(rutaArchivo_ + u"-wal"_s).size() == 0)
        TMarcaCierre(rutaArchivo_).Poner();
}

QString TBaseDatos::temporalCompactacion() const {
    return UnirRuta(QFileInfo(rutaArchivo_).absolutePath(), NombreTemporal());
}

bool TBaseDatos::Compactar() {
    if (rutaArchivo_.isEmpty() || !QFileInfo(rutaArchivo_).isFile())
        return false;
    sqlite3* origen = nullptr;
    try {
        // Allowed to create files: the attached copy inherits this handle's
        // open flags.
        origen = AbrirConClave(rutaArchivo_, password_, true);
    } catch (const EBDException&) {
        return false;
    }
    return compactar(origen);
}

bool TBaseDatos::compactar(sqlite3* origen) {
    const QString temporal = temporalCompactacion();
    try {
        // A stale copy (and its journal, which would be rolled back into the
        // new copy) is left by a compaction that was cut short.
        BorrarBaseTemporal(temporal);
        // Rebuilt, a file without the program's tables (an empty one among
        // them) would become a clean database and hide what happened to it.
        if (!tablaQueFalta(origen, tablas_).isEmpty())
            throw EBDException(u"faltan tablas"_s);
        exportar(origen, temporal, !password_.isEmpty());
        RetirarAveria(origen);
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
        if (origen) {
            RetirarAveria(origen);
            sqlite3_close_v2(origen);
        }
        BorrarBaseTemporal(temporal);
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
