// The session's rules in the core, on a terminal started in this process
// with a clock that moves only when the test moves it: the usage tick, the
// warnings, the clock guard, the end, the customer's leave and the faults
// that once crashed the terminal open.
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "aplicacion/USesion.h"
#include "base/Utilidades.h"
#include "comm/Protocolo.h"
#include "comm/USocket.h"
#include "comun/Orden.h"
#include "comun/TerminalPrueba.h"
#include "db/Consulta.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

using E = TEstadoAplicacion;

OpcionesTerminal conReloj(bool servidor = false) {
    OpcionesTerminal o;
    o.relojManual = true;
    o.conServidor = servidor;
    return o;
}

// A customer assigned with this maximum and type, and the session opened
// at the clock's time.
void abrir(TerminalPrueba& t, int maximo, int tipo) {
    t.orden(formato(u"AsignarTerminal500|@Cafe|@12|@Ana|@%s|@3|@%s|@18|@"_s,
                    {QString::number(maximo), QString::number(tipo)}));
    t.orden(u"Iniciar_Sesion_Usuario|@"_s);
}

// The notes of the log's entries of one kind (1 session start, 2 session end), in order.
QStringList notasLog(TerminalPrueba& t, int tipo) {
    QStringList r;
    TConsulta q(t.app().BaseDatos(),
                u"select Notas from Log where Tipo = "_s + QString::number(tipo) + u" order by ID"_s);
    while (q.Siguiente())
        r << q.Texto(u"Notas"_s);
    return r;
}

}  // namespace

class PruebaSesion : public QObject {
    Q_OBJECT
private slots:
    void textoTiempo_data();
    void textoTiempo();
    void tick_data();
    void tick();
    void relojAtrasado();
    void relojAdelantado();
    void inicioPorDelante();
    void administrador();
    void avisos();
    void salir_data();
    void salir();
    void finDuranteLaPregunta_data();
    void finDuranteLaPregunta();
    void finDuranteElCambioDePassword();
    void ordenesDeUnaLectura();
    void cierreDuranteElArranque();
    void aperturaFallida();
    void configuracionFallida();
    void bonoSinLocale_data();
    void bonoSinLocale();
    void bloqueo_data();
    void bloqueo();
    void cancelarBloqueo();
};

void PruebaSesion::textoTiempo_data() {
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QString>("texto");
    QTest::newRow("0") << 0 << u"00h00m"_s;
    QTest::newRow("75") << 75 << u"01h15m"_s;
    QTest::newRow("1439") << 1439 << u"23h59m"_s;
    QTest::newRow("1500") << 1500 << u"1d01h00m"_s;
}

void PruebaSesion::textoTiempo() {
    QFETCH(int, minutos);
    QFETCH(QString, texto);
    QCOMPARE(TSesion::TextoTiempo(minutos), texto);
}

void PruebaSesion::tick_data() {
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tiempo");
    QTest::addColumn<bool>("termina");
    QTest::newRow("cuenta atrás, 59m30s de 60") << 60 << 4 << 3570 << u"Tiempo restante: "_s << u"00h01m"_s << false;
    QTest::newRow("cuenta atrás, 60 de 60") << 60 << 4 << 3600 << u"Tiempo restante: "_s << u"00h00m"_s << true;
    QTest::newRow("tipo 3") << 60 << 3 << 600 << u"Tiempo restante: "_s << u"00h50m"_s << false;
    QTest::newRow("tipo 5") << 60 << 5 << 600 << u"Tiempo restante: "_s << u"00h50m"_s << false;
    QTest::newRow("tipo 1 cuenta hacia arriba") << 60 << 1 << 1800 << u"Tiempo usado: "_s << u"00h30m"_s << false;
    QTest::newRow("tipo 1 termina en el máximo") << 60 << 1 << 3600 << u"Tiempo usado: "_s << u"01h00m"_s << true;
    QTest::newRow("uso gratuito") << 60 << 6 << 600 << u"Tiempo usado: "_s << u"00h10m"_s << false;
    QTest::newRow("sin máximo") << 0 << 4 << 7200 << u"Tiempo usado: "_s << u"02h00m"_s << false;
    QTest::newRow("días restantes") << 1500 << 3 << 0 << u"Tiempo restante: "_s << u"1d01h00m"_s << false;
}

