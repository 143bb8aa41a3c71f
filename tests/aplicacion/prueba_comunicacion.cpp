// The communication controller and its dispatcher, in a terminal started for
// real on the simulated platform (database, lockdown stand-in, recording
// windows), with a loopback client in the server's place.
#include "aplicacion/Contexto.h"
#include "aplicacion/UAbrirApp.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "base/Utilidades.h"
#include "comm/BufferLineas.h"
#include "comm/Protocolo.h"
#include "comm/USocket.h"
#include "comun/TerminalPrueba.h"
#include "db/BaseDatosInicial.h"
#include "db/Consulta.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDPublicidad.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "platform/Plataforma.h"
#include "platform/Hardware.h"
#include "platform/Registro.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// Upper bound in milliseconds for the QTRY_* polls in apagado and mensajesSalientes; those macros
// return as soon as their condition holds, so a working run never waits this long.
constexpr int kEspera = 30000;  // only a hung terminal takes this long
using E = TEstadoAplicacion;

// One terminal started on the simulated platform, and the server's socket.
struct Terminal : TerminalPrueba {
    // Start-up errors collected by the fake messages are only printed, not failed on, so a test
    // that depends on them fails at its own checks instead.
    Terminal() : TerminalPrueba(opciones()) {
        if (!mensajes.errores.isEmpty())
            qWarning() << "arranque:" << mensajes.errores;
    }
    // Default options with only conServidor set, so the terminal has the server link that orden,
    // respuestas and servidor use.
    static OpcionesTerminal opciones() {
        OpcionesTerminal o;
        o.conServidor = true;
        return o;
    }
};

// Expected reply of a terminal with no client: "|@"-separated fields with client -1, empty name,
// zero times, the version and the loopback address. Only the internet field varies: "-1" by
// default, "0" when the simulated platform reports no Internet (see comunicarEstado).
QString estadoLibre(const QString& internet = u"-1"_s) {
    return u"Estado_Terminal|@-1|@|@0|@|@|@|@0|@0|@-1|@-1|@5.0.0|@127.0.0.1|@"_s + internet + u"|@0|@"_s;
}

}  // namespace

// QTest feeds each *_data slot's rows to the slot of the same name without the suffix. Each test
// builds its own Terminal; the environment variables set by some tests are unset again before they
// end.
class PruebaComunicacion : public QObject {
    Q_OBJECT
private slots:
    void comunicarEstado_data();
    void comunicarEstado();
    void guardas_data();
    void guardas();
    void asignar();
    void asignarRechazada_data();
    void asignarRechazada();
    void asignarMalformada_data();
    void asignarMalformada();
    void sesion();
    void tiempoMaximo();
    void horas();
    void fechaHoraTerminal();
    void errores_data();
    void errores();
    void errorDentroDeCaja();
    void cambiarClave();
    void accesoInternet_data();
    void accesoInternet();
    void redCableada_data();
    void redCableada();
    void hardware_data();
    void hardware();
    void mensajeTerminal_data();
    void mensajeTerminal();
    void publicidad();
    void apagado_data();
    void apagado();
    void mensajesSalientes();
};

// The value goes into QV_SIM_INTERNET before the terminal is built.
void PruebaComunicacion::comunicarEstado_data() {
    QTest::addColumn<QByteArray>("internet");
    QTest::newRow("con Internet") << QByteArray("1");
    QTest::newRow("sin Internet") << QByteArray("0");
}

// The variable is set before the terminal exists and unset only after the command is answered, so
// every step runs with the chosen value.
void PruebaComunicacion::comunicarEstado() {
    QFETCH(QByteArray, internet);
    qputenv("QV_SIM_INTERNET", internet);
    Terminal t;
    // "1" must come back as "-1" in the internet field and "0" as "0"; the code 12 sent here
    // replaces the default 7.
    QCOMPARE(t.orden(u"Comunicar_Estado|@12|@"_s), QStringList{estadoLibre(internet == "1" ? u"-1"_s : u"0"_s)});
    qunsetenv("QV_SIM_INTERNET");
    QVERIFY(t.fabrica.registro.contains(u"bloqueo NumTerminal 12"_s));
    // A fresh reader loads the row from the database, so this proves the code was stored and not
    // only held in memory.
    TBDConfiguracion leida(t.app().BaseDatos(), *t.base);
    leida.Cargar();
    QCOMPARE(leida.Codigo(), 12);
}

