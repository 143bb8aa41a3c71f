// The transport over loopback: one server at a time, back to listening,
// lines split across reads, the peer list, and the reports nobody else sees.
#include "comm/DireccionVisible.h"
#include "comm/Protocolo.h"
#include "comm/USocket.h"
#include "comun/PuertoLibre.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// Every connect, write and QTRY wait in the file uses this bound; the QTRY macros return as soon
// as their condition holds, so passing tests never wait it out.
constexpr int kEspera = 30000;  // only a hung transport takes this long

// A transport listening on a free port, recording what it hands out.
struct Terminal {
    TSocketVB socket{prueba::puertoLibreTerminal()};
    QList<TComando> comandos;
    QStringList registro;
    Terminal() {
        // Both callbacks capture this and append to this Terminal's lists; tests that need other
        // behaviour replace OnComando after construction, as the ordering tests do.
        socket.OnComando = [this](const QString& c, const QStringList& p) { comandos.append({c, p}); };
        socket.OnRegistro = [this](const QString& m) { registro << m; };
    }
};

// Connects a plain client, playing the server, to the transport's port on IPv4 loopback; nullptr
// on timeout lets callers fail with QVERIFY(a) instead of using a dead socket.
std::unique_ptr<QTcpSocket> conectar(const Terminal& t) {
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(t.socket.Puerto));
    if (!s->waitForConnected(kEspera))
        return nullptr;
    return s;
}

// Blocks until the bytes leave the client or kEspera passes; the transport only sees them once the
// event loop runs, which the QTRY macros do while polling.
void enviar(QTcpSocket& s, const QByteArray& datos) {
    s.write(datos);
    s.waitForBytesWritten(kEspera);
}

// Builds an expected command; "Ping|@\r\n" parses to cmd(u"Ping"_s) with an empty parameter list.
TComando cmd(const QString& n, const QStringList& p = {}) { return {n, p}; }

}  // namespace

class PruebaSocket : public QObject {
    Q_OBJECT
private slots:
    void sinServidorEnviarDevuelveFalso() {
        Terminal t;
        QVERIFY(!t.socket.Enviar(u"Ping|@\r\n"_s));
        // Abrir reports false here although the transport then listens, so Escuchando, not Abrir's
        // result, tells whether it listens; with a listener but no server, Enviar still fails.
        QVERIFY(t.socket.Abrir() == false);
        QVERIFY(t.socket.Escuchando());
        QVERIFY(!t.socket.Enviar(u"Ping|@\r\n"_s));
    }