void PruebaSesion::tick() {
    QFETCH(int, maximo);
    QFETCH(int, tipo);
    QFETCH(int, segundos);
    QFETCH(QString, caption);
    QFETCH(QString, tiempo);
    QFETCH(bool, termina);
    TerminalPrueba t(conReloj());
    abrir(t, maximo, tipo);
    QCOMPARE(t.app().Estado(), E::eaClienteTrabajando);
    SeleccionFalsa* pantalla = t.fabrica.seleccion;
    t.reloj.avanzar(segundos);
    t.sesion().Tick();
    QCOMPARE(pantalla && t.c->seleccion ? pantalla->tiempoTexto : caption, caption);
    QCOMPARE(t.est().TiempoUsado(), segundos / 60);
    QCOMPARE(t.app().Estado() == E::eaClienteFinalizado, termina);
    if (!termina) {
        QCOMPARE(pantalla->tiempoTexto, caption);
        QCOMPARE(pantalla->tiempo, tiempo);
    }
}

void PruebaSesion::relojAtrasado() {
    TerminalPrueba t(conReloj());
    abrir(t, 0, 1);
    t.reloj.avanzarMinutos(10);
    t.sesion().Tick();
    const QDateTime fiable = t.reloj.ahora();
    QCOMPARE(t.est().TiempoUsado(), 10);
    // Someone turns the clock back an hour, to before the session began: it
    // is put forward to the last trusted time and the used time does not
    // shrink (nor does the time before the start count as used).
    t.reloj.avanzarMinutos(-60);
    t.sesion().Tick();
    QCOMPARE(t.reloj.fijadas, QList<QDateTime>{fiable});
    QCOMPARE(t.est().TiempoUsado(), 10);
    t.reloj.avanzarMinutos(2);
    t.sesion().Tick();
    QCOMPARE(t.est().TiempoUsado(), 12);
    // Back a little, still after the start: the same guard.
    t.reloj.avanzarMinutos(-5);
    t.sesion().Tick();
    QCOMPARE(t.reloj.fijadas.size(), 2);
    QCOMPARE(t.est().TiempoUsado(), 12);
}

void PruebaSesion::relojAdelantado() {
    TerminalPrueba t(conReloj());
    abrir(t, 0, 1);
    t.reloj.avanzarMinutos(5);
    t.sesion().Tick();
    // Forward there is no guard: the hour counts as used.
    t.reloj.avanzarMinutos(60);
    t.sesion().Tick();
    QVERIFY(t.reloj.fijadas.isEmpty());
    QCOMPARE(t.est().TiempoUsado(), 65);
}

void PruebaSesion::inicioPorDelante() {
    // The server's clock runs two minutes ahead: its start time is no clock
    // turned back, and the minutes count from it.
    TerminalPrueba t(conReloj());
    abrir(t, 0, 1);
    t.orden(u"Cambiar_Hora_Inicio|@"_s + FechaHoraATexto(t.reloj.ahora().addSecs(120)) + u"|@"_s);
    t.reloj.avanzarMinutos(1);
    t.sesion().Tick();
    QCOMPARE(t.est().TiempoUsado(), 0);
    t.reloj.avanzarMinutos(4);
    t.sesion().Tick();
    QCOMPARE(t.est().TiempoUsado(), 3);
    QVERIFY(t.reloj.fijadas.isEmpty());
}

void PruebaSesion::administrador() {
    TerminalPrueba t(conReloj());
    t.app().SesionAdministrador = true;
    t.app().AbrirSesion(false);
    QVERIFY(t.sesion().Abierta());
    const QString tiempo = t.fabrica.seleccion->tiempo;
    t.est().SetTiempoMaximo(1);
    t.reloj.avanzarMinutos(90);
    t.sesion().Tick();
    // Nothing counts and nothing ends while the administrator works.
    QCOMPARE(t.fabrica.seleccion->tiempo, tiempo);
    QVERIFY(t.sesion().Abierta());
    QCOMPARE(t.est().TiempoUsado(), 0);
}