// Commands whose guard fails are dropped without reply; some reply always.
void PruebaComunicacion::guardas_data() {
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QStringList>("respuesta");
    // nada means the command is dropped with no reply; estado is the free terminal's state line.
    const QStringList nada;
    const QStringList estado{estadoLibre()};
    // While the client is loading even a state request gets no answer.
    QTest::newRow("cargando: Comunicar_Estado") << int(E::eaClienteCargando) << u"Comunicar_Estado|@3|@"_s << nada;
    QTest::newRow("configurando: Modificar_Tiempo_Maximo")
        << int(E::eaConfigurando) << u"Modificar_Tiempo_Maximo|@5|@"_s << nada;
    QTest::newRow("libre: Cambiar_Hora_Fin")
        << int(E::eaLibre) << u"Cambiar_Hora_Fin|@2008|$5|$17|$9|$5|$0|$|@"_s << nada;
    QTest::newRow("libre: Cambiar_Hora_Inicio")
        << int(E::eaLibre) << u"Cambiar_Hora_Inicio|@2008|$5|$17|$9|$5|$0|$|@"_s << nada;
    // The session start and resume commands are refused while free, but they still answer with the
    // state.
    QTest::newRow("libre: Iniciar_Sesion_Usuario") << int(E::eaLibre) << u"Iniciar_Sesion_Usuario|@"_s << estado;
    QTest::newRow("libre: Reanudar_Sesion_Usuario") << int(E::eaLibre) << u"Reanudar_Sesion_Usuario|@"_s << estado;
    QTest::newRow("libre: IniciarSesionCambiarHoraInicio")
        << int(E::eaLibre) << u"IniciarSesionCambiarHoraInicio|@|@"_s << nada;
    QTest::newRow("libre: Estado_Bonos sin sesión") << int(E::eaLibre) << u"Estado_Bonos|@5|@1|@"_s << nada;
    QTest::newRow("cerrando: Apagar_Terminal") << int(E::eaCerrando) << u"Apagar_Terminal|@"_s << nada;
    QTest::newRow("orden desconocida") << int(E::eaLibre) << u"Hola|@"_s << nada;
    // Command names are matched with their case: the lower-case form is unknown.
    QTest::newRow("mayúsculas distintas") << int(E::eaLibre) << u"comunicar_estado|@3|@"_s << nada;
    // The assignment name must carry exactly the suffix "500" used in asignar; "450", no suffix
    // and "5000" are all dropped.
    QTest::newRow("asignación de otra versión")
        << int(E::eaLibre) << u"AsignarTerminal450|@C|@1|@A|@6|@1|@1|@1|@"_s << nada;
    QTest::newRow("asignación sin versión") << int(E::eaLibre) << u"AsignarTerminal|@C|@1|@A|@6|@1|@1|@1|@"_s << nada;
    QTest::newRow("asignación con la versión y más")
        << int(E::eaLibre) << u"AsignarTerminal5000|@C|@1|@A|@6|@1|@1|@1|@"_s << nada;
    QTest::newRow("configurando: EnviarArchivoTerminal")
        << int(E::eaConfigurando) << u"EnviarArchivoTerminal|@"_s << nada;
}

void PruebaComunicacion::guardas() {
    QFETCH(int, estado);
    QFETCH(QString, linea);
    QFETCH(QStringList, respuesta);
    Terminal t;
    // ForzarEstado sets the state directly, with none of the sequence that would normally lead
    // there.
    t.app().ForzarEstado(static_cast<E>(estado));
    QCOMPARE(t.orden(linea), respuesta);
    QCOMPARE(t.app().Estado(), static_cast<E>(estado));
    QCOMPARE(t.est().IDCliente(), -1);
    QCOMPARE(t.app().Configuracion().Codigo(), 7);
    QVERIFY(t.fabrica.registro.isEmpty());
    QVERIFY(t.mensajes.cajas.isEmpty());
    QVERIFY(t.diario().filter(u"energia"_s).isEmpty());
}

// The assignment fields, in order: company, client id, name, minutes, tariff, assignment type and
// age.
void PruebaComunicacion::asignar() {
    Terminal t;
    // A successful assignment sends no reply and moves the terminal to eaClienteAsignado.
    QCOMPARE(t.orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s), QStringList{});
    QCOMPARE(t.app().Estado(), E::eaClienteAsignado);
    QCOMPARE(t.app().NombreEmpresa, u"Cafe"_s);
    QVERIFY(t.fabrica.registro.contains(u"bloqueo NombreCliente Ana"_s));
    // Written once, as a whole: a fresh reader sees every field.
    TBDEstadoConexion e(t.app().BaseDatos());
    e.Cargar();
    QCOMPARE(e.IDCliente(), 12);
    QCOMPARE(e.NombreCliente(), u"Ana"_s);
    // The stored state is 1 for an assigned client.
    QCOMPARE(e.Estado(), 1);
    QCOMPARE(e.TiempoMaximo(), 60);
    QCOMPARE(e.TiempoUsado(), 0);
    QCOMPARE(e.IDTarifa(), 3);
    QCOMPARE(e.TipoAsignacion(), 4);
    QCOMPARE(e.Edad(), 18);
    // The state line now carries the assigned fields: 12, Ana, state 1, 60 minutes, 0 used, tariff
    // 3, type 4 and age 18 as the last field.
    QCOMPARE(t.orden(u"Comunicar_Estado|@7|@"_s),
             QStringList{u"Estado_Terminal|@12|@Ana|@1|@|@|@|@60|@0|@3|@4|@5.0.0|@127.0.0.1|@-1|@18|@"_s});
}

// Each row gives a forced state, the administrator flag and the refusal text; the number 7 in the
// texts is the default configuration code.
void PruebaComunicacion::asignarRechazada_data() {
    QTest::addColumn<int>("estado");
    QTest::addColumn<bool>("administrador");
    QTest::addColumn<QString>("texto");
    QTest::newRow("asignado") << int(E::eaClienteAsignado) << false << u"El terminal 7 ya tiene un cliente asignado."_s;
    QTest::newRow("configurando") << int(E::eaConfigurando) << false << u"El terminal 7 está configurándose."_s;
    QTest::newRow("administrador") << int(E::eaClienteTrabajando) << true
                                   << u"El terminal 7 tiene abierta la sesión del administrador."_s;
    // While starting up the terminal refuses with the same text as when a client is already
    // assigned.
    QTest::newRow("arrancando") << int(E::eaArrancando) << false << u"El terminal 7 ya tiene un cliente asignado."_s;
}

