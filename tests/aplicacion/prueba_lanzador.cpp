// Launching: what a start request becomes, read from the simulated journal
// (program, parameters, working folder, show mode).
#include "aplicacion/ULanzador.h"
#include "comun/CarpetaPrueba.h"
#include "comun/Falsos.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "platform/simulada/Diario.h"
#include "platform/Registro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

// init builds the folder, platform, base, restrictions and database for each test, and cleanup
// destroys them in reverse order, so each test starts with an empty folder and journal.
class PruebaLanzador : public QObject {
    Q_OBJECT

    std::unique_ptr<prueba::CarpetaPrueba> carpeta_;
    std::unique_ptr<Plataforma> plataforma_;
    std::unique_ptr<TAplicacionBase> base_;
    std::unique_ptr<TRestricciones> restricciones_;
    std::unique_ptr<TBaseDatos> bd_;
    prueba::MensajesFalsos mensajes_;

    // Creates an empty file with its parent folders; the launcher only needs the file to exist.
    QString crearPrograma(const QString& relativa) {
        const QString ruta = carpeta_->archivo(relativa);
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        return ruta;
    }
    // The shell lines of the journal, without the service and action fields.
    QList<QStringList> arranques() const {
        QList<QStringList> r;
        for (const QStringList& l : Diario::leer(carpeta_->diario()))
            if (l.size() == 6 && l[0] == u"shell"_s && l[1] == u"ejecutar"_s)
                r << l.mid(2);
        return r;
    }
    // An allowed application with the given path, parameters and menu key, stored in the test
    // database.
    std::unique_ptr<TAppPermitida> app(const QString& ruta, const QString& params, int clave) {
        auto a = std::make_unique<TAppPermitida>(*bd_, *base_);
        a->Aux().Ejecutable.SetRuta(ruta);
        a->Aux().Ejecutable.SetParams(params);
        a->ClaveMenu = clave;
        return a;
    }

private slots:
    void init() {
        // Set before crearPlataforma so that the simulated platform is built.
        qputenv("QV_PLATAFORMA", "simulada");
        carpeta_ = std::make_unique<prueba::CarpetaPrueba>();
        plataforma_ = crearPlataforma(carpeta_->ruta());
        base_ = std::make_unique<TAplicacionBase>(*plataforma_, carpeta_->archivo(u"qvterminales"_s));
        restricciones_ = std::make_unique<TRestricciones>(*base_);
        bd_ = std::make_unique<TBaseDatos>(carpeta_->archivo(u"QVTerminales"_s), u"x"_s);
        // Notices and errors from the previous test are cleared.
        mensajes_ = {};
    }
    void cleanup() {
        bd_.reset();
        restricciones_.reset();
        base_.reset();
        plataforma_.reset();
        carpeta_.reset();
    }

    void descripcion_data() {
        QTest::addColumn<QString>("carpeta");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("params");
        QTest::newRow("sin parametros") << u"Juegos/Buscaminas"_s << u"minas"_s << QString();
        QTest::newRow("con parametros") << u"Programas/Editor"_s << u"editor"_s << u"-n \"a b\""_s;
        QTest::newRow("carpeta con espacios") << u"Mis Programas/Hoja"_s << u"hoja.sh"_s << u"-x"_s;
    }
    // The working folder is the program's own folder, the parameters pass unchanged and the show
    // mode is normal.
    void descripcion() {
        QFETCH(QString, carpeta);
        QFETCH(QString, nombre);
        QFETCH(QString, params);
        const QString ruta = crearPrograma(carpeta + u'/' + nombre);
        TFileDatos exe;
        exe.SetRuta(ruta);
        exe.SetParams(params);
        TLanzador(*restricciones_, &mensajes_).EjecutarArchivo(exe);
        const QString dir = carpeta_->archivo(carpeta);
        QCOMPARE(arranques(), (QList<QStringList>{{ruta, params, dir, u"normal"_s}}));
        QVERIFY(mensajes_.errores.isEmpty());
    }

    // "/opt/juego/bin" splits into "/opt/juego" and "bin" and comes back as the same path.
    void rutaConSeparadorFinal() {
        TFileDatos exe;
        exe.SetRuta(u"/opt/juego/bin"_s);
        // Split at the last separator and joined back with exactly one.
        QCOMPARE(TLanzador::RutaEjecutable(exe), u"/opt/juego/bin"_s);
        TFileDatos vacio;
        // An empty path and a bare name without a folder both give an empty path.
        QCOMPARE(TLanzador::RutaEjecutable(vacio), QString());
        vacio.SetRuta(u"soloNombre"_s);
        QCOMPARE(TLanzador::RutaEjecutable(vacio), QString());
        // Launching that empty path starts nothing and reports nothing.
        TLanzador(*restricciones_, &mensajes_).EjecutarArchivo(vacio);
        QVERIFY(arranques().isEmpty());
        QVERIFY(mensajes_.errores.isEmpty());
    }