void PruebaSesion::avisos() {
    TerminalPrueba t(conReloj());
    const QString sonido = t.carpeta.archivo(u"aviso.wav"_s);
    QFile(sonido).open(QIODevice::WriteOnly);
    TBDConfiguracion& cfg = t.app().Configuracion();
    cfg.SetAvisoSonoroFichero(sonido);
    cfg.SetAvisoSonoroMostrar(true);
    cfg.SetAvisoVisualMostrar(true);
    abrir(t, 30, 4);
    SeleccionFalsa* pantalla = t.fabrica.seleccion;
    t.reloj.avanzarMinutos(24);
    t.sesion().Tick();
    QVERIFY(pantalla->avisos.isEmpty());
    QVERIFY(t.diario().filter(u"audio\treproducir"_s).isEmpty());
    t.reloj.avanzarMinutos(1);
    t.sesion().Tick();
    QCOMPARE(pantalla->avisos, QStringList{TSesion::TextoAvisoVisual(5)});
    QCOMPARE(t.diario().filter(u"audio\treproducir"_s), QStringList{u"audio\treproducir\t"_s + sonido});
    // While the warning is open the floating windows stay below it.
    QVERIFY(t.sesion().DialogoAbierto());
    pantalla->cerrarAviso();
    QVERIFY(!t.sesion().DialogoAbierto());
    // Once per session.
    t.reloj.avanzarMinutos(1);
    t.sesion().Tick();
    QCOMPARE(pantalla->avisos.size(), 1);
    QCOMPARE(t.diario().filter(u"audio\treproducir"_s).size(), 1);
}

void PruebaSesion::salir_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<bool>("pregunta");
    QTest::addColumn<bool>("termina");
    QTest::newRow("sí") << 4 << int(mrSi) << true << true;
    QTest::newRow("no") << 4 << int(mrNo) << true << false;
    QTest::newRow("uso gratuito: nada") << 6 << int(mrSi) << false << false;
}

void PruebaSesion::salir() {
    QFETCH(int, tipo);
    QFETCH(int, respuesta);
    QFETCH(bool, pregunta);
    QFETCH(bool, termina);
    TerminalPrueba t(conReloj());
    abrir(t, 60, tipo);
    t.mensajes.respuestaConfirmar = respuesta;
    // As the screen asks for it: after the click, from the event loop.
    t.sesion().Pedir(&TSesion::Salir);
    QTRY_COMPARE(t.mensajes.confirmaciones.size(), pregunta ? 1 : 0);
    QCoreApplication::processEvents();
    QCOMPARE(t.app().Estado() == E::eaClienteFinalizado, termina);
    QCOMPARE(t.sesion().Abierta(), !termina);
    QVERIFY(!t.sesion().DialogoAbierto());
}

void PruebaSesion::finDuranteLaPregunta_data() {
    QTest::addColumn<bool>("servidor");
    QTest::newRow("el tiempo se acaba") << false;
    QTest::newRow("el servidor la termina") << true;
}

