// The connection: opening, its failures, compaction before every open, and
// the row operations every accessor shares.
#include "EntornoBD.h"
#include "db/ClavesDerivadas.h"
#include "db/Consulta.h"
#include "db/MarcaCierre.h"
#include "db/Motor.h"
#include "db/UBDPublicidad.h"
#include "platform/ArchivoSeguro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

class PruebaConexion : public QObject {
    Q_OBJECT

private slots:
    void archivoInexistente() {
        CarpetaPrueba c;
        const QString ruta = c.archivo(u"no está"_s);
        TBaseDatos bd(ruta, TBaseDatos::PasswordPrincipal());
        try {
            bd.Conectar();
            QFAIL("abrió un archivo que no existe");
        } catch (const EBDException& e) {
            QCOMPARE(e.mensaje(), u"La base de datos que está en \"%1\" no existe."_s.arg(ruta));
        }
        QVERIFY(!bd.Conectado());
        QVERIFY(!QFileInfo::exists(ruta));
    }

    void noSeAbre_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<QString>("password");
        QTest::newRow("contraseña errónea") << QByteArray() << u"otra"_s;
        QTest::newRow("no es una base de datos") << QByteArray(8192, 'x') << TBaseDatos::PasswordPrincipal();
        QTest::newRow("cabecera dañada") << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff')
                                         << TBaseDatos::PasswordPrincipal();
    }
    void noSeAbre() {
        QFETCH(QByteArray, contenido);
        QFETCH(QString, password);
        EntornoBD e(false);
        if (contenido.isEmpty()) {
            CrearBaseDatosInicial(e.ruta, {});
        } else {
            QFile f(e.ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        const QByteArray antes = [&] {
            QFile f(e.ruta);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        TBaseDatos bd(e.ruta, password);
        try {
            bd.Conectar();
            QFAIL("se abrió");
        } catch (const EBDException& ex) {
            // The engine's own words reach the caller.
            QVERIFY2(ex.mensaje().contains(u"not a database"_s), qPrintable(ex.mensaje()));
        }
        QVERIFY(!bd.Conectado());
        QFile f(e.ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);  // a failed open never rewrites the file
        QVERIFY(!QFileInfo::exists(e.carpeta.archivo(TBaseDatos::NombreTemporal())));
    }

    // Files that the engine still opens but that are not a sound terminal
    // database: the open fails, so that the caller restores the backup, and
    // the file is not turned into a clean-looking one on the way.
    void averiadaPeroSeAbre_data() {
        QTest::addColumn<QString>("averia");
        QTest::newRow("vacía") << u"vacía"_s;
        QTest::newRow("página sobrescrita") << u"página"_s;
        QTest::newRow("falta una tabla") << u"tabla"_s;
    }
    void averiadaPeroSeAbre() {
        QFETCH(QString, averia);
        EntornoBD e;
        e.sql(
            u"insert into Log (ID, Notas) select value, hex(randomblob(300)) from "
            "(with recursive n(value) as (select 1 union all select value + 1 from n where value < 300) select value from n)"_s);
        if (averia == u"tabla"_s)
            e.sql(u"drop table Restriccion"_s);
        e.bd->Desconectar();
        if (averia == u"vacía"_s) {
            QVERIFY(QFile::resize(e.ruta, 0));
        } else if (averia == u"página"_s) {
            // A page of the log's rows, well past the first (the schema), which the open reads.
            QFile f(e.ruta);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.size() > 8 * 4096);
            QVERIFY(f.seek((f.size() / 4096 / 2) * 4096));
            f.write(QByteArray(4096, '\x5a'));
        }
        const QByteArray antes = [&] {
            QFile f(e.ruta);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QVERIFY_THROWS_EXCEPTION(EBDException, e.bd->Conectar());
        QVERIFY(!e.bd->Conectado());
        QVERIFY(!e.bd->conexion());
        QFile f(e.ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
        QVERIFY(!QFileInfo::exists(e.carpeta.archivo(TBaseDatos::NombreTemporal())));
    }

    void segundoConectarNoCompacta() {
        EntornoBD e;
        const QString tmp = e.carpeta.archivo(TBaseDatos::NombreTemporal());
        QFile f(tmp);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("resto");
        f.close();
        e.bd->Conectar();
        QVERIFY(e.bd->Conectado());
        QVERIFY(QFileInfo::exists(tmp));  // a compaction would have removed it
    }

    // Every page is read at an open only when the last run did not close the
    // file cleanly: the marker of a clean close is there only between a
    // close and the next open.
    void cierreLimpioAhorraLaLecturaCompleta() {
        EntornoBD e;
        const QString marca = TMarcaCierre::RutaPara(e.ruta);
        const int alCrear = e.bd->ComprobacionesCompletas();
        QCOMPARE(alCrear, 1);  // nothing said the new file was closed cleanly
        QVERIFY(!QFileInfo::exists(marca));
        e.sql(u"insert into Log (ID, Tipo, Notas) values (1, 0, 'uno')"_s);
        e.bd->Desconectar();
        QVERIFY(QFileInfo::exists(marca));
        e.bd->Conectar();
        QCOMPARE(e.bd->ComprobacionesCompletas(), alCrear);
        QVERIFY(!QFileInfo::exists(marca));
        QCOMPARE(TextoEscalar(*e.bd, u"select Notas from Log"_s), u"uno"_s);
        e.reabrir();
        QCOMPARE(e.bd->ComprobacionesCompletas(), alCrear);
    }

    // What a killed or crashed run leaves: the file and its write-ahead log,
    // no marker. The next open reads every page and keeps the rows.
    void finSinCierreLeeTodo() {
        EntornoBD e;
        e.reabrir();
        e.sql(u"PRAGMA wal_autocheckpoint = 0;"_s);
        e.sql(u"insert into Log (ID, Tipo, Notas) values (1, 0, 'antes del corte')"_s);
        CarpetaPrueba otra;
        const QString copia = otra.archivo(u"QVTerminales"_s);
        QVERIFY(QFile::copy(e.ruta, copia));
        QVERIFY(QFileInfo(e.ruta + u"-wal"_s).size() > 0);
        QVERIFY(QFile::copy(e.ruta + u"-wal"_s, copia + u"-wal"_s));
        QVERIFY(!QFileInfo::exists(TMarcaCierre::RutaPara(e.ruta)));
        TBaseDatos bd(copia, TBaseDatos::PasswordPrincipal());
        bd.Conectar();
        QCOMPARE(bd.ComprobacionesCompletas(), 1);
        QCOMPARE(TextoEscalar(bd, u"select Notas from Log"_s), u"antes del corte"_s);
    }

    // A marker does not vouch for a file that changed after the close, or
    // that has a journal beside it.
    void marcaDeOtroEstadoNoCuenta_data() {
        QTest::addColumn<QString>("cambio");
        QTest::newRow("escrito por otra conexión") << u"escrito"_s;
        QTest::newRow("reemplazado") << u"reemplazado"_s;
        QTest::newRow("con diario") << u"diario"_s;
    }
    void marcaDeOtroEstadoNoCuenta() {
        QFETCH(QString, cambio);
        EntornoBD e;
        e.bd->Desconectar();
        QVERIFY(QFileInfo::exists(TMarcaCierre::RutaPara(e.ruta)));
        if (cambio == u"escrito"_s) {
            // Grows the file, so the change shows even within the clock's tick.
            sqlite3* c = AbrirConClave(e.ruta, TBaseDatos::PasswordPrincipal());
            EjecutarSQL(c, u"insert into Log (ID, Tipo, Notas) values (5, 0, hex(randomblob(20000)))"_s);
            QCOMPARE(sqlite3_close(c), SQLITE_OK);
        } else if (cambio == u"reemplazado"_s) {
            const QString otro = e.ruta + u".otro"_s;
            QVERIFY(QFile::copy(e.ruta, otro));
            QVERIFY(ReemplazarArchivo(otro, e.ruta));
        } else {
            QFile f(e.ruta + u"-journal"_s);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(512, '\0'));
        }
        TMarcaCierre marca(e.ruta);
        QVERIFY(!marca.Retirar());
        QVERIFY(!QFileInfo::exists(marca.Ruta()));
        QFile::remove(e.ruta + u"-journal"_s);
        const int antes = e.bd->ComprobacionesCompletas();
        e.bd->Conectar();
        QCOMPARE(e.bd->ComprobacionesCompletas(), antes + 1);
    }

    // A damaged page met during the run: the program may still close
    // normally, but the close is not recorded as clean.
    void averiaDuranteLaSesionNoCierraLimpio() {
        EntornoBD e;
        e.sql(
            u"insert into Log (ID, Notas) select value, hex(randomblob(300)) from "
            "(with recursive n(value) as (select 1 union all select value + 1 from n where value < 300) select value from n)"_s);
        e.reabrir();
        QCOMPARE(e.bd->ComprobacionesCompletas(), 1);
        {
            QFile f(e.ruta);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek((f.size() / 4096 / 2) * 4096));
            f.write(QByteArray(4096, '\x5a'));
        }
        QVERIFY_THROWS_EXCEPTION(EBDException, Escalar(*e.bd, u"select sum(length(Notas)) from Log"_s));
        e.bd->Desconectar();
        QVERIFY(!QFileInfo::exists(TMarcaCierre::RutaPara(e.ruta)));
        QVERIFY_THROWS_EXCEPTION(EBDException, e.bd->Conectar());
        QCOMPARE(e.bd->ComprobacionesCompletas(), 2);
    }

    void compactarBorraTemporalViejoYConservaDatos() {
        EntornoBD e;
        e.sql(u"insert into Log (ID, FechaHora, Tipo, Notas) values (7, '2024-01-01T10:00:00.000', 0, 'uno')"_s);
        e.sql(u"insert into Log (ID, FechaHora, Tipo, Notas) values (8, '2024-01-01T10:00:00.000', 0, 'dos')"_s);
        e.sql(u"delete from Log where ID = 7"_s);
        e.sql(u"insert into Log (ID, Notas) select ID + 100, Notas || hex(randomblob(400)) from Log"_s);
        for (int i = 0; i < 9; ++i)
            e.sql(
                u"insert into Log (ID, Notas) select ID + (select max(ID) from Log), Notas from Log where ID > 100"_s);
        e.sql(u"delete from Log where ID > 100"_s);
        e.bd->Desconectar();
        const qint64 antes = QFileInfo(e.ruta).size();
        const QString tmp = e.carpeta.archivo(TBaseDatos::NombreTemporal());
        for (const QString& f : {tmp, tmp + u"-journal"_s}) {
            QFile stale(f);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(QByteArray(3000, 'z'));
        }
        QFile::setPermissions(e.ruta, QFile::ReadOwner | QFile::WriteOwner);
        e.bd->Conectar();
        QCOMPARE(TextoEscalar(*e.bd, u"select Notas from Log"_s), u"dos"_s);
        QVERIFY2(QFileInfo(e.ruta).size() < antes / 4, "no se compactó");
        QVERIFY(!QFileInfo::exists(tmp));
        QVERIFY(!QFileInfo::exists(tmp + u"-journal"_s));
        // The compacted file keeps the database's owner-only mode.
        QCOMPARE(QFile::permissions(e.ruta) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    // Only a file with free pages is rebuilt at the open: one without any is
    // already what the compaction would make. A stale copy goes either way.
    void compactaSoloConPaginasLibres_data() {
        QTest::addColumn<bool>("borrado");
        QTest::newRow("sin páginas libres") << false;
        QTest::newRow("con páginas libres") << true;
    }
    void compactaSoloConPaginasLibres() {
        QFETCH(bool, borrado);
        EntornoBD e;
        e.sql(u"insert into Log (ID, Notas) select value, hex(randomblob(2000)) from "
              "(with recursive n(value) as (select 1 union all select value + 1 from n where value < 50) select value "
              "from n)"_s);
        if (borrado)
            e.sql(u"delete from Log where ID > 10"_s);
        e.bd->Desconectar();
        const QString tmp = e.carpeta.archivo(TBaseDatos::NombreTemporal());
        QFile stale(tmp);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("resto");
        stale.close();
        const auto inodo = [&] {
            struct stat st {};
            ::stat(QFile::encodeName(e.ruta).constData(), &st);
            return st.st_ino;
        };
        const auto antes = inodo();
        e.bd->Conectar();
        QCOMPARE(inodo() != antes, borrado);
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Log"_s), borrado ? 10 : 50);
        QCOMPARE(Escalar(*e.bd, u"PRAGMA freelist_count"_s), 0);
        QVERIFY(!QFileInfo::exists(tmp));
        QCOMPARE(e.bd->ComprobacionesCompletas(), 1);  // only the creation's open
    }

    // A process derives a file's key once and opens it with the raw key
    // after that; the compacted file and the backup copy keep the salt and so
    // that key. Whatever comes out must still open the engine's own way,
    // with the password, as an older client or another tool opens it.
    void claveDerivadaUnaVezYElMismoFormato() {
        EntornoBD e;
        e.sql(u"insert into Log (ID, Notas) select value, hex(randomblob(2000)) from "
              "(with recursive n(value) as (select 1 union all select value + 1 from n where value < 40) select value "
              "from n)"_s);
        e.sql(u"delete from Log where ID > 5"_s);
        e.bd->Desconectar();
        const QByteArray sal = TClavesDerivadas::SalDe(e.ruta);
        QCOMPARE(sal.size(), TClavesDerivadas::kTamanoSal);
        e.bd->Conectar();  // compacts: a new file
        QCOMPARE(Escalar(*e.bd, u"PRAGMA freelist_count"_s), 0);
        e.bd->Desconectar();
        const QString copia = e.carpeta.archivo(u"copia"_s);
        CopiarBaseDatos(e.ruta, TBaseDatos::PasswordPrincipal(), copia);
        const QByteArray clave = TBaseDatos::PasswordPrincipal().toUtf8();
        const auto filas = [](const QString& ruta, const QByteArray& llave, bool comoElMotor) {
            sqlite3* c = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                return -1;
            sqlite3_key(c, llave.constData(), int(llave.size()));
            int n = -1;
            try {
                EjecutarSQL(c, comoElMotor ? u"PRAGMA kdf_iter = 4000; PRAGMA cipher_page_size = 4096;"_s
                                           : u"PRAGMA cipher_page_size = 4096;"_s);
                TConsulta q(c, u"select count(*) as n from Log"_s);
                if (q.Siguiente())
                    n = int(q.Entero(u"n"_s));
            } catch (const EBDException&) {
            }
            sqlite3_close_v2(c);
            return n;
        };
        for (const QString& ruta : {e.ruta, copia}) {
            QCOMPARE(TClavesDerivadas::SalDe(ruta), sal);
            QCOMPARE(filas(ruta, clave, true), 5);
            QCOMPARE(filas(ruta, TClavesDerivadas::TextoClave(clave, sal, 4000), false), 5);
            QCOMPARE(filas(ruta, TClavesDerivadas::TextoClave("otra", sal, 4000), false), -1);
        }
        // Another file in the same place, with a salt of its own, opens too.
        QVERIFY(QFile::remove(e.ruta));
        CrearBaseDatosInicial(e.ruta, {});
        QVERIFY(TClavesDerivadas::SalDe(e.ruta) != sal);
        e.bd->Conectar();
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Log"_s), 0);
    }

    void cortePorLaMitadDeLaCompactacion() {
        EntornoBD e;
        e.sql(u"insert into Log (ID, FechaHora, Tipo, Notas) values (1, '2024-01-01T10:00:00.000', 0, 'dato')"_s);
        e.bd->Desconectar();
        const QString tmp = e.carpeta.archivo(TBaseDatos::NombreTemporal());
        QVERIFY(QDir().mkpath(e.carpeta.archivo(u"aparte"_s)));
        const QString foto = e.carpeta.archivo(u"aparte/foto"_s);
        // The power goes off once the new copy is complete, before the rename.
        e.bd->alCompactar = [&](const QString& temporal) {
            QCOMPARE(temporal, tmp);
            QVERIFY(QFile::copy(temporal, foto));
            throw std::runtime_error("corte");
        };
        QVERIFY(!e.bd->Compactar());
        e.bd->alCompactar = nullptr;
        // What the disk holds at the cut: the old database and a whole copy.
        QVERIFY(QFile::copy(foto, tmp));
        {
            // The copy at the cut was whole: had the rename happened, no row is lost.
            TBaseDatos copia(foto, TBaseDatos::PasswordPrincipal());
            copia.Conectar();
            QCOMPARE(TextoEscalar(copia, u"select Notas from Log"_s), u"dato"_s);
        }
        e.bd->Conectar();
        QCOMPARE(TextoEscalar(*e.bd, u"select Notas from Log"_s), u"dato"_s);
        QVERIFY(!QFileInfo::exists(tmp));
    }

    void compactarConOtraConexionAbierta() {
        EntornoBD e;
        e.sql(u"PRAGMA wal_autocheckpoint = 0;"_s);
        e.sql(u"insert into Log (ID, Notas) values (1, 'vivo')"_s);
        TBaseDatos otra(e.ruta, TBaseDatos::PasswordPrincipal());
        // The first connection's log is not folded back yet: the file alone
        // is not the whole database, so it must not be replaced.
        QVERIFY(!otra.Compactar());
        QCOMPARE(TextoEscalar(*e.bd, u"select Notas from Log"_s), u"vivo"_s);
        e.reabrir();
        QCOMPARE(TextoEscalar(*e.bd, u"select Notas from Log"_s), u"vivo"_s);
    }

    void durabilidad() {
        EntornoBD e;
        QCOMPARE(TextoEscalar(*e.bd, u"PRAGMA journal_mode"_s), u"wal"_s);
        QCOMPARE(Escalar(*e.bd, u"PRAGMA synchronous"_s), 2);  // FULL
    }

    void siguienteID() {
        EntornoBD e;
        TBDPublicidad p(*e.bd);
        e.sql(u"delete from Publicidad"_s);
        QCOMPARE(p.SiguienteID(), 1);
        e.sql(u"insert into Publicidad (ID) values (3)"_s);
        e.sql(u"insert into Publicidad (ID) values (41)"_s);
        QCOMPARE(p.SiguienteID(), 42);
    }

    void guardar() {
        EntornoBD e;
        e.sql(u"delete from Publicidad"_s);
        TBDPublicidad p(*e.bd);
        p.ID = 1;
        p.Texto = u"Bienvenido"_s;
        p.Guardar();  // empty table: the row is inserted
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Publicidad"_s), 1);
        e.sql(u"insert into Publicidad (ID, Texto) values (2, 'segunda')"_s);
        p.Texto = u"Ofertas"_s;
        p.Color = 255;
        p.Guardar();  // filled: the first row is overwritten, nothing added
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Publicidad"_s), 2);
        QCOMPARE(TextoEscalar(*e.bd, u"select Texto from Publicidad where ID = 1"_s), u"Ofertas"_s);
        QCOMPARE(Escalar(*e.bd, u"select Color from Publicidad where ID = 1"_s), 255);
        QCOMPARE(TextoEscalar(*e.bd, u"select Texto from Publicidad where ID = 2"_s), u"segunda"_s);
        e.reabrir();
        TBDPublicidad leida(*e.bd);
        leida.Cargar();
        QCOMPARE(leida.Texto, u"Ofertas"_s);
    }

    void errorDelMotorLlegaAlLlamador() {
        EntornoBD e;
        TBDPublicidad p(*e.bd);
        QVERIFY_THROWS_EXCEPTION(EBDException, p.EjecutarSQL(u"insert into NoExiste values (1)"_s));
        e.bd->Desconectar();
        QVERIFY_THROWS_EXCEPTION(EBDException, p.Cargar());
    }
};

QTEST_GUILESS_MAIN(PruebaConexion)
#include "prueba_bd_conexion.moc"