// A refused assignment answers with EnviarRespuestaServidor and the text, and leaves the state,
// the client id and the company name untouched.
void PruebaComunicacion::asignarRechazada() {
    QFETCH(int, estado);
    QFETCH(bool, administrador);
    QFETCH(QString, texto);
    Terminal t;
    t.app().ForzarEstado(static_cast<E>(estado));
    t.app().SesionAdministrador = administrador;
    QCOMPARE(t.orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s),
             QStringList{u"EnviarRespuestaServidor|@"_s + texto + u"|@"_s});
    QCOMPARE(t.app().Estado(), static_cast<E>(estado));
    QCOMPARE(t.est().IDCliente(), -1);
    QVERIFY(t.app().NombreEmpresa.isEmpty());
}

// Malformed assignments: one field short, non-numeric minutes, an age of 300 that the row treats
// as not fitting, and no fields at all.
void PruebaComunicacion::asignarMalformada_data() {
    QTest::addColumn<QString>("linea");
    QTest::newRow("seis parámetros") << u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@"_s;
    QTest::newRow("minutos no numéricos") << u"AsignarTerminal500|@Cafe|@12|@Ana|@sesenta|@3|@4|@18|@"_s;
    QTest::newRow("edad que no cabe") << u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@300|@"_s;
    QTest::newRow("sin parámetros") << u"AsignarTerminal500"_s;
}

// A malformed assignment is not reported in a box; the terminal returns to free, clears the stored
// client and answers with the free state.
void PruebaComunicacion::asignarMalformada() {
    QFETCH(QString, linea);
    Terminal t;
    // A stale record (as after a crash) is reset as well.
    t.est().SetNombreCliente(u"Viejo"_s);
    QCOMPARE(t.orden(linea), QStringList{estadoLibre()});
    QCOMPARE(t.app().Estado(), E::eaLibre);
    QVERIFY(t.fabrica.registro.contains(u"bloqueo NombreCliente "_s));
    TBDEstadoConexion e(t.app().BaseDatos());
    e.Cargar();
    QCOMPARE(e.IDCliente(), -1);
    QVERIFY(e.NombreCliente().isEmpty());
    QVERIFY(t.mensajes.cajas.isEmpty());
}

// abrirSesion leaves the terminal working with the selection window shown.
void PruebaComunicacion::sesion() {
    Terminal t;
    t.abrirSesion();
    QCOMPARE(t.app().Estado(), E::eaClienteTrabajando);
    QVERIFY(t.fabrica.registro.contains(u"crear seleccion"_s));
    QVERIFY(t.app().SesionMostrada);

    // The bonus state goes to the selection window as the "Bono" text built by TextoBono from 125
    // and 1.5, and is not answered.
    QCOMPARE(t.orden(u"Estado_Bonos|@125|@1.5|@"_s), QStringList{});
    QVERIFY(t.fabrica.registro.contains(u"seleccion Bono "_s + TextoBono(125, 1.5)));
    // EnviarRespuesta shows its text as a notice, not as an error box.
    t.orden(u"EnviarRespuesta|@Hola|@"_s);
    QCOMPARE(t.mensajes.avisos, QStringList{u"Hola"_s});

    // Started again while working: the new start time, a tick, no second session.
    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-5 * 60 - 30);
    const QString campo = FechaHoraATexto(inicio);
    const QStringList r = t.orden(u"IniciarSesionCambiarHoraInicio|@"_s + campo + u"|@"_s);
    // The tick asks for the bonus, then the state goes back.
    QCOMPARE(r.size(), 2);
    QCOMPARE(r.first(), u"Estado_Bono|@"_s);
    // The new start time comes back unchanged as the fourth field of the state line.
    QVERIFY(r.last().startsWith(u"Estado_Terminal|@12|@Ana|@1|@"_s + campo + u"|@"_s));
    // 330 seconds count as 5 used minutes; the extra half minute is not rounded up.
    QCOMPARE(t.est().TiempoUsado(), 5);
    // The selection window is still created only once.
    QCOMPARE(t.fabrica.registro.count(u"crear seleccion"_s), 1);

    // The server ends it: the end sequence runs and the screen is let go.
    t.fabrica.registro.clear();
    QCOMPARE(t.orden(u"Finalizar_Sesion_Usuario|@"_s).size(), 2);
    QCOMPARE(t.fabrica.registro.first(), u"seleccion Deshabilitar"_s);
    QCOMPARE(t.fabrica.registro.last(), u"seleccion Cerrar"_s);
    // The pointer to the selection window is null once it is closed.
    QVERIFY(!t.c->seleccion);
    QCOMPARE(t.app().Estado(), E::eaClienteFinalizado);

    QCOMPARE(t.orden(u"Inicializar_Terminal|@"_s), QStringList{estadoLibre()});
    QCOMPARE(t.app().Estado(), E::eaLibre);
    QVERIFY(t.fabrica.registro.contains(u"bloqueo NombreCliente "_s));
}

