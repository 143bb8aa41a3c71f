// The client's screen saver over the simulated platform: the saved and
// restored idle timeout, the start when the idle time is reached (once per
// idle spell), each kind, the system's own request, and the closes on
// assignment, session start and program close.
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UCerrarApp.h"
#include "aplicacion/USalvapantallas.h"
#include "comun/TerminalPrueba.h"
#include "db/UBDConfiguracion.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Registro.h"
#include "platform/simulada/PlataformaSimulada.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

class PruebaSalvapantallas : public QObject {
    Q_OBJECT

    std::unique_ptr<TerminalPrueba> t_;

    PlataformaSimulada& sim() { return static_cast<PlataformaSimulada&>(*t_->plataforma); }
    TAplicacion& app() { return *t_->c->aplicacion; }
    TSalvapantallas& sp() { return app().Salvapantallas(); }
    std::optional<QString> guardado() {
        return t_->plataforma->registro().leerTexto(RaizRegistro::UsuarioActual, TSalvapantallas::claveSalvapantallas(),
                                                    u"TiempoEspera"_s);
    }
    QStringList diarioPantalla() {
        QStringList r;
        for (const QString& l : t_->diario())
            if (l.startsWith(u"pantalla\t"_s))
                r << l.mid(9).replace(u'\t', u' ');
        return r;
    }
    int publicidades() { return int(t_->fabrica.registro.filter(u"crear publicidad"_s).size()); }

private slots:
    void init() {
        OpcionesTerminal o;
        o.arrancar = false;
        o.soloAplicacion = true;
        t_ = std::make_unique<TerminalPrueba>(o);
    }
    void cleanup() { t_.reset(); }

    // The timeout in force before the client is saved once, across restarts,
    // and put back at the close; the next start saves the then current one.
    void tiempoGuardadoYRestaurado() {
        sim().pantallaSimulada().fijarTiempoSalvapantallas(420);
        sp().PrepararSalvapantallas(2, 5);
        QCOMPARE(guardado(), u"420"_s);
        QCOMPARE(sim().pantalla().tiempoSalvapantallas(), 300);
        TSalvapantallas otra(*t_->base, nullptr);  // a second start of the client
        otra.PrepararSalvapantallas(2, 7);
        QCOMPARE(guardado(), u"420"_s);
        otra.RestaurarTiempoEspera();
        QCOMPARE(sim().pantalla().tiempoSalvapantallas(), 420);
        QVERIFY(!guardado());
        sp().PrepararSalvapantallas(2, 5);
        QCOMPARE(guardado(), u"420"_s);
        sp().RestaurarTiempoEspera();
        QVERIFY(!sp().vigilando());
        // Nothing saved: the system's default.
        sim().pantallaSimulada().fijarTiempoSalvapantallas(300);
        sp().RestaurarTiempoEspera();
        QCOMPARE(sim().pantalla().tiempoSalvapantallas(), TSalvapantallas::kTiempoPorDefecto);
    }

    // Reached idle time starts the saver once; only input re-arms it.
    void inactividad() {
        int pedidos = 0;
        sp().alInactivo = [&] { return ++pedidos, true; };
        sim().pantallaSimulada().fijarInactivo(60000 - 150);
        sp().PrepararSalvapantallas(2, 1);
        QCOMPARE(pedidos, 0);
        QTRY_COMPARE_WITH_TIMEOUT(pedidos, 1, 5000);
        QTest::qWait(1300);
        QCOMPARE(pedidos, 1);
        // Input, then a whole idle spell again (the time between compressed).
        sim().pantallaSimulada().fijarInactivo(60000 - 1500);
        QTRY_COMPARE_WITH_TIMEOUT(pedidos, 2, 5000);
        // A screen that does not take the request: asked again later.
        sp().alInactivo = [&] { return ++pedidos, false; };
        sim().pantallaSimulada().fijarInactivo(60000 - 1500);
        QTRY_VERIFY_WITH_TIMEOUT(pedidos >= 4, 5000);
        // No idle time configured: never.
        sp().PrepararSalvapantallas(2, 0);
        const int antes = pedidos;
        QTest::qWait(1200);
        QCOMPARE(pedidos, antes);
    }