void PruebaSesion::finDuranteLaPregunta() {
    // The customer has the leave question open when the session ends under
    // it; the answer "Sí" then must not end anything again, nor reach the
    // screen that went with the session.
    QFETCH(bool, servidor);
    TerminalPrueba t(conReloj());
    abrir(t, 60, 4);
    t.mensajes.respuestaConfirmar = mrSi;
    t.mensajes.alMostrar = [&] {
        if (t.mensajes.confirmaciones.size() != 0)
            return;
        if (servidor) {
            t.orden(u"Finalizar_Sesion_Usuario|@"_s);
        } else {
            t.reloj.avanzarMinutos(60);
            t.sesion().Tick();
        }
        // What a modal loop would do: the freed screen goes now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    t.sesion().Pedir(&TSesion::Salir);
    QTRY_COMPARE(t.mensajes.confirmaciones.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(t.app().Estado(), E::eaClienteFinalizado);
    QCOMPARE(notasLog(t, 2).size(), 1);
    QCOMPARE(t.fabrica.registro.count(u"seleccion Cerrar"_s), 1);
    // A new session is not ended by the old question either.
    t.orden(u"Inicializar_Terminal|@"_s);
    abrir(t, 60, 4);
    QVERIFY(t.sesion().Abierta());
}

void PruebaSesion::finDuranteElCambioDePassword() {
    TerminalPrueba t(conReloj());
    abrir(t, 60, 4);
    t.fabrica.alCambiarPassword = [&] { t.orden(u"Finalizar_Sesion_Usuario|@"_s); };
    t.sesion().Pedir(&TSesion::CambiarPassword);
    QTRY_VERIFY(t.fabrica.registro.contains(u"cambio password"_s));
    QCOMPARE(t.app().Estado(), E::eaClienteFinalizado);
    QVERIFY(!t.sesion().DialogoAbierto());
    // A click that comes after its session ended is dropped.
    t.sesion().Pedir(&TSesion::CambiarPassword);
    QCoreApplication::processEvents();
    QCOMPARE(t.fabrica.registro.count(u"cambio password"_s), 1);
}

void PruebaSesion::ordenesDeUnaLectura() {
    // The end and the initialise in one write: the end runs whole first, so
    // the server hears the customer's end (state 2) and the log keeps it.
    TerminalPrueba t(conReloj(true));
    abrir(t, 60, 4);
    t.reloj.avanzarMinutos(7);
    t.respuestas();
    t.escribir("Finalizar_Sesion_Usuario|@\r\nInicializar_Terminal|@\r\n");
    const QStringList r = t.esperarLineas(3);
    QCOMPARE(r.size(), 3);
    QVERIFY2(r[0].startsWith(u"Estado_Terminal|@12|@Ana|@2|@"_s), qPrintable(r.join(u'\n')));
    QVERIFY2(r[1].startsWith(u"Estado_Terminal|@12|@Ana|@2|@"_s), qPrintable(r.join(u'\n')));
    QVERIFY2(r[2].startsWith(u"Estado_Terminal|@-1|@|@0|@"_s), qPrintable(r.join(u'\n')));
    QCOMPARE(t.app().Estado(), E::eaLibre);
    const QStringList fin = notasLog(t, 2);
    QCOMPARE(fin.size(), 1);
    QVERIFY2(fin.first().contains(u"IDCliente: 12, Nombre: Ana, Estado: 2"_s), qPrintable(fin.first()));
}

void PruebaSesion::cierreDuranteElArranque() {
    // A close command that arrives while the startup still runs waits for
    // its end: never both at once.
    OpcionesTerminal o;
    o.arrancar = false;
    TerminalPrueba t(o);
    bool enviado = false;
    t.espera.alAvanzar = [&](const QString& paso) {
        if (enviado || paso != u"Cerrando ventanas abiertas"_s || !t.c->comunicacion)
            return;
        enviado = true;
        t.servidor.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(t.opciones.puerto));
        QVERIFY(t.servidor.waitForConnected(30000));
        t.escribir("Desbloquear_Terminal|@\r\n");
        // The wait window pumps events at each step: the line arrives now.
        QTRY_VERIFY(t.com().Socket().Pendientes() > 0);
    };
    t.arrancar();
    QVERIFY(enviado);
    QTRY_VERIFY(t.c->terminando);
    QVERIFY(t.mensajes.errores.isEmpty());
    QVERIFY(EnOrden(t.espera.textos, {u"Cargando datos del salvapantallas"_s, u"Cambiando el estado"_s}));
    QVERIFY(EnOrden(t.fabrica.registro, {u"bloqueo Mostrar"_s, u"bloqueo CerrarBloqueo"_s}));
    QCOMPARE(t.fabrica.registro.last(), u"bloqueo CerrarBloqueo"_s);
    QCOMPARE(int(t.app().AccionSalir), int(TAccionSalir::asDesbloquear));
}

void PruebaSesion::aperturaFallida() {
    // The session screen cannot be made: the wait window closes, the error
    // is logged, the lock comes back and the server hears the state.
    TerminalPrueba t(conReloj(true));
    t.orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s);
    t.fabrica.fallarSeleccion = true;
    const int antes = t.diario().size();
    const QStringList r = t.orden(u"Iniciar_Sesion_Usuario|@"_s);
    QVERIFY(!t.espera.Abierta());
    QVERIFY(t.errorLog().contains(u"No se pudo crear la pantalla de selección."_s));
    QCOMPARE(t.app().Estado(), E::eaClienteAsignado);
    QVERIFY(!t.app().SesionMostrada);
    QCOMPARE(t.fabrica.registro.last(), u"bloqueo Mostrar"_s);
    const QStringList d = t.diario().mid(antes);
    QVERIFY2(EnOrden(d, {u"ventanas\tbarra-escritorio\t1"_s, u"ventanas\tbarra-escritorio\t0"_s}),
             qPrintable(d.join(u'\n')));
    QVERIFY(t.ventana.llamadas.endsWith(u"encima 1"_s));
    QVERIFY(!r.isEmpty() && r.last().startsWith(u"Estado_Terminal|@12|@Ana|@1|@"_s));
    // The next start works.
    t.fabrica.fallarSeleccion = false;
    t.orden(u"Iniciar_Sesion_Usuario|@"_s);
    QCOMPARE(t.app().Estado(), E::eaClienteTrabajando);
}