// Sending the current maximum changes nothing; a new value resets both warning flags so the
// warnings can be shown again, and is stored.
void PruebaComunicacion::tiempoMaximo() {
    Terminal t;
    t.est().SetTiempoMaximo(60);
    t.app().AvisoSonoroMostrado = t.app().AvisoVisualMostrado = true;
    // One reply even when the value is unchanged.
    QCOMPARE(t.orden(u"Modificar_Tiempo_Maximo|@60|@"_s).size(), 1);
    QVERIFY(t.app().AvisoSonoroMostrado && t.app().AvisoVisualMostrado);
    const QStringList r = t.orden(u"Modificar_Tiempo_Maximo|@90|@"_s);
    QVERIFY(r.value(0).startsWith(u"Estado_Terminal|@-1|@|@0|@|@|@|@90|@"_s));
    QVERIFY(!t.app().AvisoSonoroMostrado && !t.app().AvisoVisualMostrado);
    TBDEstadoConexion e(t.app().BaseDatos());
    e.Cargar();
    QCOMPARE(e.TiempoMaximo(), 90);
}

// A finished session allows both times to be changed; date-times are "|$"-separated year, month,
// day, hour, minute and second.
void PruebaComunicacion::horas() {
    Terminal t;
    t.app().ForzarEstado(E::eaClienteFinalizado);
    t.est().SetHoraInicio(TextoFechaHora(QDateTime(QDate(2008, 5, 17), QTime(9, 5, 0))));
    QStringList r = t.orden(u"Cambiar_Hora_Fin|@2008|$5|$17|$10|$45|$59|$|@"_s);
    QCOMPARE(r.size(), 1);
    // From 09:05:00 to 10:45:59 is 6059 seconds, answered as 100 used minutes.
    QVERIFY(r.first().contains(u"|@2008|$5|$17|$9|$5|$0|$|@2008|$5|$17|$10|$45|$59|$|@|@0|@100|@"_s));
    r = t.orden(u"Cambiar_Hora_Inicio|@2008|$5|$17|$10|$0|$0|$|@"_s);
    // A start of 10:00:00 with the same end leaves 2759 seconds, answered as 45 minutes.
    QVERIFY(r.value(0).contains(u"|@2008|$5|$17|$10|$0|$0|$|@2008|$5|$17|$10|$45|$59|$|@|@0|@45|@"_s));
    // An empty field changes nothing but is still answered.
    QCOMPARE(t.orden(u"Cambiar_Hora_Fin|@|@"_s), r);
    // While working the end time cannot be changed.
    t.app().ForzarEstado(E::eaClienteTrabajando);
    QCOMPARE(t.orden(u"Cambiar_Hora_Fin|@2009|$1|$1|$0|$0|$0|$|@"_s), QStringList{});
}

// The clock is set through the platform, whose journal records "reloj", "fijar" and the ISO
// date-time.
void PruebaComunicacion::fechaHoraTerminal() {
    Terminal t;
    QCOMPARE(t.orden(u"Cambiar_Fecha_Hora_Terminal|@2008|$5|$17|$9|$5|$0|$|@"_s), QStringList{estadoLibre()});
    QVERIFY(t.diario().contains(u"reloj\tfijar\t2008-05-17T09:05:00"_s));
    // A malformed date-time is ignored, and still answered.
    QCOMPARE(t.orden(u"Cambiar_Fecha_Hora_Terminal|@2008|$13|$|@"_s), QStringList{estadoLibre()});
    // Still only the one clock line from the valid command.
    QCOMPARE(t.diario().filter(u"reloj"_s).size(), 1);
    QVERIFY(t.mensajes.cajas.isEmpty());
}

// A command with missing or malformed parameters ends in the error log and
// the error box, without reply; the terminal goes on.
void PruebaComunicacion::errores_data() {
    // Each row pairs a bad line with the exact text expected in the box and the log.
    QTest::addColumn<QString>("linea");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("falta el número") << u"Comunicar_Estado|@"_s
                                     << u"Faltan parámetros en el comando \"Comunicar_Estado\"."_s;
    QTest::newRow("número malo") << u"Modificar_Tiempo_Maximo|@diez|@"_s << u"'diez' no es un valor entero válido."_s;
    // February 30 does not exist, so the whole date-time field is reported as invalid.
    QTest::newRow("fecha mala") << u"Cambiar_Hora_Inicio|@2008|$2|$30|$0|$0|$0|$|@"_s
                                << u"La fecha y hora \"2008|$2|$30|$0|$0|$0|$\" no es válida."_s;
    // Three fields where the advertisement takes five (see publicidad).
    QTest::newRow("publicidad corta") << u"EnviarPubTerminal|@Hola|@1|@2|@"_s
                                      << u"Faltan parámetros en el comando \"EnviarPubTerminal\"."_s;
    QTest::newRow("mensaje sin texto") << u"Mensaje_Terminal|@1|@"_s
                                       << u"Faltan parámetros en el comando \"Mensaje_Terminal\"."_s;
}

// The finished state lets the hour commands pass their guards, so the failure comes from the
// parameters.
void PruebaComunicacion::errores() {
    QFETCH(QString, linea);
    QFETCH(QString, mensaje);
    Terminal t;
    t.app().ForzarEstado(E::eaClienteFinalizado);
    QCOMPARE(t.orden(linea), QStringList{});
    QCOMPARE(t.mensajes.cajas, QStringList{mensaje});
    // The log line ends with " : " and the message.
    QVERIFY(t.errorLog().contains(u" : "_s + mensaje));
    // After the error the terminal still answers a normal command.
    QCOMPARE(t.orden(u"Comunicar_Estado|@7|@"_s).size(), 1);
}

