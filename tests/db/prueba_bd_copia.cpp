// The backup copy beside the database and its restore.
#include "EntornoBD.h"
#include "core/Utilidades.h"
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
        e.sql(u"delete from Log"_s);
        e.sql(u"insert into Log (ID, Tipo, Notas) values (1, 0, '%1')"_s.arg(texto));
    }
    static QString leerNotas(EntornoBD& e) { return TextoEscalar(*e.bd, u"select Notas from Log"_s); }
    static void escribir(const QString& ruta, const QByteArray& datos) {
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(datos);
    }

private slots:
    void copiaYRestaura() {
        EntornoApp e;
        notas(e, u"primera"_s);
        e.bd->Desconectar();
        auto c = TCopiaSeguridad::ParaBaseDatos(*e.base, e.ruta);
        QCOMPARE(c.RutaCopia(), UnirRuta(e.carpeta.ruta(), u"Copia QVTerminales"_s));
        QVERIFY(!c.ExisteCopia());
        c.HacerCopia();
        QVERIFY(c.ExisteCopia());
        e.bd->Conectar();
        notas(e, u"segunda"_s);
        e.bd->Desconectar();
        c.HacerCopia();  // the one copy now holds the second state
        e.bd->Conectar();
        notas(e, u"tercera"_s);
        e.bd->Desconectar();
        escribir(e.ruta, QByteArray(4096, 'x'));  // the database is damaged
        QVERIFY_THROWS_EXCEPTION(EBDException, e.bd->Conectar());
        c.RestaurarCopia();
        e.bd->Conectar();
        QCOMPARE(leerNotas(e), u"segunda"_s);
        QCOMPARE(QDir(e.carpeta.ruta()).entryList({u"*.tmp"_s}), QStringList());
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
        EjecutarSQL(e.bd->conexion(), u"PRAGMA wal_autocheckpoint = 0;"_s);
        notas(e, u"después"_s);
        const QString wal = e.ruta + u"-wal"_s;
        QVERIFY(QFileInfo(wal).size() > 0);
        QVERIFY(QFile::copy(wal, e.carpeta.archivo(u"wal"_s)));
        e.bd->Desconectar();
        QVERIFY(QFile::copy(e.carpeta.archivo(u"wal"_s), wal));
        escribir(e.ruta + u"-shm"_s, QByteArray(32768, '\0'));
        escribir(e.ruta + u"-journal"_s, QByteArray(512, 'j'));
        c.RestaurarCopia();
        for (const QString& s : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
            QVERIFY2(!QFileInfo::exists(e.ruta + s), qPrintable(s));
        e.bd->Conectar();
        QCOMPARE(leerNotas(e), u"buena"_s);
        QCOMPARE(TextoEscalar(*e.bd, u"PRAGMA integrity_check"_s), u"ok"_s);
    }

    void sinCopiaNoHaceNada() {
        EntornoApp e;
        e.bd->Desconectar();
        const QByteArray antes = [&] { QFile f(e.ruta); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        auto c = TCopiaSeguridad::ParaBaseDatos(*e.base, e.ruta);
        c.RestaurarCopia();
        QFile f(e.ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), antes);
    }

    void carpetaQueNoSePuedeCrear() {
        EntornoApp e;
        e.bd->Desconectar();
        escribir(e.carpeta.archivo(u"fichero"_s), "x");
        TCopiaSeguridad c(*e.base);
        c.AsignarBaseDatos(e.ruta);
        c.CarpetaCopia = e.carpeta.archivo(u"fichero/sub"_s);
        try {
            c.HacerCopia();
            QFAIL("sin error");
        } catch (const EError& ex) {
            QCOMPARE(ex.mensaje(), u"El directorio \"%1\" no existe."_s.arg(c.CarpetaCopia));
        }
    }
};

QTEST_GUILESS_MAIN(PruebaCopia)
#include "prueba_bd_copia.moc"
