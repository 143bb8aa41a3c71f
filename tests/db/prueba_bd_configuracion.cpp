// The configuration record: validation, the two setters that do more than
// store, and the round trip through the table.
#include "EntornoBD.h"
#include "base/Utilidades.h"
#include "db/UBDConfiguracion.h"
#include "platform/Registro.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// Turns the outcome of `Validar` into a word, so a data row can name the expected failure. The
// result is "ok", "falso", or the name of the configuration exception that was caught. Any other
// exception escapes and fails the test.
QString resultado(TBDConfiguracion& c) {
    try {
        return c.Validar() ? u"ok"_s : u"falso"_s;
    } catch (const EConfigMonederoTiempo&) {
        return u"EConfigMonederoTiempo"_s;
    } catch (const EConfigAvisoSonoroFichero&) {
        return u"EConfigAvisoSonoroFichero"_s;
    } catch (const EConfigAvisoSonoroNoExiste&) {
        return u"EConfigAvisoSonoroNoExiste"_s;
    } catch (const EConfigAvisoSonoroTiempo&) {
        return u"EConfigAvisoSonoroTiempo"_s;
    } catch (const EConfigAvisoVisualTiempo&) {
        return u"EConfigAvisoVisualTiempo"_s;
    } catch (const EConfigPasswordVacio&) {
        return u"EConfigPasswordVacio"_s;
    } catch (const EConfigPasswordPeque&) {
        return u"EConfigPasswordPeque"_s;
    } catch (const EConfigPublicidadTiempo&) {
        return u"EConfigPublicidadTiempo"_s;
    } catch (const EConfigPublicidadRuta&) {
        return u"EConfigPublicidadRuta"_s;
    } catch (const EConfigPublicidadNoExiste&) {
        return u"EConfigPublicidadNoExiste"_s;
    } catch (const EConfigDirDescargasNoExiste&) {
        return u"EConfigDirDescargasNoExiste"_s;
    }
}

// Writes one byte so the path exists as a non-empty file. A failed open is not checked here; the
// later existence checks would then report it.
void crearArchivo(const QString& ruta) {
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

}  // namespace

// Covers the configuration record: `Validar`'s checks and their order, how skin and Flash paths
// are stored, when the registry copy of the password is written, and a save-and-reload round trip.
class PruebaConfiguracion : public QObject {
    Q_OBJECT