// While an error box waits for someone, further errors only reach the log.
void PruebaComunicacion::errorDentroDeCaja() {
    Terminal t;
    int dentro = 0;
    // alMostrar runs while a box is being shown; the counter lets only the first box send a second
    // bad command from inside it.
    t.mensajes.alMostrar = [&] {
        if (dentro++ == 0)
            t.com().ProcesarComando(u"Modificar_Tiempo_Maximo"_s, {u"dos"_s});
    };
    t.com().ProcesarComando(u"Modificar_Tiempo_Maximo"_s, {u"uno"_s});
    // Only the outer error got a box; the nested one went only to the log.
    QCOMPARE(t.mensajes.cajas, QStringList{u"'uno' no es un valor entero válido."_s});
    QVERIFY(t.errorLog().contains(u"'dos' no es un valor entero válido."_s));
    // The box is closed: the next error has one of its own.
    t.com().ProcesarComando(u"Modificar_Tiempo_Maximo"_s, {u"tres"_s});
    QCOMPARE(t.mensajes.cajas.size(), 2);
}

// The new password is kept both in the database row and in the copy read by LeerPassword.
void PruebaComunicacion::cambiarClave() {
    Terminal t;
    QCOMPARE(t.orden(u"CambiarClaveTerminal|@nueva1|@"_s), QStringList{});
    QCOMPARE(t.base->LeerPassword(), u"nueva1"_s);
    t.app().ForzarEstado(E::eaConfigurando);
    // While configuring, the refusal is sent, yet the change still goes through: both copies read
    // otra22 below.
    QCOMPARE(t.orden(u"CambiarClaveTerminal|@otra22|@"_s),
             QStringList{u"EnviarRespuestaServidor|@El terminal 7 está configurándose.|@"_s});
    TBDConfiguracion leida(t.app().BaseDatos(), *t.base);
    leida.Cargar();
    QCOMPARE(leida.Password(), u"otra22"_s);
    QCOMPARE(t.base->LeerPassword(), u"otra22"_s);
    // An empty password is refused: it would open the administrator's options.
    t.app().ForzarEstado(E::eaLibre);
    t.orden(u"CambiarClaveTerminal|@|@"_s);
    QCOMPARE(t.app().Configuracion().Password(), u"otra22"_s);
    // The empty password produced one error box.
    QCOMPARE(t.mensajes.cajas.size(), 1);
    // A database that refuses the row keeps the old password everywhere.
    TConsulta(t.app().BaseDatos(), u"create trigger rechazo before update on Configuracion "
                                   "begin select raise(abort, 'disco lleno'); end"_s)
        .Ejecutar();
    t.orden(u"CambiarClaveTerminal|@tercera3|@"_s);
    // With the row refused, neither the configuration in memory nor the base copy takes the new
    // password.
    QCOMPARE(t.app().Configuracion().Password(), u"otra22"_s);
    QCOMPARE(t.base->LeerPassword(), u"otra22"_s);
}

// Each row gives the simulated Windows version, the second DNS server (empty in one row) and the
// expected comma-joined server list.
void PruebaComunicacion::accesoInternet_data() {
    QTest::addColumn<QByteArray>("windows");
    QTest::addColumn<QString>("dns2");
    QTest::addColumn<QString>("servidores");
    QTest::newRow("XP") << QByteArray("XP") << u"8.8.4.4"_s << u"8.8.8.8,8.8.4.4"_s;
    QTest::newRow("XP, un servidor") << QByteArray("XP") << QString() << u"8.8.8.8"_s;
    QTest::newRow("98") << QByteArray("98") << u"8.8.4.4"_s << u"8.8.8.8,8.8.4.4"_s;
}

// Two adapter keys are created first under the version's own path, because the command writes only
// to adapters it finds.
void PruebaComunicacion::accesoInternet() {
    QFETCH(QByteArray, windows);
    QFETCH(QString, dns2);
    QFETCH(QString, servidores);
    qputenv("QV_SIM_WINDOWS", windows);
    Terminal t;
    Registro& r = t.plataforma->registro();
    const auto HKLM = RaizRegistro::MaquinaLocal;
    const bool nt = windows == "XP";
    const QString adaptadores = nt ? u"\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\"_s
                                   : u"\\System\\CurrentControlSet\\Services\\Class\\NetTrans\\"_s;
    const QStringList nombres = nt ? QStringList{u"{A1}"_s, u"{B2}"_s} : QStringList{u"0000"_s, u"0001"_s};
    for (const QString& n : nombres)
        r.crearClave(HKLM, adaptadores + n);
    // Gateway, first DNS and second DNS, in that order.
    t.orden(u"CambiarConfigAccesoInternet|@192.168.1.1|@8.8.8.8|@"_s + dns2 + u"|@"_s);
    qunsetenv("QV_SIM_WINDOWS");
    for (const QString& n : nombres) {
        // On XP each adapter's values go under the service key named after it; on 98 they go into
        // the adapter key itself.
        const QString clave =
            nt ? u"\\SYSTEM\\CurrentControlSet\\Services\\"_s + n + u"\\Parameters\\Tcpip\\"_s : adaptadores + n;
        // value_or("-") turns a missing value into a visible mismatch instead of an empty text.
        QCOMPARE(r.leerTexto(HKLM, clave, u"DefaultGateway"_s).value_or(u"-"_s), u"192.168.1.1"_s);
        if (nt)
            QCOMPARE(r.leerTexto(HKLM, clave, u"NameServer"_s).value_or(u"-"_s), servidores);
    }
    // On 98 the server list is written once, to the MSTCP key, not per adapter.
    if (!nt)
        QCOMPARE(r.leerTexto(HKLM, u"\\System\\CurrentControlSet\\Services\\VxD\\MSTCP\\"_s, u"NameServer"_s)
                     .value_or(u"-"_s),
                 servidores);
    // With the start-up ini no wired-network line reaches the journal.
    QVERIFY(t.diario().filter(u"red"_s).isEmpty());
}

