// The installer: a program folder from nothing, and a second run that
// replaces the programs and keeps every row of the data.
#include "base/Excepciones.h"
#include "comun/CarpetaPrueba.h"
#include "db/Consulta.h"
#include "db/UBDLog.h"
#include "db/UBaseDatos.h"
#include "tools/qvinstalar/Instalador.h"
#include "comun/ArchivosPrueba.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// A stand-in build folder: the four programs as small files.
QString origenFalso(const prueba::CarpetaPrueba& c, const QByteArray& contenido) {
    const QString origen = c.archivo(u"origen"_s);
    QDir().mkpath(origen);
    for (const QString& p : {u"qvterminales"_s, u"dozazazezu"_s, u"qvexplorador"_s, u"qveditor"_s}) {
        QFile f(QDir(origen).filePath(p));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(contenido);
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return origen;
}

}  // namespace

class PruebaInstalador : public QObject {
    Q_OBJECT
private slots:
    void carpetaNueva();
    void segundaPasadaConservaDatos();
    void opcionesErroneas_data();
    void opcionesErroneas();
};

void PruebaInstalador::carpetaNueva() {
    prueba::CarpetaPrueba c;
    OpcionesInstalacion o;
    o.destino = c.archivo(u"qv"_s);
    o.origen = origenFalso(c, "v1");
    o.terminal = 4;
    o.puerto = 2130;
    o.password = u"secreta"_s;
    o.descargas = c.archivo(u"qv/Descargas"_s);
    Instalador(o).Ejecutar();

    // Every folder named by CarpetasPrograma must exist under qv, and the failure message gives
    // the folder's name.
    for (const QString& d : Instalador::CarpetasPrograma())
        QVERIFY2(QDir(c.archivo(u"qv/"_s + d)).exists(), qPrintable(d));
    // qvterminales lands at the top of the destination and the other three programs land under
    // Bin, each with the source's bytes, here "v1".
    QCOMPARE(leerArchivo(c.archivo(u"qv/qvterminales"_s)), QByteArray("v1"));
    for (const QString& p : {u"dozazazezu"_s, u"qvexplorador"_s, u"qveditor"_s})
        QVERIFY(QFile::exists(c.archivo(u"qv/Bin/"_s + p)));
    QVERIFY(QFileInfo(c.archivo(u"qv/qvterminales"_s)).isExecutable());
    // The default skin is non-empty even though the source folder holds only the four programs.
    QVERIFY(QFileInfo(c.archivo(u"qv/Skins/SkinDefault.res"_s)).size() > 0);

    // The database opens with the program's key and holds the options.
    TBaseDatos bd(c.archivo(u"qv/QVTerminales"_s), TBaseDatos::PasswordPrincipal());
    bd.Conectar();
    TConsulta q(bd,
                u"select Codigo, PuertoComunicacion, Password, SkinRuta, EsNecesarioConfigurar from Configuracion"_s);
    // At least one Configuracion row must exist; the checks read the first one.
    QVERIFY(q.Siguiente());
    // The options come back as stored: terminal 4 becomes Codigo and puerto 2130 becomes
    // PuertoComunicacion.
    QCOMPARE(q.Entero(u"Codigo"_s), 4);
    QCOMPARE(q.Entero(u"PuertoComunicacion"_s), 2130);
    QCOMPARE(q.Texto(u"Password"_s), u"secreta"_s);
    QCOMPARE(q.Texto(u"SkinRuta"_s), u"SkinDefault.res"_s);
    // A password and a downloads folder were given: the terminal starts without the wizard.
    QVERIFY(!q.Booleano(u"EsNecesarioConfigurar"_s));
}

void PruebaInstalador::segundaPasadaConservaDatos() {
    prueba::CarpetaPrueba c;
    OpcionesInstalacion o;
    o.destino = c.archivo(u"qv"_s);
    o.origen = origenFalso(c, "v1");
    o.terminal = 4;
    // The first run gives no puerto, password or descargas, so it takes whatever
    // OpcionesInstalacion defaults to.
    Instalador(o).Ejecutar();
    const QString ruta = c.archivo(u"qv/QVTerminales"_s);
    {
        // The inner block closes the connection before the file is read byte for byte, and the
        // three start records give the data rows that must survive.
        TBaseDatos bd(ruta, TBaseDatos::PasswordPrincipal());
        bd.Conectar();
        TBDLog log(bd);
        for (int i = 0; i < 3; ++i)
            log.RegistrarInicio();
    }
    // The whole file is kept as bytes, so any rewrite fails the later comparison, even one that
    // keeps the same rows.
    const QByteArray antes = leerArchivo(ruta);

    // New programs, other options: the programs change, the data does not.
    o.origen = origenFalso(c, "v2");
    // Terminal 9 and port 999 differ from the first run, yet the database must stay byte-equal, so
    // these options never reach the existing file.
    o.terminal = 9;
    o.puerto = 999;
    Instalador segunda(o);
    segunda.Ejecutar();
    QCOMPARE(leerArchivo(c.archivo(u"qv/qvterminales"_s)), QByteArray("v2"));
    QCOMPARE(leerArchivo(c.archivo(u"qv/Bin/dozazazezu"_s)), QByteArray("v2"));
    QCOMPARE(leerArchivo(ruta), antes);
    // The report lines, joined into one text, must state that the database is kept.
    QVERIFY(segunda.Informe().join(u'\n').contains(u"se conserva"_s));
    // No qvterminales.nuevo may remain beside the replaced program after the run.
    QVERIFY(!QFile::exists(c.archivo(u"qv/qvterminales.nuevo"_s)));
}

void PruebaInstalador::opcionesErroneas_data() {
    QTest::addColumn<int>("puerto");
    QTest::addColumn<int>("terminal");
    QTest::addColumn<QString>("mensaje");
    // Ports 0 and 32768 sit just outside 1..32767 and share one message; the third row uses a
    // valid port, 130, so only the terminal rule can fail.
    QTest::newRow("puerto 0") << 0 << 1 << u"El puerto debe estar entre 1 y 32767."_s;
    QTest::newRow("puerto 32768") << 32768 << 1 << u"El puerto debe estar entre 1 y 32767."_s;
    QTest::newRow("terminal negativo") << 130 << -1 << u"El número de terminal no puede ser negativo."_s;
}

void PruebaInstalador::opcionesErroneas() {
    QFETCH(int, puerto);
    QFETCH(int, terminal);
    QFETCH(QString, mensaje);
    prueba::CarpetaPrueba c;
    OpcionesInstalacion o;
    o.destino = c.archivo(u"qv"_s);
    o.origen = origenFalso(c, "v1");
    o.puerto = puerto;
    o.terminal = terminal;
    try {
        // Ejecutar must throw EError; reaching QFAIL means the bad options were accepted.
        Instalador(o).Ejecutar();
        QFAIL("no error");
    } catch (const EError& e) {
        QCOMPARE(e.mensaje(), mensaje);
    }
    // Nothing was laid out.
    QVERIFY(!QFile::exists(c.archivo(u"qv/QVTerminales"_s)));
}

QTEST_GUILESS_MAIN(PruebaInstalador)
#include "prueba_instalador.moc"