    void unServidorCadaVez() {
        Terminal t;
        t.socket.Abrir();
        auto a = conectar(t);
        QVERIFY(a);
        // Waiting until the first link is taken makes b surely the second arrival instead of
        // racing a.
        QTRY_VERIFY_WITH_TIMEOUT(t.socket.Conectado(), kEspera);
        auto b = conectar(t);
        QVERIFY(b);
        // The newcomer is closed and never served; the first link stays in use.
        enviar(*b, "Desbloquear_Terminal|@\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(b->state(), QAbstractSocket::UnconnectedState, kEspera);
        enviar(*a, "Comunicar_Estado|@7|@\r\n");
        // Exactly one command proves b's Desbloquear_Terminal was dropped; a's
        // "Comunicar_Estado|@7|@" gives parameters {"7"}, the empty field after the last separator
        // not counted.
        QTRY_COMPARE_WITH_TIMEOUT(t.comandos.size(), 1, kEspera);
        QCOMPARE(t.comandos.first(), cmd(u"Comunicar_Estado"_s, {u"7"_s}));
        // Enviar writes the text unchanged to the connected server, so a reads back the same
        // bytes.
        QVERIFY(t.socket.Enviar(u"Ping|@\r\n"_s));
        QVERIFY(a->waitForReadyRead(kEspera));
        QCOMPARE(a->readAll(), QByteArray("Ping|@\r\n"));
        QCOMPARE(t.socket.GetDireccionLocal(), u"127.0.0.1"_s);

        // Once the server leaves, the next one is served on the same port.
        a->disconnectFromHost();
        // A peer's disconnect ends the link but keeps the listener, unlike Detener below.
        QTRY_VERIFY_WITH_TIMEOUT(!t.socket.Conectado(), kEspera);
        QVERIFY(t.socket.Escuchando());
        auto c = conectar(t);
        QVERIFY(c);
        enviar(*c, "Ping|@\r\n");
        // Two commands in all: a's Comunicar_Estado and c's Ping.
        QTRY_COMPARE_WITH_TIMEOUT(t.comandos.size(), 2, kEspera);
    }

    void detenerNoVuelveAEscuchar() {
        Terminal t;
        t.socket.Abrir();
        auto a = conectar(t);
        QVERIFY(a);
        QTRY_VERIFY_WITH_TIMEOUT(t.socket.Conectado(), kEspera);
        // Detener drops the served link, which a sees as a close, and stops listening; only a new
        // Abrir brings the listener back.
        QVERIFY(t.socket.Detener());
        QVERIFY(!t.socket.Escuchando());
        QTRY_COMPARE_WITH_TIMEOUT(a->state(), QAbstractSocket::UnconnectedState, kEspera);
        t.socket.Abrir();
        QVERIFY(t.socket.Escuchando());
    }

    void lineaPartidaEntreLecturas() {
        Terminal t;
        t.socket.FijarEsperaResto(24 * 3600 * 1000);  // the tail waits for its rest, however slow the test
        t.socket.Abrir();
        auto a = conectar(t);
        QVERIFY(a);
        enviar(*a, "Cmd|@a");
        // RestoPendiente shows "Cmd|@a" is held as an unfinished tail, not dispatched early; the
        // second write completes it to "Cmd|@a|@b|@\r\n", giving Cmd with {"a","b"}, then Ping.
        QTRY_VERIFY_WITH_TIMEOUT(t.socket.RestoPendiente(), kEspera);
        enviar(*a, "|@b|@\r\nPing|@\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(t.comandos.size(), 2, kEspera);
        QCOMPARE(t.comandos, (QList<TComando>{cmd(u"Cmd"_s, {u"a"_s, u"b"_s}), cmd(u"Ping"_s)}));
    }

    void restoSinFinDeLinea() {
        Terminal t;
        // The shortest wait: the tail "HardwareTerminal|@" never gets a line end and is dispatched
        // once the wait runs out, after X with {"1"}.
        t.socket.FijarEsperaResto(1);
        t.socket.Abrir();
        auto a = conectar(t);
        QVERIFY(a);
        enviar(*a, "X|@1|@\r\nHardwareTerminal|@");
        QTRY_COMPARE_WITH_TIMEOUT(t.comandos.size(), 2, kEspera);
        QCOMPARE(t.comandos.last(), cmd(u"HardwareTerminal"_s));
    }

    void restoAlDesconectar() {
        Terminal t;
        // The wait is far too long to expire here, so only the peer's disconnect can flush the
        // pending tail as a command.
        t.socket.FijarEsperaResto(24 * 3600 * 1000);
        t.socket.Abrir();
        auto a = conectar(t);
        QVERIFY(a);
        enviar(*a, "Apagar_Terminal|@");
        a->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(t.comandos.size(), 1, kEspera);
        QCOMPARE(t.comandos.first(), cmd(u"Apagar_Terminal"_s));
    }

    void lineaDemasiadoLarga() {
        Terminal t;
        t.socket.Abrir();
        auto a = conectar(t);
        QVERIFY(a);
        // Two 200 KiB lines with no command in them: each is dropped, yet the Ping after each
        // still arrives, so parsing resumes at the next line end.
        const QByteArray basura(200 * 1024, 'x');
        enviar(*a, basura + "\r\nPing|@\r\n" + basura + "\r\nPing|@\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(t.comandos.size(), 2, kEspera);
        QCOMPARE(t.comandos, (QList<TComando>{cmd(u"Ping"_s), cmd(u"Ping"_s)}));
        QCOMPARE(t.registro.size(), 1);  // once per connection
    }

    // Each line is handled to its end before the next one starts, even when
    // its handler pumps events (a long sequence): the lines of its own read
    // and those that arrive meanwhile wait, and then run in order.
    void ordenConManejadorQueBombea() {
        Terminal t;
        t.socket.Abrir();
        auto a = conectar(t);
        QVERIFY(a);
        QStringList orden;
        t.socket.OnComando = [&](const QString& c, const QStringList&) {
            orden << c;
            if (c == u"Largo"_s) {
                enviar(*a, "Dentro|@\r\n");
                // Pendientes reaching 2, Segundo from the same read plus Dentro just sent, shows
                // both are queued instead of run inside Largo's handler; the 50 ms pause gives a
                // wrong dispatch time to show.
                QTRY_COMPARE_WITH_TIMEOUT(t.socket.Pendientes(), size_t(2), kEspera);
                QTest::qWait(50);
                orden << u"fin Largo"_s;
            }
        };
        enviar(*a, "Largo|@\r\nSegundo|@\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(orden.size(), 4, kEspera);
        // Queued lines run in arrival order once the handler returns: Segundo from the first read
        // before Dentro from the later one.
        QCOMPARE(orden, (QStringList{u"Largo"_s, u"fin Largo"_s, u"Segundo"_s, u"Dentro"_s}));
    }

    // Only a handler waiting in an error box lets the lines behind it run
    // inside it, so a server's next commands are not stuck behind the box.
    void lineasDentroDeLaCajaDeError() {
        Terminal t;
        t.socket.Abrir();
        auto a = conectar(t);
        QVERIFY(a);
        QStringList orden;
        t.socket.OnComando = [&](const QString& c, const QStringList&) {
            orden << c;
            if (c == u"Caja"_s) {
                // Nesting is on only for this wait and off again before the handler returns, so
                // Segundo runs inside Caja's handler and "fin Caja" comes last.
                t.socket.PermitirAnidar(true);
                QTRY_VERIFY_WITH_TIMEOUT(orden.contains(u"Segundo"_s), kEspera);
                t.socket.PermitirAnidar(false);
                orden << u"fin Caja"_s;
            }
        };
        enviar(*a, "Caja|@\r\nSegundo|@\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(orden.size(), 3, kEspera);
        QCOMPARE(orden, (QStringList{u"Caja"_s, u"Segundo"_s, u"fin Caja"_s}));
    }

    // While held (a long sequence runs), lines wait; Reanudar hands them on in order.
    void retenidas() {
        Terminal t;
        bool retenido = true;
        // The transport asks this predicate before dispatching; while it returns true, received
        // lines only queue.
        t.socket.Retenido = [&] { return retenido; };
        t.socket.Abrir();
        auto a = conectar(t);
        QVERIFY(a);
        enviar(*a, "Uno|@\r\nDos|@\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(t.socket.Pendientes(), size_t(2), kEspera);
        // Both lines count as pending, and after a further pause neither has reached OnComando.
        QTest::qWait(50);
        QVERIFY(t.comandos.isEmpty());
        retenido = false;
        // The flag is cleared first, then Reanudar hands the queued lines on, Uno before Dos.
        t.socket.Reanudar();
        QTRY_COMPARE_WITH_TIMEOUT(t.comandos.size(), 2, kEspera);
        QCOMPARE(t.comandos, (QList<TComando>{cmd(u"Uno"_s), cmd(u"Dos"_s)}));
    }

    void servidoresPermitidos_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<bool>("servido");
        QTest::newRow("sin lista") << QString() << true;
        QTest::newRow("en la lista") << u"192.168.0.0/16, 127.0.0.1"_s << true;
        QTest::newRow("fuera de la lista") << u"192.168.0.0/16"_s << false;
    }
    void servidoresPermitidos() {
        QFETCH(QString, lista);
        QFETCH(bool, servido);
        Terminal t;
        t.socket.fijarServidoresPermitidos(TServidoresPermitidos(lista));
        t.socket.Abrir();
        // Two attempts per row: a served one must disconnect and wait until the transport is free,
        // since a newcomer is closed while a link is held; a refused one is closed with no command
        // delivered.
        for (int i = 0; i < 2; ++i) {
            auto a = conectar(t);
            QVERIFY(a);
            enviar(*a, "Ping|@\r\n");
            if (servido) {
                QTRY_COMPARE_WITH_TIMEOUT(t.comandos.size(), i + 1, kEspera);
                a->disconnectFromHost();
                QTRY_VERIFY_WITH_TIMEOUT(!t.socket.Conectado(), kEspera);
            } else {
                QTRY_COMPARE_WITH_TIMEOUT(a->state(), QAbstractSocket::UnconnectedState, kEspera);
                QVERIFY(t.comandos.isEmpty());
            }
        }
        // A refused address is reported once, not on every attempt.
        QCOMPARE(t.registro.size(), servido ? 0 : 1);
        if (!servido)
            QVERIFY(t.registro.first().contains(u"127.0.0.1"_s));
    }

    void puertoQueNoSeAbre_data() {
        QTest::addColumn<int>("puerto");
        // Port 0, a port over 32767, and -1 as the marker for a port another listener already
        // holds.
        QTest::newRow("cero") << 0;
        QTest::newRow("mayor que 32767") << 40000;
        QTest::newRow("ocupado") << -1;
    }
    void puertoQueNoSeAbre() {
        QFETCH(int, puerto);
        QTcpServer ocupante;
        if (puerto < 0) {
            puerto = prueba::puertoLibreTerminal();
            // A free port taken by a QTcpServer on every IPv4 address, so the transport's own
            // listen on it fails.
            QVERIFY(ocupante.listen(QHostAddress::AnyIPv4, static_cast<quint16>(puerto)));
        }
        TSocketVB s(puerto);
        QStringList registro;
        s.OnRegistro = [&](const QString& m) { registro << m; };
        QVERIFY(!s.Abrir());
        QVERIFY(!s.Escuchando());
        // Each failure yields exactly one report naming the port number, and the transport stays
        // not listening.
        QCOMPARE(registro.size(), 1);
        QVERIFY(registro.first().contains(QString::number(puerto)));
    }

    void interfazDeLaRutaPorDefecto_data() {
        QTest::addColumn<QByteArray>("tabla");
        QTest::addColumn<QString>("interfaz");
        const QByteArray cabecera =
            "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
        QTest::newRow("una") << cabecera + "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
                                           "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
                             << u"eth0"_s;
        // Two default routes: enp3s0 with metric 100 is chosen over wlan0 with 600.
        QTest::newRow("la de menor métrica")
            << cabecera + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                          "enp3s0\t00000000\t010AA8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
            << u"enp3s0"_s;
        // eth1 has the lowest metric, 10, but its flags are 0002 instead of 0003, and the expected
        // answer is eth0.
        QTest::newRow("caída no cuenta")
            << cabecera + "eth1\t00000000\t0101A8C0\t0002\t0\t0\t10\t00000000\t0\t0\t0\n"
                          "eth0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
            << u"eth0"_s;
        // With no row whose Destination is 00000000, or no table at all, the answer is an empty
        // QString.
        QTest::newRow("sin ruta por defecto")
            << cabecera + "eth0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n" << QString();
        QTest::newRow("vacía") << QByteArray() << QString();
    }
    void interfazDeLaRutaPorDefecto() {
        QFETCH(QByteArray, tabla);
        QFETCH(QString, interfaz);
        // InterfazRutaPorDefecto works on the text it is given, so these cases need no real
        // routing table.
        QCOMPARE(InterfazRutaPorDefecto(tabla), interfaz);
    }

    // Whatever this machine's interfaces: never the listening "0.0.0.0"
    // nor a loopback address.
    void direccionVisible() {
        const QString ip = DireccionVisible();
        QVERIFY(ip != u"0.0.0.0"_s);
        QVERIFY(!ip.startsWith(u"127."_s));
    }
};

// Runs the slots under a QCoreApplication: the transport needs an event loop but no windows.
QTEST_GUILESS_MAIN(PruebaSocket)
#include "prueba_socket.moc"