// Each row gives the ini lines, the second DNS server and the expected journal lines; a journal
// line holds "red", "cableada", address, mask, gateway and server list, tab-separated.
void PruebaComunicacion::redCableada_data() {
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("dns2");
    QTest::addColumn<QStringList>("diario");
    const QString fija = u"RedDireccion=192.168.1.23\r\nRedMascara=255.255.255.0\r\n"_s;
    QTest::newRow("dirección fija")
        << u"RedAplicar=1\r\n"_s + fija << u"8.8.4.4"_s
        << QStringList{u"red\tcableada\t192.168.1.23\t255.255.255.0\t192.168.1.1\t8.8.8.8,8.8.4.4"_s};
    // RedAplicar=1 with no address in the ini leaves the address and mask fields empty.
    QTest::newRow("la dirección de ahora")
        << u"RedAplicar=1\r\n"_s << QString() << QStringList{u"red\tcableada\t\t\t192.168.1.1\t8.8.8.8"_s};
    // RedAplicar=0 writes nothing, even with an address present.
    QTest::newRow("apagado") << u"RedAplicar=0\r\n"_s + fija << u"8.8.4.4"_s << QStringList{};
}

void PruebaComunicacion::redCableada() {
    QFETCH(QString, ini);
    QFETCH(QString, dns2);
    QFETCH(QStringList, diario);
    Terminal t;
    // WriteOnly truncates the file, so the ini holds only this section when the command runs.
    QFile f(t.app().Ini().NombreFichero());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write((u"[Configuracion]\r\n"_s + ini).toLatin1());
    f.close();
    t.orden(u"CambiarConfigAccesoInternet|@192.168.1.1|@8.8.8.8|@"_s + dns2 + u"|@"_s);
    // The anchor keeps only lines that start with "red" and a tab.
    QCOMPARE(t.diario().filter(QRegularExpression(u"^red\t"_s)), diario);
}

// The expected text has one "KEY = value" line per item, joined with CRLF.
void PruebaComunicacion::hardware_data() {
    QTest::addColumn<QByteArray>("windows");
    QTest::addColumn<bool>("dispositivos");
    QTest::addColumn<QString>("texto");
    // On XP the processor line is vendor, name and the MHz in parentheses; the Windows line is
    // product, "Versión", version and "Build" number. The wireless Net device and the USB device
    // written below do not appear in it.
    QTest::newRow("XP") << QByteArray("XP") << true
                        << u"DISPLAY = NVIDIA GeForce2 MX\r\nNET = Realtek RTL8139 Family PCI Fast Ethernet NIC\r\n"
                           "PROCESSOR = GenuineIntel Intel(R) Pentium(R) 4 (2400MHz)\r\n"
                           "WINDOWS = Microsoft Windows XP   Versión 5.1   Build 2600"_s;
    QTest::newRow("98") << QByteArray("98") << true
                        << u"DISPLAY = S3 Trio64V+\r\nNET = 3Com EtherLink III Ethernet\r\n"
                           "PROCESSOR = x86 Family 6 Model 8 AMD Athlon\r\n"
                           "WINDOWS = Microsoft Windows 98  Versión 4.10.2222  4.10"_s;
    // (On XP the firewall entry of the start-up already makes a service key.)
    QTest::newRow("sin dispositivos") << QByteArray("98") << false << QString();
}

