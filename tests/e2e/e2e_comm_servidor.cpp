// The terminal driven over TCP as the cafe's server drives it: the real
// qvterminales in simulated mode, from a folder laid out by qvinstalar.
#include "base/CifradoPassword.h"
#include "comm/Protocolo.h"
#include "e2e/TerminalE2E.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Hardware.h"
#include "platform/Registro.h"

#include <QDir>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// The status of terminal 7 before any assignment, as answered to Comunicar_Estado in
// estadoByteAByte. Later tests compare against it to show the terminal is back in that state.
const QString kLibre = u"Estado_Terminal|@-1|@|@0|@|@|@|@0|@0|@-1|@-1|@5.0.0|@127.0.0.1|@-1|@0|@"_s;
// Seven fields. The tests below read 12 and Ana back as the first two status fields, 60 as field
// 6, and 3, 4 and 18 further along.
const QString kAsignar = u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s;

// The fields of an Estado_Terminal line.
QStringList campos(const QString& linea) { return CortarLinea(linea).parametros; }

}  // namespace

class E2EServidor : public QObject {
    Q_OBJECT
private slots:
    void estadoByteAByte();
    void asignacion();
    void textoEnElCable();
    void sesionCompleta();
    void horasYLimites();
    void claveYRed();
    void hardware();
    void mensajeYReloj();
    void apagado_data();
    void apagado();
    void segundaConexion();
    void servidoresPermitidos();
    void consola();
};

// Bypasses the helper client so the exact bytes on the wire are checked, terminator included.
// There is no marker round, so the loop reads until the expected line appears, the deadline
// passes, or a second goes by with nothing to read.
void E2EServidor::estadoByteAByte() {
    TerminalE2E t;
    QVERIFY(t.arrancarYEsperar());
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(t.puerto()));
    QVERIFY(s.waitForConnected(kEsperaE2E));
    s.write("Comunicar_Estado|@7|@\r\n");
    QByteArray recibido;
    const QByteArray esperado = "Estado_Terminal|@-1|@|@0|@|@|@|@0|@0|@-1|@-1|@5.0.0|@127.0.0.1|@-1|@0|@\r\n";
    QDeadlineTimer plazo(kEsperaE2E);
    while (!recibido.contains(esperado) && !plazo.hasExpired() && s.waitForReadyRead(1000))
        recibido += s.readAll();
    // Keep-alive pings can arrive anywhere around the answer; removing them leaves only the status
    // line to compare.
    recibido.replace("Ping|@\r\n", "");
    QCOMPARE(recibido, esperado);
}