    QString registro(EntornoApp& e) {
        // Reads the stored "Password" value under the current user's settings key; empty when it
        // is absent.
        return e.plataforma->registro()
            .leerTexto(RaizRegistro::UsuarioActual, TAplicacionBase::claveAjustes(), u"Password"_s)
            .value_or(QString());
    }

private slots:
    void validar_data() {
        // Each row is a map from a setter name to its value. The values "@archivo", "@carpeta" and
        // "@falta" stand for an existing file, an existing folder and a missing path, and the key
        // "@flash" creates the Flash file in Bin.
        QTest::addColumn<QVariantMap>("cambios");
        QTest::addColumn<QString>("esperado");
        using M = QVariantMap;
        QTest::newRow("válida") << M{} << u"ok"_s;
        // The coin-box wait is checked only when the coin box is used and its action is not 0, as
        // the next two rows show.
        QTest::newRow("monedero que actúa, espera negativa")
            << M{{u"MonederoUsar"_s, true}, {u"MonederoAccion"_s, 2}, {u"MonederoTiempo"_s, -1}}
            << u"EConfigMonederoTiempo"_s;
        QTest::newRow("monedero sin acción, espera negativa")
            << M{{u"MonederoUsar"_s, true}, {u"MonederoAccion"_s, 0}, {u"MonederoTiempo"_s, -1}} << u"ok"_s;
        QTest::newRow("monedero sin usar") << M{{u"MonederoAccion"_s, 3}, {u"MonederoTiempo"_s, -1}} << u"ok"_s;
        // A wait of zero passes; only negative waits fail.
        QTest::newRow("monedero espera cero")
            << M{{u"MonederoUsar"_s, true}, {u"MonederoAccion"_s, 1}, {u"MonederoTiempo"_s, 0}} << u"ok"_s;
        QTest::newRow("sonido sin fichero") << M{{u"AvisoSonoroMostrar"_s, true}} << u"EConfigAvisoSonoroFichero"_s;
        QTest::newRow("sonido que no existe")
            << M{{u"AvisoSonoroMostrar"_s, true}, {u"AvisoSonoroFichero"_s, u"@falta"_s}}
            << u"EConfigAvisoSonoroNoExiste"_s;
        // A folder does not count as an existing sound file.
        QTest::newRow("sonido es una carpeta")
            << M{{u"AvisoSonoroMostrar"_s, true}, {u"AvisoSonoroFichero"_s, u"@carpeta"_s}}
            << u"EConfigAvisoSonoroNoExiste"_s;
        QTest::newRow("sonido con tiempo negativo") << M{{u"AvisoSonoroMostrar"_s, true},
                                                         {u"AvisoSonoroFichero"_s, u"@archivo"_s},
                                                         {u"AvisoSonoroTiempo"_s, -1}}
                                                    << u"EConfigAvisoSonoroTiempo"_s;
        QTest::newRow("sonido correcto") << M{{u"AvisoSonoroMostrar"_s, true}, {u"AvisoSonoroFichero"_s, u"@archivo"_s}}
                                         << u"ok"_s;
        // With the sound warning off, neither its file nor its time is checked.
        QTest::newRow("sin sonido, fichero que falta")
            << M{{u"AvisoSonoroFichero"_s, u"@falta"_s}, {u"AvisoSonoroTiempo"_s, -5}} << u"ok"_s;
        QTest::newRow("aviso visual negativo")
            << M{{u"AvisoVisualMostrar"_s, true}, {u"AvisoVisualTiempo"_s, -1}} << u"EConfigAvisoVisualTiempo"_s;
        QTest::newRow("aviso visual cero")
            << M{{u"AvisoVisualMostrar"_s, true}, {u"AvisoVisualTiempo"_s, 0}} << u"ok"_s;
        // The password must be non-empty and have at least 4 characters: 3 fails, 4 passes.
        QTest::newRow("sin contraseña") << M{{u"Password"_s, QString()}} << u"EConfigPasswordVacio"_s;
        QTest::newRow("contraseña de 3") << M{{u"Password"_s, u"abc"_s}} << u"EConfigPasswordPeque"_s;
        QTest::newRow("contraseña de 4") << M{{u"Password"_s, u"abcd"_s}} << u"ok"_s;
        // The download folder must exist and must be a folder; blank, missing and file paths all
        // fail the same way.
        QTest::newRow("descargas en blanco")
            << M{{u"DirectorioDescargas"_s, QString()}} << u"EConfigDirDescargasNoExiste"_s;
        QTest::newRow("descargas que no existe")
            << M{{u"DirectorioDescargas"_s, u"@falta"_s}} << u"EConfigDirDescargasNoExiste"_s;
        QTest::newRow("descargas es un fichero")
            << M{{u"DirectorioDescargas"_s, u"@archivo"_s}} << u"EConfigDirDescargasNoExiste"_s;
        QTest::newRow("salvapantallas con espera negativa")
            << M{{u"PublicidadTipo"_s, 1}, {u"PublicidadTiempo"_s, -1}} << u"EConfigPublicidadTiempo"_s;
        // The advert wait is checked only when an advert type is set.
        QTest::newRow("sin salvapantallas, espera negativa") << M{{u"PublicidadTiempo"_s, -1}} << u"ok"_s;
        QTest::newRow("salvapantallas de Windows sin ruta") << M{{u"PublicidadTipo"_s, 1}} << u"ok"_s;
        QTest::newRow("web sin ruta") << M{{u"PublicidadTipo"_s, 2}} << u"EConfigPublicidadRuta"_s;
        // Type 2 checks the path as a local file, so a web address fails as not existing.
        QTest::newRow("web con una URL") << M{{u"PublicidadTipo"_s, 2},
                                              {u"PublicidadRuta"_s, u"http://example.com/a.html"_s}}
                                         << u"EConfigPublicidadNoExiste"_s;
        QTest::newRow("web con fichero") << M{{u"PublicidadTipo"_s, 2}, {u"PublicidadRuta"_s, u"@archivo"_s}}
                                         << u"ok"_s;
        // For type 3 an empty path is replaced by "swfqv.swf" in Bin, so the result depends on
        // whether that file is there.
        QTest::newRow("flash sin ruta ni fichero") << M{{u"PublicidadTipo"_s, 3}} << u"EConfigPublicidadNoExiste"_s;
        QTest::newRow("flash sin ruta, fichero en Bin") << M{{u"PublicidadTipo"_s, 3}, {u"@flash"_s, true}} << u"ok"_s;
        // Several faults at once show the order of the checks: coin box, then password, then
        // download folder.
        QTest::newRow("el monedero va antes que la contraseña") << M{{u"MonederoUsar"_s, true},
                                                                     {u"MonederoAccion"_s, 1},
                                                                     {u"MonederoTiempo"_s, -1},
                                                                     {u"Password"_s, QString()}}
                                                                << u"EConfigMonederoTiempo"_s;
        QTest::newRow("la contraseña va antes que las descargas")
            << M{{u"Password"_s, u"ab"_s}, {u"DirectorioDescargas"_s, QString()}} << u"EConfigPasswordPeque"_s;
    }
    void validar() {
        QFETCH(QVariantMap, cambios);
        QFETCH(QString, esperado);
        EntornoApp e(false);
        const QString archivo = e.carpeta.archivo(u"aviso.wav"_s);
        crearArchivo(archivo);
        const QString carpeta = e.carpeta.archivo(u"Descargas"_s);
        QVERIFY(QDir().mkpath(carpeta));
        auto ruta = [&](const QVariant& v) {
            const QString t = v.toString();
            if (t == u"@archivo"_s)
                return archivo;
            if (t == u"@carpeta"_s)
                return carpeta;
            if (t == u"@falta"_s)
                return e.carpeta.archivo(u"no-existe"_s);
            return t;
        };
        TBDConfiguracion c(nullptr, *e.base);  // no database: validation only
        // A valid password and an existing download folder, so an unchanged record validates and
        // each row changes only what it tests.
        c.SetPassword(u"1234"_s);
        c.SetDirectorioDescargas(carpeta);
        // A `QVariantMap` iterates in key order, not the order written in the row, so "@flash" is
        // handled first and the setters run alphabetically.
        for (auto it = cambios.cbegin(); it != cambios.cend(); ++it) {
            const QString& k = it.key();
            const QVariant& v = it.value();
            if (k == u"MonederoUsar"_s)
                c.SetMonederoUsar(v.toBool());
            else if (k == u"MonederoAccion"_s)
                c.SetMonederoAccion(quint8(v.toInt()));
            else if (k == u"MonederoTiempo"_s)
                c.SetMonederoTiempo(qint16(v.toInt()));
            else if (k == u"AvisoSonoroMostrar"_s)
                c.SetAvisoSonoroMostrar(v.toBool());
            else if (k == u"AvisoSonoroFichero"_s)
                c.SetAvisoSonoroFichero(ruta(v));
            else if (k == u"AvisoSonoroTiempo"_s)
                c.SetAvisoSonoroTiempo(qint16(v.toInt()));
            else if (k == u"AvisoVisualMostrar"_s)
                c.SetAvisoVisualMostrar(v.toBool());
            else if (k == u"AvisoVisualTiempo"_s)
                c.SetAvisoVisualTiempo(qint16(v.toInt()));
            else if (k == u"Password"_s)
                c.SetPassword(v.toString());
            else if (k == u"DirectorioDescargas"_s)
                c.SetDirectorioDescargas(ruta(v));
            else if (k == u"PublicidadTipo"_s)
                c.SetPublicidadTipo(quint8(v.toInt()));
            else if (k == u"PublicidadTiempo"_s)
                c.SetPublicidadTiempo(qint16(v.toInt()));
            else if (k == u"PublicidadRuta"_s)
                c.SetPublicidadRuta(ruta(v));
            else if (k == u"@flash"_s)
                crearArchivo(UnirRuta(e.base->CarpetaBin(), u"swfqv.swf"_s));
            else
                QFAIL(qPrintable(k));
        }
        // `resultado` is given the instance with no database, so only validation is exercised.
        QCOMPARE(resultado(c), esperado);
        // Type 3 gets the default Flash path whether or not the file exists, so this holds for
        // both Flash rows.
        if (c.PublicidadTipo() == 3)  // an empty Flash path is filled in either way
            QCOMPARE(c.PublicidadRuta(), UnirRuta(e.base->CarpetaBin(), u"swfqv.swf"_s));
    }