void PruebaComunicacion::hardware() {
    QFETCH(QByteArray, windows);
    QFETCH(bool, dispositivos);
    QFETCH(QString, texto);
    qputenv("QV_SIM_WINDOWS", windows);
    Terminal t;
    Registro& r = t.plataforma->registro();
    const auto HKLM = RaizRegistro::MaquinaLocal;
    if (windows == "XP") {
        const QString s = u"\\SYSTEM\\CurrentControlSet\\Services\\"_s;
        const QString en = u"\\SYSTEM\\CurrentControlSet\\Enum\\"_s;
        // An XP device: the service's Enum value "0" names the device id, whose Enum key holds the
        // class and description.
        const auto dispositivo = [&](const QString& servicio, const QString& id, const QString& clase,
                                     const QString& d) {
            r.escribirTexto(HKLM, s + servicio + u"\\Enum"_s, u"0"_s, id);
            r.escribirTexto(HKLM, en + id, u"Class"_s, clase);
            r.escribirTexto(HKLM, en + id, u"DeviceDesc"_s, d);
        };
        if (dispositivos) {
            dispositivo(u"nv"_s, u"PCI\\VEN_10DE\\1"_s, u"Display"_s, u"NVIDIA GeForce2 MX"_s);
            dispositivo(u"rtl8139"_s, u"PCI\\VEN_10EC\\2"_s, u"Net"_s,
                        u"Realtek RTL8139 Family PCI Fast Ethernet NIC"_s);
            dispositivo(u"wlan"_s, u"PCI\\VEN_168C\\3"_s, u"Net"_s, u"Atheros Wireless"_s);
            dispositivo(u"usb"_s, u"USB\\ROOT\\4"_s, u"USB"_s, u"USB Root Hub"_s);
            r.crearClave(HKLM, s + u"Tcpip"_s);  // a service without a device
        }
        const QString cpu = u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"_s;
        r.escribirTexto(HKLM, cpu, u"VendorIdentifier"_s, u"GenuineIntel"_s);
        r.escribirTexto(HKLM, cpu, u"ProcessorNameString"_s, u"Intel(R) Pentium(R) 4"_s);
        r.escribirEntero(HKLM, cpu, u"~MHz"_s, 2400);
        const QString v = u"\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"_s;
        r.escribirTexto(HKLM, v, u"ProductName"_s, u"Microsoft Windows XP"_s);
        r.escribirTexto(HKLM, v, u"CurrentVersion"_s, u"5.1"_s);
        r.escribirTexto(HKLM, v, u"CurrentBuildNumber"_s, u"2600"_s);
    } else {
        // A 98 device: a Config Manager entry in the dynamic data root holds HardWareKey, which
        // points at the Enum key with the class and description.
        const auto dispositivo = [&](const QString& n, const QString& clave, const QString& clase, const QString& d) {
            r.escribirTexto(RaizRegistro::DatosDinamicos, u"\\Config Manager\\Enum\\"_s + n, u"HardWareKey"_s, clave);
            r.escribirTexto(HKLM, u"\\Enum\\"_s + clave, u"Class"_s, clase);
            r.escribirTexto(HKLM, u"\\Enum\\"_s + clave, u"DeviceDesc"_s, d);
        };
        if (dispositivos) {
            dispositivo(u"C1"_s, u"PCI\\S3"_s, u"DISPLAY"_s, u"S3 Trio64V+"_s);
            dispositivo(u"C2"_s, u"ISAPNP\\3C"_s, u"NET"_s, u"3Com EtherLink III Ethernet"_s);
            r.crearClave(RaizRegistro::DatosDinamicos, u"\\Config Manager\\Enum\\C3"_s);  // no hardware key
        }
        const QString cpu = u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"_s;
        r.escribirTexto(HKLM, cpu, u"Identifier"_s, u"x86 Family 6 Model 8"_s);
        r.escribirTexto(HKLM, cpu, u"ProcessorNameString"_s, u"AMD Athlon"_s);
        const QString v = u"\\Software\\Microsoft\\Windows\\CurrentVersion"_s;
        r.escribirTexto(HKLM, v, u"ProductName"_s, u"Microsoft Windows 98"_s);
        r.escribirTexto(HKLM, v, u"VersionNumber"_s, u"4.10.2222"_s);
        r.escribirTexto(HKLM, v, u"Plus! VersionNumber"_s, u"4.10"_s);
    }
    // The reply must be one EnviarHardwareTerminal line with one hex-encoded field.
    const QStringList respuesta = t.orden(u"HardwareTerminal|@"_s);
    qunsetenv("QV_SIM_WINDOWS");
    QCOMPARE(respuesta.size(), 1);
    const TComando c = CortarLinea(respuesta.first());
    QCOMPARE(c.nombre, u"EnviarHardwareTerminal"_s);
    QCOMPARE(c.parametros.size(), 1);
    // Both decoding and encoding are checked, so the field is exactly AHexadecimal of the text.
    QCOMPARE(DesdeHexadecimal(c.parametros.first()), texto);
    QCOMPARE(c.parametros.first(), AHexadecimal(texto));
}

// Mode "1" shows normally; "0" and "1 " with its trailing space both show minimised; without the
// program nothing is launched.
void PruebaComunicacion::mensajeTerminal_data() {
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("instalado");
    QTest::addColumn<QString>("mostrar");
    QTest::newRow("normal") << u"1"_s << true << u"normal"_s;
    QTest::newRow("cero") << u"0"_s << true << u"minimizado"_s;
    QTest::newRow("otro texto") << u"1 "_s << true << u"minimizado"_s;
    QTest::newRow("sin el programa") << u"1"_s << false << QString();
}

