// The schema upgrade at start-up, and the database a new installation gets.
#include "EntornoBD.h"
#include "db/Esquema.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDRestriccion.h"
#include "db/UBDVersion.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

class PruebaVersion : public QObject {
    Q_OBJECT

    static QStringList versiones(EntornoBD& e) {
        // Returns the Version strings in ID order.
        QStringList r;
        TConsulta q(*e.bd, u"select Version from Version order by ID"_s);
        while (q.Siguiente())
            r << q.Texto(u"Version"_s);
        return r;
    }
    // Back to the catalogue of before 4.5.2, with no version recorded.
    static void esquemaAntiguo(EntornoBD& e) {
        // Only the Aplicacion create statement from SentenciasEsquema(false) is rerun; every other
        // table stays as EntornoApp built it.
        e.sql(u"delete from Version"_s);
        e.sql(u"drop table Aplicacion"_s);
        for (const QString& s : SentenciasEsquema(false))
            if (s.startsWith(u"create table Aplicacion ("_s))
                e.sql(s);
    }

private slots:
    void desdeTablaVacia() {
        EntornoApp e;
        esquemaAntiguo(e);
        // Five applications are inserted, one more than the shortcut step fills.
        e.sql(
            u"insert into Aplicacion (ID, Nombre) values (1, 'Buscaminas de Windows'), (2, 'Solitario'), "
            "(3, 'InternetExplorer6'), (4, 'Ajedrez'), (5, 'Quinto')"_s);
        TBDVersion v(*e.bd);
        // With no version recorded, every step from 4.5.0 to 5.0.0 runs and is recorded.
        QVERIFY(v.ActualizarVersion(*e.base));
        QCOMPARE(versiones(e), (QStringList{u"4.5.0"_s, u"4.5.1"_s, u"4.5.2"_s, u"4.6.0"_s, u"5.0.0"_s}));
        QVERIFY(TextoEscalar(*e.bd, u"select Novedades from Version where ID = 1"_s)
                    .startsWith(u"Aquí comienza la aplicación."_s));
        QCOMPARE(TextoEscalar(*e.bd, u"select FechaLiberacion from Version where Version = '4.5.2'"_s).left(10),
                 u"2005-12-28"_s);
        // The first four entries become shortcuts 1 to 4 with the first word of their name.
        TConsulta q(
            *e.bd,
            u"select ID, AccesoDirectoIdx, AccesoDirectoMostrar, AccesoDirectoTexto from Aplicacion order by ID"_s);
        QStringList accesos;
        while (q.Siguiente())
            accesos << u"%1:%2:%3:%4"_s.arg(q.Entero(u"ID"_s))
                           .arg(q.Entero(u"AccesoDirectoIdx"_s))
                           .arg(q.Entero(u"AccesoDirectoMostrar"_s))
                           .arg(q.Texto(u"AccesoDirectoTexto"_s));
        // Each text is the first word cut to ten characters, so InternetExplorer6 becomes
        // InternetEx. The fifth row gets index 0, display flag 0 and empty text.
        QCOMPARE(accesos, (QStringList{u"1:1:-1:Buscaminas"_s, u"2:2:-1:Solitario"_s, u"3:3:-1:InternetEx"_s,
                                       u"4:4:-1:Ajedrez"_s, u"5:0:0:"_s}));
        // A second start finds everything recorded and changes nothing.
        QVERIFY(v.ActualizarVersion(*e.base));
        QCOMPARE(versiones(e).size(), 5);
    }

    void desde460() {
        EntornoApp e;
        // Dropping only the last entry keeps the columns of earlier steps, so only the 5.0.0 step
        // runs again.
        e.sql(u"delete from Version where Version = '5.0.0'"_s);
        TBDVersion v(*e.bd);
        QVERIFY(v.ActualizarVersion(*e.base));  // no alter table: it would fail on existing columns
        QCOMPARE(versiones(e), (QStringList{u"4.5.0"_s, u"4.5.1"_s, u"4.5.2"_s, u"4.6.0"_s, u"5.0.0"_s}));
        // The re-recorded 5.0.0 entry takes ID 5 again.
        QCOMPARE(Escalar(*e.bd, u"select max(ID) from Version"_s), 5);
    }