    void skinRuta_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("esperado");  // file name in "Skins"; empty: no skin
        QTest::newRow("vacío") << QString() << QString();
        // The old ".skn" format is dropped, whatever its case, and leaves no skin.
        QTest::newRow("formato viejo") << u"azul.skn"_s << QString();
        QTest::newRow("formato viejo en mayúsculas") << u"AZUL.SKN"_s << QString();
        QTest::newRow("skin") << u"azul.res"_s << u"azul.res"_s;
        // Only the file name is kept, whether the path uses / or \; it is re-rooted in the
        // program's Skins folder.
        QTest::newRow("ruta completa") << u"/otra/carpeta/verde.res"_s << u"verde.res"_s;
        QTest::newRow("ruta de Windows") << u"C:\\Skins\\rojo.res"_s << u"rojo.res"_s;
    }
    void skinRuta() {
        QFETCH(QString, nombre);
        QFETCH(QString, esperado);
        EntornoApp e;
        TBDConfiguracion c(*e.bd, *e.base);
        c.Cargar();
        c.SetSkinRuta(nombre);
        QCOMPARE(c.SkinRuta(), esperado.isEmpty() ? QString() : UnirRuta(e.base->CarpetaSkins(), esperado));
        c.SetSkinRuta(c.SkinRuta());  // handing the path back does not join it twice
        QCOMPARE(c.SkinRuta(), esperado.isEmpty() ? QString() : UnirRuta(e.base->CarpetaSkins(), esperado));
        // Writes the row: the column holds just the file name, not the joined path.
        c.Modificar();
        QCOMPARE(TextoEscalar(*e.bd, u"select SkinRuta from Configuracion"_s), esperado);  // the name only
    }

    void passwordSoloSiCambia() {
        OpcionesBaseDatosInicial o;
        o.password = u"clave1"_s;
        EntornoApp e(true, o);
        TBDConfiguracion c(*e.bd, *e.base);
        c.Cargar();
        // After loading, the registry copy reads back as the database's password.
        QCOMPARE(e.base->LeerPassword(), u"clave1"_s);
        // Mark the registry copy: an equal value must leave it alone.
        e.plataforma->registro().escribirTexto(RaizRegistro::UsuarioActual, TAplicacionBase::claveAjustes(),
                                               u"Password"_s, u"marca"_s);
        // Setting the same password leaves the marked registry value untouched.
        c.SetPassword(u"clave1"_s);
        QCOMPARE(registro(e), u"marca"_s);
        // A new value is written through, and `LeerPassword` returns it in clear.
        c.SetPassword(u"nueva"_s);
        QCOMPARE(e.base->LeerPassword(), u"nueva"_s);
        QVERIFY(registro(e) != u"nueva"_s);  // enciphered, never in clear
    }

    // The registry copy follows the database: written only once the row
    // holds the password, never by a validation-only instance.
    void passwordTrasGuardar() {
        OpcionesBaseDatosInicial o;
        o.password = u"clave1"_s;
        EntornoApp e(true, o);
        // An instance with no database may change its own password but must not write the
        // registry.
        TBDConfiguracion soloValidar(nullptr, *e.base);
        soloValidar.SetPassword(u"ajena"_s);
        // Nothing has written the registry copy yet.
        QCOMPARE(e.base->LeerPassword(), QString());
        TBDConfiguracion c(*e.bd, *e.base);
        c.Cargar();
        // The trigger aborts every update of the row, so the next save fails as a full disk would.
        TConsulta(*e.bd,
                  u"create trigger rechazo before update on Configuracion "
                  "begin select raise(abort, 'disco lleno'); end"_s)
            .Ejecutar();
        // The failed save throws and changes neither the loaded password nor the registry copy.
        QVERIFY_THROWS_EXCEPTION(EBDException, c.GuardarConPassword(u"nueva1"_s));
        QCOMPARE(c.Password(), u"clave1"_s);
        QCOMPARE(e.base->LeerPassword(), u"clave1"_s);
        TConsulta(*e.bd, u"drop trigger rechazo"_s).Ejecutar();
        // Once the row can be written, the save updates both the table and the registry copy.
        c.GuardarConPassword(u"nueva1"_s);
        QCOMPARE(e.base->LeerPassword(), u"nueva1"_s);
        QCOMPARE(TextoEscalar(*e.bd, u"select Password from Configuracion"_s), u"nueva1"_s);
    }

    void idaYVuelta() {
        EntornoApp e;
        TBDConfiguracion c(*e.bd, *e.base);
        c.Cargar();
        // Covers signed and negative values, a flag set to false and a text field.
        c.SetCodigo(23);
        c.SetPuertoComunicacion(4130);
        c.SetMonederoTiempo(-2);
        c.SetAvisoVisualTiempo(7);
        c.SetEsNecesarioConfigurar(false);
        c.SetOrdenacion(1);
        c.SetWebInicio(u"file:///inicio.html"_s);
        c.Modificar();
        // false is stored as 0.
        QCOMPARE(Escalar(*e.bd, u"select EsNecesarioConfigurar from Configuracion"_s), 0);
        QCOMPARE(Escalar(*e.bd, u"select AutoArrancar from Configuracion"_s), -1);  // Yes is -1
        // Reopens so the values are read back from the file, not from the connection's state.
        e.reabrir();
        TBDConfiguracion l(*e.bd, *e.base);
        l.Cargar();
        QCOMPARE(l.Codigo(), 23);
        QCOMPARE(l.PuertoComunicacion(), 4130);
        QCOMPARE(l.MonederoTiempo(), qint16(-2));
        QCOMPARE(l.AvisoVisualTiempo(), qint16(7));
        QVERIFY(!l.EsNecesarioConfigurar());
        // The stored -1 reads back as true.
        QVERIFY(l.AutoArrancar());
        QCOMPARE(l.Ordenacion(), quint8(1));
        QCOMPARE(l.WebInicio(), u"file:///inicio.html"_s);
    }

    void flashDelPrograma() {
        EntornoApp e;
        // A relative path stored with a backslash, as in the stored data.
        e.sql(u"update Configuracion set PublicidadTipo = 3, PublicidadRuta = 'Bin\\swfqv.swf'"_s);
        TBDConfiguracion c(*e.bd, *e.base);
        c.Cargar();
        // On load it is joined to the program folder, with the backslash becoming a path
        // separator.
        QCOMPARE(c.PublicidadRuta(), UnirRuta({e.base->CarpetaPrograma(), u"Bin"_s, u"swfqv.swf"_s}));
        // An empty Flash path is filled with the Bin default on load, not only by `Validar`.
        e.sql(u"update Configuracion set PublicidadRuta = ''"_s);
        c.Cargar();
        QCOMPARE(c.PublicidadRuta(), UnirRuta(e.base->CarpetaBin(), u"swfqv.swf"_s));
    }
};

// `QTEST_GUILESS_MAIN` runs the tests with no GUI application object.
QTEST_GUILESS_MAIN(PruebaConfiguracion)
#include "prueba_bd_configuracion.moc"