void PruebaComunicacion::mensajeTerminal() {
    QFETCH(QString, modo);
    QFETCH(bool, instalado);
    QFETCH(QString, mostrar);
    Terminal t;
    const QString bin = t.base->CarpetaBin();
    // An empty file with this name in the bin folder is all the launch check needs.
    const QString popup = QDir(bin).filePath(u"dozazazezu"_s);
    if (instalado) {
        QFile f(popup);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Quotes and the double space must reach the program unchanged.
    const QString mensaje = u"Cierre a las 22:00, \"gracias\"  'amigos'"_s;
    // The message is not answered to the server.
    QCOMPARE(t.orden(u"Mensaje_Terminal|@"_s + modo + u"|@"_s + mensaje + u"|@"_s), QStringList{});
    const QStringList lanzados = t.diario().filter(u"shell\tejecutar"_s);
    if (!instalado) {
        QVERIFY(lanzados.isEmpty());
        return;
    }
    // The journal line holds the program, the message as one field, the absolute bin folder and
    // the show mode.
    QCOMPARE(lanzados, QStringList{u"shell\tejecutar\t"_s + popup + u'\t' + mensaje + u'\t' + QDir(bin).absolutePath() +
                                   u'\t' + mostrar});
}

// The advertisement fields, in order: text, colour, speed, state and font.
void PruebaComunicacion::publicidad() {
    Terminal t;
    t.abrirSesion();
    t.fabrica.registro.clear();
    QCOMPARE(t.orden(u"EnviarPubTerminal|@Oferta|@255|@3|@1|@2|@"_s), QStringList{});
    // Only the change notice reaches the working session's selection window.
    QCOMPARE(t.fabrica.registro, QStringList{u"seleccion PublicidadCambiada"_s});
    TBDPublicidad p(t.app().BaseDatos());
    p.Cargar();
    QCOMPARE(p.Texto, u"Oferta"_s);
    QCOMPARE((QList<int>{p.Color, p.Velocidad, p.Estado, p.TipoLetra}), (QList<int>{255, 3, 1, 2}));
}

// Unlocking closes like the others but writes no power line to the journal.
void PruebaComunicacion::apagado_data() {
    QTest::addColumn<QString>("orden");
    QTest::addColumn<int>("accion");
    QTest::addColumn<QString>("energia");
    QTest::newRow("apagar") << u"Apagar_Terminal"_s << int(TAccionSalir::asApagar) << u"energia\tapagar"_s;
    QTest::newRow("reiniciar") << u"Reiniciar_Terminal"_s << int(TAccionSalir::asReiniciar) << u"energia\treiniciar"_s;
    QTest::newRow("cerrar sesión") << u"Cerrar_Sesion_Windows_Terminal"_s << int(TAccionSalir::asCerrarSesion)
                                   << u"energia\tcerrar-sesion"_s;
    QTest::newRow("desbloquear") << u"Desbloquear_Terminal"_s << int(TAccionSalir::asDesbloquear) << QString();
}

void PruebaComunicacion::apagado() {
    QFETCH(QString, orden);
    QFETCH(int, accion);
    QFETCH(QString, energia);
    Terminal t;
    t.abrirSesion();
    // The command is run through ProcesarComando directly, so no reply is read.
    const TComando c = CortarLinea(orden + u"|@"_s);
    t.com().ProcesarComando(c.nombre, c.parametros);
    QCOMPARE(int(t.app().AccionSalir), accion);
    QCOMPARE(t.app().Estado(), E::eaCerrando);
    QVERIFY(t.c->terminando);
    QVERIFY(t.fabrica.registro.contains(u"seleccion Cerrar"_s));
    // Each command leaves its exit action, the closing state and a closed selection window.
    QCOMPARE(t.diario().filter(u"energia"_s), energia.isEmpty() ? QStringList{} : QStringList{energia});
    // The link is closed: the server sees the end, nothing else is run.
    QTRY_COMPARE_WITH_TIMEOUT(t.servidor.state(), QAbstractSocket::UnconnectedState, kEspera);
    QVERIFY(!t.com().Socket().Escuchando());
    // Once the link is closed a command changes nothing: the code stays 7 and is not 99.
    t.com().ProcesarComando(u"Comunicar_Estado"_s, {u"99"_s});
    QCOMPARE(t.app().Configuracion().Codigo(), 7);
}

// Single quotes are removed from every outgoing text: O'Neil becomes ONeil, pa'ss becomes pass,
// nue'va becomes nueva, and the reply loses its quotes.
void PruebaComunicacion::mensajesSalientes() {
    Terminal t;
    t.est().SetIDCliente(12);
    QVERIFY(t.com().EnviarLogin(u"O'Neil"_s, u"pa'ss"_s));
    QVERIFY(t.com().EnviarCambiarPassword(u"vieja"_s, u"nue'va"_s));
    QVERIFY(t.com().EnviarRespuestaServidor(u"No 'hay' sitio"_s));
    QVERIFY(t.com().EnviarEstadoBono());
    // The login and password change are encrypted with this key; the password change also carries
    // the client id 12 set above, outside the encrypted block.
    const QString k = ClaveCredenciales();
    QCOMPARE(
        t.respuestas(),
        (QStringList{
            CortarBloque(ConstruirLinea(u"Login"_s, {Encriptar(k, u"ONeil|@pass|@"_s)})).first(),
            CortarBloque(ConstruirLinea(u"CambiarPassword"_s, {u"12"_s, Encriptar(k, u"vieja|@nueva|@"_s)})).first(),
            u"EnviarRespuestaServidor|@No hay sitio|@"_s,
            u"Estado_Bono|@"_s,
        }));
    // The keep-alive reaches the server on its own.
    TBufferLineas ping;
    // Bytes already waiting, or a short wait for more, count as the keep-alive having arrived.
    QTRY_VERIFY_WITH_TIMEOUT(t.servidor.bytesAvailable() > 0 || t.servidor.waitForReadyRead(100), kEspera);
    QVERIFY(ping.Anadir(t.servidor.readAll()).contains(u"Ping|@"_s));
    // The keep-alive interval is 500.
    QCOMPARE(t.com().IntervaloPing(), 500);
    // Without a server every sender says so.
    t.servidor.disconnectFromHost();
    QTRY_VERIFY_WITH_TIMEOUT(!t.com().Conectado(), kEspera);
    // With the link down both senders return false.
    QVERIFY(!t.com().EnviarEstadoTerminal());
    QVERIFY(!t.com().EnviarPing());
}

QTEST_MAIN(PruebaComunicacion)
#include "prueba_comunicacion.moc"