    void versionQueNoCoincide() {
        EntornoApp e;
        // An entry beyond the program's own 5.0.0 makes ActualizarVersion throw EBDVersion instead
        // of returning.
        e.sql(u"insert into Version (ID, Version) values (6, '6.1.0')"_s);
        TBDVersion v(*e.bd);
        try {
            v.ActualizarVersion(*e.base);
            QFAIL("aceptó otra versión");
        } catch (const EBDVersion& ex) {
            QCOMPARE(ex.mensaje(),
                     u"La versión de la base de datos (6.1.0) no coincide  con la del programa (5.0.0)."_s);
        }
    }

    void pasoQueFallaNoDejaRastro() {
        EntornoApp e;
        esquemaAntiguo(e);
        e.sql(u"alter table Aplicacion add AccesoDirectoTexto text"_s);  // the third statement will fail
        TBDVersion v(*e.bd);
        QVERIFY_THROWS_EXCEPTION(EBDException, v.ActualizarVersion(*e.base));
        // Versions 4.5.0 and 4.5.1 stay recorded, and the failed 4.5.2 step records nothing.
        QCOMPARE(versiones(e), (QStringList{u"4.5.0"_s, u"4.5.1"_s}));
        TConsulta q(*e.bd, u"select * from Aplicacion"_s);
        QVERIFY(!q.TieneColumna(u"AccesoDirectoIdx"_s));  // the step's columns went back with it
    }

    void baseDatosInicial_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("conDescargas");
        QTest::addColumn<bool>("configurar");
        // Configuring is needed unless both a password and a download folder are given. A
        // three-letter password counts as none, while five letters are enough.
        QTest::newRow("sin datos") << QString() << false << true;
        QTest::newRow("solo contraseña") << u"clave"_s << false << true;
        QTest::newRow("contraseña corta") << u"abc"_s << true << true;
        QTest::newRow("contraseña y descargas") << u"clave"_s << true << false;
    }
    void baseDatosInicial() {
        QFETCH(QString, password);
        QFETCH(bool, conDescargas);
        QFETCH(bool, configurar);
        OpcionesBaseDatosInicial o;
        o.codigo = 12;
        o.password = password;
        o.directorioDescargas = conDescargas ? u"/srv/descargas"_s : QString();
        EntornoApp e(true, o);
        // The new file must not be readable by group or others.
        QCOMPARE(QFile::permissions(e.ruta) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        TBDVersion v(*e.bd);
        QVERIFY(v.ActualizarVersion(*e.base));
        // After the upgrade, five versions are recorded.
        QCOMPARE(versiones(e).size(), 5);
        TBDConfiguracion c(*e.bd, *e.base);
        c.Cargar();
        QCOMPARE(c.EsNecesarioConfigurar(), configurar);
        QCOMPARE(c.Codigo(), 12);
        // The port is not among the options, so 130 comes from the initial database itself.
        QCOMPARE(c.PuertoComunicacion(), 130);
        QCOMPARE(c.Password(), password);
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Configuracion"_s), 1);
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Publicidad"_s), 1);
        QCOMPARE(Escalar(*e.bd, u"select count(*) from EstadoConexion"_s), 0);
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Log"_s), 0);
        // Every switch row has the length the accessor expects, so Cargar reads them all.
        for (int id = 1; id <= 7; ++id)
            QCOMPARE(Escalar(*e.bd, u"select length(Valor) from Restriccion where ID = %1"_s.arg(id)),
                     TBDRestriccion::LongitudFila(id));
        TBDRestriccion r(*e.bd);
        r.Cargar();
        QVERIFY(r.Valor(TRestriccion::chkBTOcultarContextual));
        QVERIFY(!r.Valor(TRestriccion::chkIEDownload));
        QCOMPARE(r.UnidadesOcultas().size(), 26);
    }

    void instalarNoPisaUnaBaseDatos() {
        EntornoBD e;
        e.sql(u"insert into Log (ID, Tipo) values (1, 0)"_s);
        // The connection is closed before the file is recreated and reopened afterwards.
        e.bd->Desconectar();
        // Without sobrescribir, an existing file makes creation throw, and its Log row survives.
        QVERIFY_THROWS_EXCEPTION(EBDException, CrearBaseDatosInicial(e.ruta, {}));
        e.bd->Conectar();
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Log"_s), 1);
        e.bd->Desconectar();
        OpcionesBaseDatosInicial o;
        o.sobrescribir = true;
        // With sobrescribir the file is replaced, so the Log row is gone.
        CrearBaseDatosInicial(e.ruta, o);
        e.bd->Conectar();
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Log"_s), 0);
    }
};

QTEST_GUILESS_MAIN(PruebaVersion)
#include "prueba_bd_version.moc"