    // The file was never created, so the launch is refused with an error naming the path.
    void programaBorrado() {
        const QString ruta = carpeta_->archivo(u"Juegos/borrado"_s);
        TFileDatos exe;
        exe.SetRuta(ruta);
        TLanzador(*restricciones_, &mensajes_).EjecutarArchivo(exe);
        QCOMPARE(mensajes_.errores, QStringList{u"El archivo \"%1\" no existe."_s.arg(ruta)});
        QVERIFY(arranques().isEmpty());
    }

    // Key -1 marks the first program as not listed; neither -1 nor the unknown key 5 launches
    // anything, and only key 0 starts the second program in its own folder.
    void porFilaDelMenu() {
        TAppPermitidaList lista(*bd_);
        const QString uno = crearPrograma(u"a/uno"_s), dos = crearPrograma(u"b/dos"_s);
        lista.Agregar(app(uno, u"-1"_s, -1));  // not listed
        lista.Agregar(app(dos, u"-2"_s, 0));
        TLanzador l(*restricciones_, &mensajes_);
        l.EjecutarAplicacion(lista, -1);
        l.EjecutarAplicacion(lista, 5);
        QVERIFY(arranques().isEmpty());
        l.EjecutarAplicacion(lista, 0);
        QCOMPARE(arranques(), (QList<QStringList>{{dos, u"-2"_s, carpeta_->archivo(u"b"_s), u"normal"_s}}));
    }

    void explorador_data() {
        QTest::addColumn<bool>("mostrar");
        QTest::addColumn<bool>("instalado");
        QTest::newRow("oculto") << false << true;
        QTest::newRow("sin programa") << true << false;
        QTest::newRow("normal") << true << true;
    }
    // The configuration has no database; only its download flag and folder are read.
    void explorador() {
        QFETCH(bool, mostrar);
        QFETCH(bool, instalado);
        const QString bin = base_->CarpetaBin();
        if (instalado)
            crearPrograma(u"Bin/qvexplorador"_s);
        TBDConfiguracion config(nullptr, *base_);
        config.SetSkinMostrarDescargas(mostrar);
        const QString descargas = carpeta_->archivo(u"Mis Descargas"_s);
        config.SetDirectorioDescargas(descargas);
        TFicheroIni ini(u"x"_s, carpeta_->archivo(u"Config.ini"_s));
        ini.Carpetas = {u"/srv/Musica"_s, u"/srv/Fotos"_s};

        TLanzador(*restricciones_, &mensajes_).EjecutarExplorador(*base_, config, ini);

        auto& reg = plataforma_->registro();
        const auto cuenta =
            reg.leerEntero(RaizRegistro::UsuarioActual, TAplicacionBase::claveAjustes(), u"CarpetasCount"_s);
        // When hidden, a notice is shown, nothing is launched and the folder count is not written.
        if (!mostrar) {
            QCOMPARE(mensajes_.avisos, QStringList{u"Esta opción no está disponible."_s});
            QVERIFY(arranques().isEmpty());
            QVERIFY(!cuenta);
            return;
        }
        QVERIFY(mensajes_.avisos.isEmpty() && mensajes_.errores.isEmpty());
        // The two ini folders are counted in the user's settings even when the explorer is
        // missing.
        QCOMPARE(cuenta.value_or(0), 2u);
        const auto a = arranques();
        if (!instalado) {
            // Without the explorer nothing is launched, and no error is shown.
            QVERIFY(a.isEmpty());
            return;
        }
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0][0], QDir(bin).filePath(u"qvexplorador"_s));
        // The folder reaches the explorer as its one argument, spaces and all.
        QCOMPARE(QProcess::splitCommand(a[0][1]), QStringList{descargas});
        QCOMPARE(QDir(a[0][2]), QDir(bin));
        QCOMPARE(a[0][3], u"normal"_s);
    }

    void argumentoUnico_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("simple") << u"/srv/descargas"_s;
        QTest::newRow("espacios") << u"/srv/Mis Descargas/x y"_s;
        QTest::newRow("comillas") << u"/srv/a \"b\""_s;
    }
    // The quoted text must split back into exactly one argument, with spaces and quotes kept.
    void argumentoUnico() {
        QFETCH(QString, texto);
        QCOMPARE(QProcess::splitCommand(TLanzador::ArgumentoUnico(texto)), QStringList{texto});
    }
};

QTEST_MAIN(PruebaLanzador)
#include "prueba_lanzador.moc"