void PruebaSesion::configuracionFallida() {
    // The dialog fails between the close and the re-open: the terminal is
    // locked again and takes commands again.
    TerminalPrueba t(conReloj());
    t.fabrica.fallarConfiguracion = true;
    const TEstadoAplicacion antes = t.app().Estado();
    t.app().Configurar(false);
    QVERIFY(!t.app().ErrorArranque());
    QVERIFY(!t.app().ConfiguracionAbierta);
    QCOMPARE(t.app().Estado(), antes);
    QVERIFY(t.app().AceptaComandos());
    QVERIFY(t.espera.textos.contains(u"Reabriendo la pantalla de bloqueo"_s));
    QVERIFY(t.com().Socket().Escuchando());
    QVERIFY(t.errorLog().contains(u"La configuración falló."_s));
    QCOMPARE(t.diario().filter(u"ventanas\tbarra-escritorio"_s).last(), u"ventanas\tbarra-escritorio\t0"_s);
}

void PruebaSesion::bonoSinLocale_data() {
    QTest::addColumn<QString>("importe");
    QTest::newRow("coma") << u"1,5"_s;
    QTest::newRow("punto") << u"1.5"_s;
    QTest::newRow("coma, sin miles") << u"1234,5"_s;
}

void PruebaSesion::bonoSinLocale() {
    QFETCH(QString, importe);
    TerminalPrueba t(conReloj());
    abrir(t, 60, 4);
    t.fabrica.registro.clear();
    t.orden(u"Estado_Bonos|@125|@"_s + importe + u"|@"_s);
    const double valor = importe == u"1234,5"_s ? 1234.5 : 1.5;
    QCOMPARE(t.fabrica.registro, QStringList{u"seleccion Bono "_s + TextoBono(125, valor)});
    QVERIFY(t.mensajes.cajas.isEmpty());
}

