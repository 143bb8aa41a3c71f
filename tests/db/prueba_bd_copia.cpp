// The backup copy beside the database and its restore.
#include "EntornoBD.h"
#include "base/Utilidades.h"
#include "db/UCopiaSeguridad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

class PruebaCopia : public QObject {
    Q_OBJECT

    static void notas(EntornoBD& e, const QString& texto) {
        // Deleting first keeps Log at a single row, so the scalar select in leerNotas reads
        // exactly the text written here; callers pass texts without single quotes, because the
        // text is spliced straight into the statement.
        e.sql(u"delete from Log"_s);
        e.sql(u"insert into Log (ID, Tipo, Notas) values (1, 0, '%1')"_s.arg(texto));
    }
    static QString leerNotas(EntornoBD& e) { return TextoEscalar(*e.bd, u"select Notas from Log"_s); }
    static void escribir(const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        // WriteOnly truncates the file first, so an empty array leaves a zero-length file, which
        // is the "vacía" row of copiaYRestaura.
        f.open(QIODevice::WriteOnly);
        f.write(datos);
    }
    static QByteArray leer(const QString& ruta) {
        QFile f(ruta);
        // A file that cannot be opened, such as an absent -wal or -journal, reads as an empty
        // array, so snapshots can be compared whether or not the file exists.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Leaves the files as a power cut would: the database closed, its last
    // committed change (Notas = texto) only in the write-ahead log.
    static void cortarConDiario(EntornoBD& e, const QString& texto) {
        // The next step asserts that the write-ahead log is empty after reopening, so the snapshot
        // of the main file taken below already holds every earlier change.
        e.reabrir();
        const QString wal = e.ruta + u"-wal"_s;
        // With automatic checkpoints off, the insert made by notas stays in the -wal file instead
        // of being copied into the main file.
        e.sql(u"PRAGMA wal_autocheckpoint = 0;"_s);
        QCOMPARE(QFileInfo(wal).size(), 0);
        const QByteArray principal = leer(e.ruta);
        notas(e, texto);
        const QByteArray diario = leer(wal);
        QVERIFY(!diario.isEmpty());
        // Disconnecting may fold the log into the main file, so both files are written back from
        // the snapshots taken while still connected.
        e.bd->Desconectar();
        escribir(e.ruta, principal);
        escribir(wal, diario);
        // Without the shared-memory index the next open has to rebuild it from the log, as it
        // would after a crash.
        QFile::remove(e.ruta + u"-shm"_s);
    }

private slots:
    // Two ways the database file can be damaged: 4096 bytes of 'x', or no bytes at all.
    void copiaYRestaura_data() {
        QTest::addColumn<QByteArray>("averiada");
        QTest::newRow("basura") << QByteArray(4096, 'x');
        QTest::newRow("vacía") << QByteArray();
    }
    void copiaYRestaura() {
        QFETCH(QByteArray, averiada);
        EntornoApp e;
        notas(e, u"primera"_s);
        e.bd->Desconectar();
        // The copy lives in the database's own folder under the fixed name "Copia QVTerminales",
        // which the next line checks.
        auto c = TCopiaSeguridad::ParaBaseDatos(*e.base, e.ruta);
        QCOMPARE(c.RutaCopia(), UnirRuta(e.carpeta.ruta(), u"Copia QVTerminales"_s));
        QVERIFY(!c.ExisteCopia());
        c.HacerCopia();
        QVERIFY(c.ExisteCopia());
        e.bd->Conectar();
        notas(e, u"segunda"_s);
        e.bd->Desconectar();
        // If HacerCopia kept several copies, the restore below could bring back "primera"; the
        // final check expects "segunda", not "tercera".
        c.HacerCopia();  // the one copy now holds the second state
        e.bd->Conectar();
        notas(e, u"tercera"_s);
        e.bd->Desconectar();
        escribir(e.ruta, averiada);
        // The damaged file is refused before the restore, so the successful Conectar below depends
        // on RestaurarCopia.
        QVERIFY_THROWS_EXCEPTION(EBDException, e.bd->Conectar());
        c.RestaurarCopia();
        e.bd->Conectar();
        QCOMPARE(leerNotas(e), u"segunda"_s);
        // The restore leaves no *.tmp file behind in the folder.
        QCOMPARE(QDir(e.carpeta.ruta()).entryList({u"*.tmp"_s}), QStringList());
    }

    // The copy is taken while the last change exists only in the write-ahead log. The main file is
    // then wrecked and the log removed, so "en el diario" can come back only from the copy.
    void copiaConFilasSoloEnElDiario() {
        EntornoApp e;
        notas(e, u"antigua"_s);
        cortarConDiario(e, u"en el diario"_s);
        auto c = TCopiaSeguridad::ParaBaseDatos(*e.base, e.ruta);
        c.HacerCopia();
        escribir(e.ruta, QByteArray(4096, 'x'));
        QFile::remove(e.ruta + u"-wal"_s);
        c.RestaurarCopia();
        e.bd->Conectar();
        QCOMPARE(leerNotas(e), u"en el diario"_s);
    }

    // A restore that cannot put a whole copy in place leaves the database and
    // its journal as they were: the rows in the journal are still there.
    void restauracionFallidaNoTocaNada_data() {
        // Three ways a restore can lack a whole copy: no copy file, a copy that cannot be read,
        // and a copy that is not a database.
        QTest::addColumn<QString>("copia");
        QTest::newRow("sin copia") << u"ninguna"_s;
        QTest::newRow("copia ilegible") << u"ilegible"_s;
        QTest::newRow("copia que no es una base de datos") << u"basura"_s;
    }
    void restauracionFallidaNoTocaNada() {
        QFETCH(QString, copia);
        EntornoApp e;
        notas(e, u"copiada"_s);
        e.bd->Desconectar();
        auto c = TCopiaSeguridad::ParaBaseDatos(*e.base, e.ruta);
        // The "ninguna" row never calls HacerCopia, so no copy file exists.
        if (copia != u"ninguna"_s)
            c.HacerCopia();
        if (copia == u"ilegible"_s) {
            // With every permission cleared the copy cannot be opened, except by a user who can
            // read any file; that case is skipped.
            QVERIFY(QFile::setPermissions(c.RutaCopia(), QFile::Permissions()));
            if (QFile(c.RutaCopia()).open(QIODevice::ReadOnly))
                QSKIP("este usuario lee cualquier archivo");
        } else if (copia == u"basura"_s) {
            // 8192 bytes of 'x' replace the copy, so the copy file exists but holds no database.
            escribir(c.RutaCopia(), QByteArray(8192, 'x'));
        }
        cortarConDiario(e, u"en el diario"_s);
        // A fake rollback journal of 512 bytes is added so the test can show that a failed restore
        // leaves this file alone too.
        escribir(e.ruta + u"-journal"_s, QByteArray(512, 'j'));
        const QStringList archivos = {e.ruta, e.ruta + u"-wal"_s, e.ruta + u"-journal"_s};
        QList<QByteArray> antes;
        // The bytes are recorded before the restore; a missing file is recorded as an empty array.
        for (const QString& a : archivos)
            antes << leer(a);
        c.RestaurarCopia();
        for (int i = 0; i < archivos.size(); ++i)
            QVERIFY2(leer(archivos[i]) == antes[i], qPrintable(archivos[i]));
        // The pattern "*.tmp*" also catches temporary names that carry a suffix after ".tmp".
        QCOMPARE(QDir(e.carpeta.ruta()).entryList({u"*.tmp*"_s}), QStringList());
        // The fake journal is removed before connecting, so the open sees only the database and
        // its write-ahead log.
        QFile::remove(e.ruta + u"-journal"_s);
        e.bd->Conectar();
        QCOMPARE(leerNotas(e), u"en el diario"_s);
    }

    void restaurarBorraDiariosViejos() {
        EntornoApp e;
        notas(e, u"buena"_s);
        e.bd->Desconectar();
        auto c = TCopiaSeguridad::ParaBaseDatos(*e.base, e.ruta);
        c.HacerCopia();
        // A crash leaves the engine's journal of a later state beside the
        // database: keep a copy of a live write-ahead log.
        e.bd->Conectar();
        // This turns off automatic checkpoints on the raw connection, as cortarConDiario does, so
        // the change to "después" stays in -wal.
        EjecutarSQL(e.bd->conexion(), u"PRAGMA wal_autocheckpoint = 0;"_s);
        notas(e, u"después"_s);
        const QString wal = e.ruta + u"-wal"_s;
        QVERIFY(QFileInfo(wal).size() > 0);
        // The log is saved aside while still connected, because disconnecting may fold it into the
        // main file or remove it.
        QVERIFY(QFile::copy(wal, e.carpeta.archivo(u"wal"_s)));
        e.bd->Desconectar();
        QVERIFY(QFile::copy(e.carpeta.archivo(u"wal"_s), wal));
        // These are a zeroed 32768-byte index and a fake journal; together with the stale log they
        // stand for a crash after the copy was taken.
        escribir(e.ruta + u"-shm"_s, QByteArray(32768, '\0'));
        escribir(e.ruta + u"-journal"_s, QByteArray(512, 'j'));
        c.RestaurarCopia();
        // The restore has to remove all three side files; a -wal left beside the restored file
        // would be read on the next open and bring back "después".
        for (const QString& s : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QVERIFY2(!QFileInfo::exists(e.ruta + s), qPrintable(s));
        e.bd->Conectar();
        QCOMPARE(leerNotas(e), u"buena"_s);
        // The integrity check shows that the restored file opens as a consistent database.
        QCOMPARE(TextoEscalar(*e.bd, u"PRAGMA integrity_check"_s), u"ok"_s);
    }

    // RestaurarCopia with no copy present must leave the database bytes exactly as they were.
    void sinCopiaNoHaceNada() {
        EntornoApp e;
        e.bd->Desconectar();
        const QByteArray antes = [&] {
            QFile f(e.ruta);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        auto c = TCopiaSeguridad::ParaBaseDatos(*e.base, e.ruta);
        c.RestaurarCopia();
        QFile f(e.ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    void carpetaQueNoSePuedeCrear() {
        EntornoApp e;
        e.bd->Desconectar();
        // A plain file named "fichero" makes any folder below it impossible to create.
        escribir(e.carpeta.archivo(u"fichero"_s), "x");
        TCopiaSeguridad c(*e.base);
        c.AsignarBaseDatos(e.ruta);
        // CarpetaCopia is public and replaces the folder that AsignarBaseDatos chose.
        c.CarpetaCopia = e.carpeta.archivo(u"fichero/sub"_s);
        try {
            c.HacerCopia();
            QFAIL("sin error");
        } catch (const EError& ex) {
            // The error quotes the requested folder, even though the thing blocking it is a file.
            QCOMPARE(ex.mensaje(), u"El directorio \"%1\" no existe."_s.arg(c.CarpetaCopia));
        }
    }
};

QTEST_GUILESS_MAIN(PruebaCopia)
#include "prueba_bd_copia.moc"
