// The screen saver of the real client on the simulated platform: a terminal
// idle past its minutes starts its saver from the lock screen (a Flash
// movie here, which has no player: the error log says so), and the close
// puts the idle timeout in force before back.
#include "aplicacion/USalvapantallas.h"
#include "db/Consulta.h"
#include "e2e/TerminalE2E.h"
#include "platform/Registro.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

class E2ESalvapantallas : public QObject {
    Q_OBJECT
private slots:
    void inactivoYCierre() {
        TerminalE2E t;
        {
            const BaseDatosE2E bd = t.baseDatos();
            TConsulta(bd, u"update Configuracion set PublicidadTipo = 3, PublicidadTiempo = 1, PublicidadRuta = ''"_s)
                .Ejecutar();
        }
        // The user's timeout before the client: 7 minutes.
        t.registro().escribirTexto(RaizRegistro::UsuarioActual, TSalvapantallas::claveSalvapantallas(),
                                   u"TiempoEspera"_s, u"420"_s);
        QVERIFY(t.arrancar({u"QV_SIM_INACTIVO=120"_s}));
        QVERIFY(t.esperarDiario(u"pantalla\ttiempo-salvapantallas\t60"_s));
        QTRY_VERIFY_WITH_TIMEOUT(t.errorLog().contains(u"no puede reproducir la animación Flash"_s), kEsperaE2E);
        QVERIFY(t.errorLog().contains(u"swfqv.swf"_s));

        QVERIFY(t.conectar());
        t.enviar(u"Apagar_Terminal|@"_s);
        QVERIFY(t.esperarFin(30000));
        QVERIFY(t.diario().contains(u"pantalla\ttiempo-salvapantallas\t420"_s));
        QVERIFY(!t.registro().leerTexto(RaizRegistro::UsuarioActual, TSalvapantallas::claveSalvapantallas(),
                                        u"TiempoEspera"_s));
        // Said once, however long the terminal stayed idle.
        QCOMPARE(t.errorLog().count(u"no puede reproducir"_s), 1);
    }
};

QTEST_GUILESS_MAIN(E2ESalvapantallas)
#include "e2e_salvapantallas.moc"