void PruebaSesion::bloqueo_data() {
    // The stored session state, what is typed and the option chosen in the
    // administrator's window; what the terminal does.
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("opcion");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<bool>("opciones");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("sin contraseña") << 0 << u"ana"_s << QString() << 0 << u"Deberá introducir la contraseña."_s << false
                                    << u"libre"_s;
    QTest::newRow("login sin servidor") << 0 << u"ana"_s << u"x"_s << 0
                                        << u"No hay comunicación con el servidor.\nEspere unos instantes..."_s << false
                                        << u"libre"_s;
    QTest::newRow("contraseña errónea") << 0 << QString() << u"Clave"_s << 1 << QString() << false << u"libre"_s;
    QTest::newRow("administrador cancela") << 0 << QString() << u"clave"_s << 0 << QString() << true << u"libre"_s;
    QTest::newRow("entrar como administrador") << 0 << QString() << u"clave"_s << 1 << QString() << true << u"sesion"_s;
    QTest::newRow("configurar") << 0 << QString() << u"clave"_s << 2 << QString() << true << u"configurar"_s;
    QTest::newRow("desbloquear") << 0 << QString() << u"clave"_s << 3 << QString() << true << u"cierre 1"_s;
    QTest::newRow("apagar") << 0 << QString() << u"clave"_s << 6 << QString() << true << u"cierre 4"_s;
    QTest::newRow("cliente asignado") << 1 << QString() << QString() << 0 << QString() << false << u"sesion"_s;
    QTest::newRow("sesión terminada") << 2 << QString() << QString() << 0 << u"Espere unos instantes..."_s << false
                                      << u"finalizado"_s;
}

void PruebaSesion::bloqueo() {
    QFETCH(int, estado);
    QFETCH(QString, usuario);
    QFETCH(QString, password);
    QFETCH(int, opcion);
    QFETCH(QString, aviso);
    QFETCH(bool, opciones);
    QFETCH(QString, resultado);
    TerminalPrueba t(conReloj());
    if (estado == 1)
        t.orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s);
    if (estado == 2) {
        abrir(t, 60, 4);
        t.orden(u"Finalizar_Sesion_Usuario|@"_s);
    }
    t.fabrica.registro.clear();
    auto* pantalla = static_cast<BloqueoFalso*>(t.c->bloqueo.get());
    if (estado == 0) {
        pantalla->usuario = usuario;
        pantalla->password = password;
    }
    t.fabrica.opcionAdmin = opcion;
    t.app().AceptarBloqueo();
    QCOMPARE(t.mensajes.avisos, aviso.isEmpty() ? QStringList{} : QStringList{aviso});
    QCOMPARE(t.fabrica.registro.contains(u"opciones"_s), opciones);
    if (estado == 0) {
        // Nothing typed stays on the screen.
        QVERIFY(pantalla->password.isEmpty() || t.c->terminando);
    }
    if (resultado == u"libre"_s) {
        QCOMPARE(t.app().Estado(), E::eaLibre);
        QVERIFY(!t.c->terminando);
    } else if (resultado == u"sesion"_s) {
        QCOMPARE(t.app().Estado(), E::eaClienteTrabajando);
        QVERIFY(t.sesion().Abierta());
    } else if (resultado == u"configurar"_s) {
        QVERIFY(t.fabrica.registro.contains(u"configuracion"_s));
        QVERIFY(t.espera.textos.contains(u"Reabriendo la pantalla de bloqueo"_s));
    } else if (resultado == u"finalizado"_s) {
        QCOMPARE(t.app().Estado(), E::eaClienteFinalizado);
    } else {
        QVERIFY(t.c->terminando);
        QCOMPARE(u"cierre "_s + QString::number(int(t.app().AccionSalir)), resultado);
        QVERIFY(t.fabrica.registro.contains(u"bloqueo CerrarBloqueo"_s));
    }
}

void PruebaSesion::cancelarBloqueo() {
    TerminalPrueba t(conReloj());
    auto* pantalla = static_cast<BloqueoFalso*>(t.c->bloqueo.get());
    pantalla->usuario = u"ana"_s;
    pantalla->password = u"x"_s;
    t.app().CancelarBloqueo();
    QVERIFY(pantalla->usuario.isEmpty() && pantalla->password.isEmpty());
    // An assigned customer's name stays.
    t.orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s);
    t.app().CancelarBloqueo();
    QCOMPARE(pantalla->usuario, u"Ana"_s);
}

QTEST_GUILESS_MAIN(PruebaSesion)
#include "prueba_sesion.moc"