void E2EServidor::asignacion() {
    TerminalE2E t;
    QVERIFY(t.arrancarYEsperar());
    QVERIFY(t.conectarAtendido());
    // A foreign version and a malformed one.
    QVERIFY(t.sinRespuesta(u"AsignarTerminal450|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s));
    // The malformed line has six fields instead of seven. It is answered with the unassigned
    // status, so it assigned nothing.
    QCOMPARE(t.orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@"_s), kLibre);
    // The assignment itself answers nothing.
    QVERIFY(t.sinRespuesta(kAsignar));
    // The fields now carry the assignment: customer 12, Ana, state 1, 60 in field 6, and the 3, 4
    // and 18 sent at the end of kAsignar.
    QCOMPARE(t.orden(u"Comunicar_Estado|@7|@"_s),
             u"Estado_Terminal|@12|@Ana|@1|@|@|@|@60|@0|@3|@4|@5.0.0|@127.0.0.1|@-1|@18|@"_s);
    // A second assignment to an occupied terminal is refused with a text reply rather than a
    // status line.
    QCOMPARE(t.orden(kAsignar, u"EnviarRespuestaServidor"_s),
             u"EnviarRespuestaServidor|@El terminal 7 ya tiene un cliente asignado.|@"_s);
}

// Raw bytes both ways, written out by hand: the test helpers encode and
// decode with the program's own Windows-1252 table, so a fault in it would
// cancel out there. The database and the journal hold UTF-8.
void E2EServidor::textoEnElCable() {
    TerminalE2E t;
    QVERIFY(t.arrancarYEsperar());
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(t.puerto()));
    QVERIFY(s.waitForConnected(kEsperaE2E));
    // The database query below expects this same name in UTF-8, so the bytes must survive both the
    // wire and the conversion for storage.
    const QByteArray nombre = "\xD1o\xF1o \x80 \x93x\x94 \x8C\x9F\x8A\x9E";
    s.write("AsignarTerminal500|@Caf\xE9|@12|@" + nombre + "|@60|@3|@4|@18|@\r\n");
    // The message carries bytes from the same range; the journal's shell entry must show its text
    // converted.
    s.write(
        "Mensaje_Terminal|@1|@\x84"
        "Cerramos\x85\x94 \x96 \x99|@\r\n");
    s.write("Comunicar_Estado|@7|@\r\n");
    const QByteArray esperado =
        "Estado_Terminal|@12|@" + nombre + "|@1|@|@|@|@60|@0|@3|@4|@5.0.0|@127.0.0.1|@-1|@18|@\r\n";
    QByteArray recibido;
    QDeadlineTimer plazo(kEsperaE2E);
    while (!recibido.contains(esperado) && !plazo.hasExpired() && s.waitForReadyRead(1000))
        recibido += s.readAll();
    recibido.replace("Ping|@\r\n", "");
    QCOMPARE(recibido, esperado);
    QCOMPARE(t.leerBaseDatos(u"select NombreCliente from EstadoConexion"_s), u"Ñoño € “x” ŒŸŠž"_s);
    const QString bin = t.archivo(u"Bin"_s);
    // The message reaches the popup program as one argument, followed by the Bin folder and a
    // normal window, because the message's first field was 1.
    QCOMPARE(t.diario().filter(u"shell\tejecutar"_s),
             QStringList{u"shell\tejecutar\t"_s + QDir(bin).filePath(u"dozazazezu"_s) + u"\t„Cerramos…” – ™\t"_s + bin +
                         u"\tnormal"_s});
}

void E2EServidor::sesionCompleta() {
    TerminalE2E t;
    QVERIFY(t.arrancarYEsperar());
    QVERIFY(t.conectarAtendido());
    QVERIFY(t.sinRespuesta(kAsignar));
    // Field 2 turns 1 and field 3 gets the start time once the session opens.
    QStringList e = campos(t.orden(u"Iniciar_Sesion_Usuario|@"_s, u"Estado_Terminal"_s, 2));
    QCOMPARE(e.value(2), u"1"_s);
    QVERIFY2(!e.value(3).isEmpty(), "the session screen stamps the start");
    // The bonus state line draws no reply.
    QVERIFY(t.sinRespuesta(u"Estado_Bonos|@125|@1.5|@"_s));

    // Ended by the server: the screen reports, then the command answers.
    const QStringList fin = t.ordenCompleta(u"Finalizar_Sesion_Usuario|@"_s, u"Estado_Terminal"_s, 2);
    // Exactly the two awaited status lines arrive, with nothing else before the marker's answer.
    // The last one has state 2 and the end time in field 4.
    QCOMPARE(fin.size(), 2);
    e = campos(fin.last());
    QCOMPARE(e.value(2), u"2"_s);
    QVERIFY(!e.value(4).isEmpty());

    // Resumed: working again, the end time gone.
    e = campos(t.orden(u"Reanudar_Sesion_Usuario|@"_s, u"Estado_Terminal"_s, 2));
    QCOMPARE(e.value(2), u"1"_s);
    QVERIFY(e.value(4).isEmpty());
    // The resumed session is ended again before Inicializar_Terminal, which then answers the
    // unassigned status.
    t.orden(u"Finalizar_Sesion_Usuario|@"_s, u"Estado_Terminal"_s, 2);
    QCOMPARE(t.orden(u"Inicializar_Terminal|@"_s), kLibre);
    QCOMPARE(t.leerBaseDatos(u"select count(*) from Log where Tipo = 1"_s), u"2"_s);
}

void E2EServidor::horasYLimites() {
    TerminalE2E t;
    QVERIFY(t.arrancarYEsperar());
    QVERIFY(t.conectarAtendido());
    QVERIFY(t.sinRespuesta(kAsignar));
    t.orden(u"Iniciar_Sesion_Usuario|@"_s, u"Estado_Terminal"_s, 2);
    // Field 6 holds the maximum time: 60 from the assignment, 90 after the change.
    QCOMPARE(campos(t.orden(u"Modificar_Tiempo_Maximo|@90|@"_s)).value(6), u"90"_s);
    // The end time of a running session cannot be changed.
    QVERIFY(t.sinRespuesta(u"Cambiar_Hora_Fin|@2008|$5|$17|$10|$0|$0|$|@"_s));
    t.orden(u"Finalizar_Sesion_Usuario|@"_s, u"Estado_Terminal"_s, 2);
    // Times travel as year, month, day, hour, minute and second, each closed by |$. The clock test
    // shows 2008|$5|$17|$9|$5|$0|$ becoming 2008-05-17T09:05:00.
    QStringList e = campos(t.orden(u"Cambiar_Hora_Inicio|@2008|$5|$17|$9|$5|$0|$|@"_s));
    QCOMPARE(e.value(3), u"2008|$5|$17|$9|$5|$0|$"_s);
    e = campos(t.orden(u"Cambiar_Hora_Fin|@2008|$5|$17|$10|$45|$59|$|@"_s));
    QCOMPARE(e.value(4), u"2008|$5|$17|$10|$45|$59|$"_s);
    // Field 7 follows the two times: 09:05:00 to 10:45:59 is 100 minutes and 59 seconds, and the
    // field reads 100.
    QCOMPARE(e.value(7), u"100"_s);
    // A malformed time goes to the error log; the terminal answers the next command.
    QVERIFY(t.sinRespuesta(u"Cambiar_Hora_Fin|@2008|$2|$30|$0|$0|$0|$|@"_s));
    // February 30 does not exist, so the date is rejected and its raw text is quoted in the log.
    QVERIFY(t.errorLog().contains(u"La fecha y hora \"2008|$2|$30|$0|$0|$0|$\" no es válida."_s));
}

void E2EServidor::claveYRed() {
    TerminalE2E t;
    const auto HKLM = RaizRegistro::MaquinaLocal;
    const QString interfaces = u"\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\"_s;
    // Seeded before start-up so the terminal finds one interface, {A1}, when the network command
    // arrives.
    t.registro().crearClave(HKLM, interfaces + u"{A1}"_s);
    QVERIFY(t.arrancarYEsperar());
    QVERIFY(t.conectarAtendido());
    QVERIFY(t.sinRespuesta(u"CambiarClaveTerminal|@nueva1|@"_s));
    // The new password is stored as plain text in the database and encrypted in the user's
    // settings key; DescifrarPassword turns that copy back into the same text.
    QCOMPARE(t.leerBaseDatos(u"select Password from Configuracion"_s), u"nueva1"_s);
    const auto copia =
        t.registro().leerTexto(RaizRegistro::UsuarioActual, TAplicacionBase::claveAjustes(), u"Password"_s);
    QVERIFY(copia);
    QCOMPARE(DescifrarPassword(*copia), u"nueva1"_s);

    QVERIFY(t.sinRespuesta(u"CambiarConfigAccesoInternet|@192.168.1.1|@8.8.8.8|@8.8.4.4|@"_s));
    // The values are read back under the adapter's own key below Services, not under the
    // Interfaces key seeded above.
    const QString clave = u"\\SYSTEM\\CurrentControlSet\\Services\\{A1}\\Parameters\\Tcpip\\"_s;
    QCOMPARE(t.registro().leerTexto(HKLM, clave, u"DefaultGateway"_s).value_or(QString()), u"192.168.1.1"_s);
    // The two name servers are stored as one comma-joined string.
    QCOMPARE(t.registro().leerTexto(HKLM, clave, u"NameServer"_s).value_or(QString()), u"8.8.8.8,8.8.4.4"_s);
}

void E2EServidor::hardware() {
    TerminalE2E t;
    const auto HKLM = RaizRegistro::MaquinaLocal;
    Registro& r = t.registro();
    // The e1000 service's Enum value 0 points at a PCI device instance. That instance's Class Net
    // marks it as a network card, and its DeviceDesc becomes the NET line.
    r.escribirTexto(HKLM, u"\\SYSTEM\\CurrentControlSet\\Services\\e1000\\Enum"_s, u"0"_s, u"PCI\\VEN_8086\\1"_s);
    r.escribirTexto(HKLM, u"\\SYSTEM\\CurrentControlSet\\Enum\\PCI\\VEN_8086\\1"_s, u"Class"_s, u"Net"_s);
    r.escribirTexto(HKLM, u"\\SYSTEM\\CurrentControlSet\\Enum\\PCI\\VEN_8086\\1"_s, u"DeviceDesc"_s,
                    u"Intel(R) PRO/1000 Ethernet"_s);
    r.escribirTexto(HKLM, u"\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"_s, u"ProcessorNameString"_s,
                    u"Athlon"_s);
    QVERIFY(t.arrancarYEsperar());
    QVERIFY(t.conectarAtendido());
    // The answer is one hex-encoded field. Decoded, it holds CRLF-separated NAME = value lines,
    // and the WINDOWS line is expected with its labels only.
    const QString l = t.orden(u"HardwareTerminal|@"_s, u"EnviarHardwareTerminal"_s);
    QCOMPARE(DesdeHexadecimal(campos(l).value(0)),
             u"NET = Intel(R) PRO/1000 Ethernet\r\nPROCESSOR =  Athlon\r\nWINDOWS =    Versión    Build "_s);
}

void E2EServidor::mensajeYReloj() {
    TerminalE2E t;
    QVERIFY(t.arrancarYEsperar());
    QVERIFY(t.conectarAtendido());
    const QString mensaje = u"Cerramos a las 22:00, \"gracias\"  'amigos' ñ"_s;
    // The first field selects the window mode, as the journal shows: 1 launches normal, 0
    // minimised. The quotes, the double space and the ñ reach the popup program unchanged as a
    // single argument.
    QVERIFY(t.sinRespuesta(u"Mensaje_Terminal|@1|@"_s + mensaje + u"|@"_s));
    QVERIFY(t.sinRespuesta(u"Mensaje_Terminal|@0|@Otro|@"_s));
    const QString bin = t.archivo(u"Bin"_s);
    const QString popup = QDir(bin).filePath(u"dozazazezu"_s);
    QCOMPARE(t.diario().filter(u"shell\tejecutar"_s),
             (QStringList{u"shell\tejecutar\t"_s + popup + u'\t' + mensaje + u'\t' + bin + u"\tnormal"_s,
                          u"shell\tejecutar\t"_s + popup + u"\tOtro\t"_s + bin + u"\tminimizado"_s}));

    // Setting the clock answers with the unassigned status and leaves a reloj entry with the time
    // in ISO form.
    QCOMPARE(t.orden(u"Cambiar_Fecha_Hora_Terminal|@2008|$5|$17|$9|$5|$0|$|@"_s), kLibre);
    QVERIFY(t.diario().contains(u"reloj\tfijar\t2008-05-17T09:05:00"_s));
}

// Each row pairs a command with the power entry it must leave in the journal, if any, and the
// close type written to the newest type-3 Log row.
void E2EServidor::apagado_data() {
    QTest::addColumn<QString>("orden");
    QTest::addColumn<QString>("energia");
    QTest::addColumn<int>("accion");
    QTest::newRow("apagar") << u"Apagar_Terminal"_s << u"energia\tapagar"_s << 4;
    QTest::newRow("reiniciar") << u"Reiniciar_Terminal"_s << u"energia\treiniciar"_s << 3;
    QTest::newRow("cerrar sesión") << u"Cerrar_Sesion_Windows_Terminal"_s << u"energia\tcerrar-sesion"_s << 2;
    // Desbloquear_Terminal ends the program too but leaves no power entry.
    QTest::newRow("desbloquear") << u"Desbloquear_Terminal"_s << QString() << 1;
}

void E2EServidor::apagado() {
    QFETCH(QString, orden);
    QFETCH(QString, energia);
    QFETCH(int, accion);
    TerminalE2E t;
    QVERIFY(t.arrancarYEsperar());
    QVERIFY(t.conectarAtendido());
    // Sent raw, without the marker round, because the terminal exits instead of answering.
    QVERIFY(t.servidor().EnviarLinea(orden + u"|@"_s));
    QVERIFY(t.esperarFin());
    QCOMPARE(t.codigoSalida(), 0);
    QCOMPARE(t.diario().filter(u"energia\t"_s), energia.isEmpty() ? QStringList{} : QStringList{energia});
    QCOMPARE(t.leerBaseDatos(u"select Notas from Log where Tipo = 3 order by ID desc"_s),
             u"Cerrando programa Tipo de cierre = "_s + QString::number(accion));
    QVERIFY(!t.servidor().Esperar(kEsperaE2E));  // the link is closed
}

void E2EServidor::segundaConexion() {
    TerminalE2E t;
    QVERIFY(t.arrancarYEsperar());
    QVERIFY(t.conectarAtendido());
    // Opened while the first server connection is still held.
    TClienteTerminal segundo;
    QVERIFY(segundo.Conectar(u"127.0.0.1"_s, static_cast<quint16>(t.puerto()), kEsperaE2E));
    segundo.Enviar(u"Comunicar_Estado"_s, {u"9"_s});
    QVERIFY(!segundo.Esperar(kEsperaE2E));  // closed without an answer
    QVERIFY(!segundo.Conectado());
    // The second connection's command changed nothing: field 0 is still -1, as in kLibre.
    QCOMPARE(campos(t.orden(u"Comunicar_Estado|@7|@"_s)).value(0), u"-1"_s);
    // Once the first server leaves, the next is served.
    t.servidor().Desconectar();
    TClienteTerminal tercero;
    QDeadlineTimer plazo(kEsperaE2E);
    std::optional<QString> respuesta;
    // Attempts repeat until one is served or the deadline passes, since the first link's close may
    // not free the terminal at once. HardwareTerminal is used because it is the helper's marker
    // command.
    while (!respuesta && !plazo.hasExpired()) {
        if (tercero.Conectar(u"127.0.0.1"_s, static_cast<quint16>(t.puerto()), kEsperaE2E)) {
            tercero.Enviar(u"HardwareTerminal"_s);
            respuesta = tercero.EsperarComando(u"EnviarHardwareTerminal"_s, kEsperaE2E);
        }
    }
    QVERIFY(respuesta);
}

void E2EServidor::servidoresPermitidos() {
    TerminalE2E t;
    t.escribirConfigIni(u"ServidoresPermitidos"_s, u"10.0.0.0/8"_s);
    QVERIFY(t.arrancarYEsperar());
    TClienteTerminal c;
    // The refusal may come as a failed connect or as a close right after it. Either way, the
    // unlock command must not take effect.
    if (c.Conectar(u"127.0.0.1"_s, static_cast<quint16>(t.puerto()), kEsperaE2E)) {
        c.Enviar(u"Desbloquear_Terminal"_s);
        QVERIFY(!c.Esperar(kEsperaE2E));
    }
    QVERIFY(!c.Conectado());
    // The terminal is still running, so Desbloquear_Terminal was not obeyed.
    QVERIFY(!t.esperarFin(500));
    QVERIFY(t.errorLog().contains(u"Conexión rechazada desde 127.0.0.1"_s));
}

void E2EServidor::consola() {
    TerminalE2E t;
    QVERIFY(t.arrancarYEsperar());
    const QString p = QString::number(t.puerto());
    // The command and its fields are given as arguments, and each answer line is printed on
    // standard output.
    SalidaConsola s = t.consola({u"--puerto"_s, p, u"Comunicar_Estado"_s, u"7"_s});
    QCOMPARE(s.codigo, 0);
    QCOMPARE(s.lineas, QStringList{kLibre});
    // Without a command argument, lines are read from standard input, one command per line.
    s = t.consola({u"--puerto"_s, p}, "AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@\nIniciar_Sesion_Usuario\n");
    QCOMPARE(s.codigo, 0);
    // The session screen reports itself too; every report is of the working session.
    const QStringList estados = s.lineas.filter(u"Estado_Terminal"_s);
    QVERIFY(!estados.isEmpty());
    for (const QString& l : estados)
        QVERIFY2(l.startsWith(u"Estado_Terminal|@12|@Ana|@1|@"_s), qPrintable(l));
    // With --pings the keep-alive lines are printed too, and the hardware answer appears as its
    // decoded, indented lines.
    s = t.consola({u"--puerto"_s, p, u"--pings"_s, u"--espera"_s, u"1500"_s, u"HardwareTerminal|@"_s});
    QVERIFY(s.lineas.contains(u"Ping|@"_s));
    QVERIFY(s.lineas.contains(u"  PROCESSOR =  "_s));
    // Power-off closes the link; qvconsola reports the close on standard error and still exits 0.
    s = t.consola({u"--puerto"_s, p, u"Apagar_Terminal"_s});
    QCOMPARE(s.codigo, 0);
    QVERIFY(s.error.contains(u"cerró la conexión"_s));
    QVERIFY(t.esperarFin());
    // Once the terminal has exited nothing listens on the port, and qvconsola exits 1.
    s = t.consola({u"--puerto"_s, p, u"Comunicar_Estado"_s, u"7"_s});
    QCOMPARE(s.codigo, 1);
    QVERIFY(s.error.contains(u"no se puede conectar con 127.0.0.1:"_s + p));
}

QTEST_GUILESS_MAIN(E2EServidor)
#include "e2e_comm_servidor.moc"