    void tipos_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("pantalla");
        QTest::addColumn<bool>("ventana");
        QTest::newRow("0 ninguno") << 0 << QStringList{u"salvapantallas 0"_s} << false;
        QTest::newRow("1 el del sistema") << 1 << QStringList{u"iniciar-salvapantallas"_s} << false;
        QTest::newRow("2 página") << 2 << QStringList{u"salvapantallas 0"_s} << true;
        QTest::newRow("3 Flash") << 3 << QStringList{u"salvapantallas 0"_s} << true;
        QTest::newRow("otro") << 9 << QStringList() << false;
    }
    void tipos() {
        QFETCH(int, tipo);
        QFETCH(QStringList, pantalla);
        QFETCH(bool, ventana);
        const int antes = int(diarioPantalla().size());
        sp().MostrarSalvapantallas(tipo, 4, u"/x/anuncio.html"_s);
        QCOMPARE(diarioPantalla().mid(antes), pantalla);
        QVERIFY(sp().mostrado());
        QCOMPARE(sp().publicidad() != nullptr, ventana);
        if (!ventana)
            return;
        QCOMPARE(t_->fabrica.registro.filter(u"publicidad"_s),
                 QStringList({u"crear publicidad %1 4 /x/anuncio.html"_s.arg(tipo), u"publicidad Mostrar"_s}));
        sp().CerrarPublicidad();
        QVERIFY(!sp().publicidad());
        QVERIFY(!sp().mostrado());
    }

    // The system's own saver runs only when kind 1 asked for it; otherwise
    // its request starts the client's saver and is refused.
    void pedidoDelSistema() {
        int pedidos = 0;
        sp().alInactivo = [&] { return ++pedidos, true; };
        sp().PrepararSalvapantallas(2, 30);
        sim().pantallaSimulada().fijarInactivo(30 * 60000);
        QVERIFY(!sim().pantallaSimulada().pedirSalvapantallas());
        QCOMPARE(pedidos, 1);
        sp().alInactivo = [&] {
            ++pedidos;
            sp().MostrarSalvapantallas(1, 30, QString());
            return true;
        };
        sim().pantallaSimulada().fijarInactivo(0);
        QTest::qWait(1200);  // the input re-arms the watcher
        QVERIFY(sim().pantallaSimulada().pedirSalvapantallas());
        QCOMPARE(pedidos, 2);
    }

    // An assignment, a session start and the close each end the advertising.
    void cierres_data() {
        QTest::addColumn<int>("como");
        QTest::newRow("asignación") << 0;
        QTest::newRow("inicio de sesión") << 1;
        QTest::newRow("cierre del programa") << 2;
    }
    void cierres() {
        QFETCH(int, como);
        t_.reset();
        t_ = std::make_unique<TerminalPrueba>();
        app().Configuracion().SetPublicidadTipo(2);
        app().Configuracion().SetPublicidadTiempo(3);
        app().Configuracion().SetPublicidadRuta(u"/x/a.html"_s);
        if (como == 1)
            t_->orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s);
        app().MostrarSalvapantallas();
        QVERIFY(sp().publicidad());
        if (como == 0) {
            t_->orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s);
        } else if (como == 1) {
            t_->orden(u"Iniciar_Sesion_Usuario|@"_s);
        } else {
            TCerrarApp(*t_->c).Ejecutar(false);
        }
        QVERIFY(!sp().publicidad());
        QVERIFY(t_->fabrica.registro.contains(u"publicidad Cerrar"_s));
        QCOMPARE(publicidades(), 1);
        if (como == 2)
            QVERIFY(!guardado());
    }

    // The start-up hands the configuration's kind and minutes over.
    void arranque() {
        t_.reset();
        t_ = std::make_unique<TerminalPrueba>();
        const int minutos = app().Configuracion().PublicidadTiempo();
        QVERIFY(diarioPantalla().contains(u"salvapantallas 1"_s));
        if (minutos > 0)
            QVERIFY(diarioPantalla().contains(u"tiempo-salvapantallas %1"_s.arg(minutos * 60)));
        QVERIFY(guardado());
        QCOMPARE(sp().vigilando(), minutos > 0);
    }
};

QTEST_GUILESS_MAIN(PruebaSalvapantallas)
#include "prueba_salvapantallas.moc"
