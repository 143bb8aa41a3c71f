// File reception over loopback: the terminal's side listens on free ports,
// and a thread plays the cafe's server on the wire.
#include "comm/EmisorArchivos.h"
#include "comm/RecepcionArchivos.h"
#include "comm/SenalesControl.h"
#include "comun/CarpetaPrueba.h"
#include "comun/ArchivosPrueba.h"

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// In milliseconds: how long the server thread waits to connect and to see the terminal close.
constexpr int kEspera = 20000;
using Guion = std::function<void(TEmisorArchivos&, quint16 control, quint16 datos)>;

// Random content from the global generator; bounded(256) covers every byte value.
QByteArray bytesAlAzar(qint64 n) {
    QByteArray b(n, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        b[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return b;
}

// The folder's entries, hidden ones included.
QStringList entradas(const QString& carpeta) {
    // Sorted by name. Hidden and system entries are listed too, so a leftover temporary file is
    // not missed.
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// One reception with its own test folder; the destination is "Temp" inside it. Every percentage it
// reports is kept in order.
struct Recepcion {
    CarpetaPrueba carpeta;
    QString destino = carpeta.archivo(u"Temp"_s);
    TRecepcionArchivos r;
    QList<int> porcentajes;

    // Port 0 lets the system pick free ports, which are read back after Iniciar.
    Recepcion() {
        r.Carpeta = destino;
        r.PuertoControl = 0;
        r.PuertoDatos = 0;
        r.EsperaFinal = 500;
        QObject::connect(&r, &TRecepcionArchivos::porcentajeCambiado, [this](int p) { porcentajes << p; });
    }
    // Runs the server's script in a thread while the reception runs here.
    bool ejecutar(const Guion& guion) {
        // If Iniciar fails, no server thread is started and the result is false.
        if (!r.Iniciar())
            return false;
        // The listening ports are known only after Iniciar, so they are read here and handed to
        // the script.
        const quint16 c = r.PuertoControlEscucha(), d = r.PuertoDatosEscucha();
        // The thread captures by reference, and join comes before returning, so c, d and guion
        // outlive it. The server uses its own TEmisorArchivos and then waits for the terminal to
        // close the connections.
        std::thread servidor([&] {
            TEmisorArchivos e;
            guion(e, c, d);
            e.EsperarCierre(kEspera);
        });
        // EsperarFin blocks this thread while the server writes; its result is the reception's
        // success.
        const bool ok = r.EsperarFin();
        servidor.join();
        return ok;
    }
};

Guion completo(const QByteArray& datos, const QString& nombre) {
    // A normal transfer: both connections, "Inicio" with the real size and name, all the bytes,
    // then "Fin".
    return [=](TEmisorArchivos& e, quint16 c, quint16 d) {
        e.Conectar(u"127.0.0.1"_s, c, d, kEspera);
        e.Inicio(datos.size(), nombre);
        e.Datos(datos);
        e.Fin();
    };
}

}  // namespace

class PruebaRecepcion : public QObject {
    Q_OBJECT
private slots:
    void cortador_data();
    void cortador();
    void nombres_data();
    void nombres();
    void completa_data();
    void completa();
    void finConDatosEnCamino();
    void cortaPorUnByte();
    void datosAntesDeInicio();
    void segundaConexionDeControl();
    void rechazos_data();
    void rechazos();
    void inactividad();
    void direccionDeDatos();
    void enlaceEnElDestino();
    void carpetaEnlazada();
    void discoLleno();
};

void PruebaRecepcion::cortador_data() {
    QTest::addColumn<QByteArrayList>("lecturas");
    QTest::addColumn<QStringList>("senales");
    QTest::addColumn<QStringList>("trasPausa");
    const QStringList nada;
    // Each row gives the reads in order, the signals Anadir yields, and what Vaciar releases after
    // a pause; a signal is shown as its name and parameters joined by blanks.
    QTest::newRow("una lectura") << QByteArrayList{"Inicio|@12|@a.txt|@"} << QStringList{u"Inicio 12 a.txt"_s} << nada;
    // A signal cut anywhere, even inside "|@", is rebuilt whole.
    QTest::newRow("partida") << QByteArrayList{"Ini", "cio|@1", "2|@a.t", "xt|", "@Fin", "|@"}
                             << QStringList{u"Inicio 12 a.txt"_s, u"Fin"_s} << nada;
    // CR LF between signals is ignored.
    QTest::newRow("juntas y CR LF") << QByteArrayList{"Inicio|@3|@b|@\r\nFin|@\r\n"}
                                    << QStringList{u"Inicio 3 b"_s, u"Fin"_s} << nada;
    // An unknown signal is dropped, and the one after it is still recognised.
    QTest::newRow("desconocida") << QByteArrayList{"Hola|@Fin|@"} << QStringList{u"Fin"_s} << nada;
    // "Fin" without its separator, like a name ended by CR LF instead of "|@", comes out only on
    // Vaciar.
    QTest::newRow("Fin sin separador") << QByteArrayList{"Fin"} << nada << QStringList{u"Fin"_s};
    QTest::newRow("nombre sin separador")
        << QByteArrayList{"Inicio|@5|@c.bin\r\n"} << nada << QStringList{u"Inicio 5 c.bin"_s};
    // An "Inicio" missing its name is still dropped at Vaciar.
    QTest::newRow("resto a medias") << QByteArrayList{"Inicio|@5"} << nada << nada;
    // Names are read as Windows-1252: byte F1 becomes ñ.
    QTest::newRow("Windows-1252") << QByteArrayList{"Inicio|@1|@a\xf1o.txt|@"} << QStringList{u"Inicio 1 año.txt"_s}
                                  << nada;
}

void PruebaRecepcion::cortador() {
    QFETCH(QByteArrayList, lecturas);
    QFETCH(QStringList, senales);
    QFETCH(QStringList, trasPausa);
    auto texto = [](const QList<TComando>& l) {
        QStringList t;
        for (const TComando& c : l)
            t << (QStringList{c.nombre} + c.parametros).join(u' ');
        return t;
    };
    TCortadorSenales c;
    QStringList hechas;
    for (const QByteArray& l : lecturas)
        hechas += texto(c.Anadir(l));
    QCOMPARE(hechas, senales);
    QCOMPARE(texto(c.Vaciar()), trasPausa);
    QVERIFY(!c.Desbordado());
    TCortadorSenales largo;
    // kMaxResto + 1 bytes with no separator are enough to set Desbordado.
    largo.Anadir(QByteArray(TCortadorSenales::kMaxResto + 1, 'x'));
    QVERIFY(largo.Desbordado());
}

void PruebaRecepcion::nombres_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("valido");
    // Blanks, accents and a leading dot are allowed in names.
    QTest::newRow("simple") << u"Setup_QVTerminales.exe"_s << true;
    QTest::newRow("con blancos y acentos") << u"Lista de precios año.pdf"_s << true;
    QTest::newRow("oculto") << u".perfil"_s << true;
    QTest::newRow("vacío") << QString() << false;
    // ".", "..", any ".." inside a name, slashes of either kind, a drive colon and control
    // characters, C1 ones included, are all refused.
    QTest::newRow("punto") << u"."_s << false;
    QTest::newRow("dos puntos") << u".."_s << false;
    QTest::newRow(".. dentro") << u"a..b"_s << false;
    QTest::newRow("barra") << u"a/b"_s << false;
    QTest::newRow("ruta absoluta") << u"/etc/passwd"_s << false;
    QTest::newRow("barra invertida") << u"..\\x"_s << false;
    QTest::newRow("unidad") << u"C:x.exe"_s << false;
    QTest::newRow("tabulador") << u"a\tb"_s << false;
    QTest::newRow("CR LF") << u"a.txt\r\n"_s << false;
    QTest::newRow("C1") << u"a\u0085b"_s << false;
    // 256 characters is already too long.
    QTest::newRow("largo") << QString(256, u'a') << false;
}

void PruebaRecepcion::nombres() {
    QFETCH(QString, nombre);
    QFETCH(bool, valido);
    QCOMPARE(NombreArchivoValido(nombre), valido);
}

void PruebaRecepcion::completa_data() {
    QTest::addColumn<qint64>("tamano");
    QTest::newRow("vacío") << qint64(0);
    // 99 bytes give only the initial 0; from 100 bytes on, percentages appear, and 150 bytes still
    // never pass 100.
    QTest::newRow("99 bytes: sin porcentaje") << qint64(99);
    QTest::newRow("100 bytes") << qint64(100);
    QTest::newRow("150 bytes: nunca más del 100 %") << qint64(150);
    // 3 MiB plus 7 bytes.
    QTest::newRow("3 MB") << qint64(3 * 1024 * 1024 + 7);
}

// A whole file replaces an older one of the same name and nothing else is
// left in the folder.
void PruebaRecepcion::completa() {
    QFETCH(qint64, tamano);
    Recepcion t;
    QDir().mkpath(t.destino);
    // The old file is longer than the small new ones, so a replacement that kept its tail would
    // fail the comparison.
    escribirArchivo(t.destino + u"/datos.bin"_s, "viejo, más largo que alguno de los nuevos: " + QByteArray(200, 'v'));
    const QByteArray datos = bytesAlAzar(tamano);
    QVERIFY(t.ejecutar(completo(datos, u"datos.bin"_s)));
    QCOMPARE(t.r.Estado(), u"Transferencia finalizada con éxito."_s);
    QCOMPARE(leerArchivo(t.destino + u"/datos.bin"_s), datos);
    // Only the received file remains; no temporary file is left behind.
    QCOMPARE(entradas(t.destino), QStringList{u"datos.bin"_s});
    // "Completado al 0%" at the start; below 100 bytes nothing more; else up
    // to 100 and back to 0 at the end.
    if (tamano < 100) {
        QCOMPARE(t.porcentajes, QList<int>{0});
    } else {
        QCOMPARE(t.porcentajes.first(), 0);
        QCOMPARE(t.porcentajes.last(), 0);
        // The highest reported value must be exactly 100, never more.
        QCOMPARE(*std::max_element(t.porcentajes.begin(), t.porcentajes.end()), 100);
    }
}

void PruebaRecepcion::finConDatosEnCamino() {
    Recepcion t;
    const QByteArray datos = bytesAlAzar(200000);
    QVERIFY(t.ejecutar([&](TEmisorArchivos& e, quint16 c, quint16 d) {
        e.Conectar(u"127.0.0.1"_s, c, d, kEspera);
        e.Inicio(datos.size(), u"f.bin"_s);
        // "Fin" arrives while 199000 of the 200000 bytes are still to come; the reception must
        // wait for them all rather than end at "Fin".
        e.Datos(datos.left(1000));
        e.Fin();
        QThread::msleep(200);
        e.Datos(datos.mid(1000));
    }));
    QCOMPARE(leerArchivo(t.destino + u"/f.bin"_s), datos);
}

void PruebaRecepcion::cortaPorUnByte() {
    Recepcion t;
    QDir().mkpath(t.destino);
    escribirArchivo(t.destino + u"/f.bin"_s, "viejo");
    const QByteArray datos = bytesAlAzar(1000);
    QVERIFY(!t.ejecutar([&](TEmisorArchivos& e, quint16 c, quint16 d) {
        e.Conectar(u"127.0.0.1"_s, c, d, kEspera);
        e.Inicio(datos.size(), u"f.bin"_s);
        // One byte short of the announced size makes the reception fail.
        e.Datos(datos.chopped(1));
        e.Fin();
    }));
    QCOMPARE(t.r.Estado(), u"Error..."_s);
    // The older file went with "Inicio", the short one at the end.
    QCOMPARE(entradas(t.destino), QStringList{});
}

// The two connections race: bytes that reach the terminal before "Inicio"
// wait for it, for EsperaFinal; without "Inicio" the reception fails.
void PruebaRecepcion::datosAntesDeInicio() {
    const QByteArray datos = bytesAlAzar(5000);
    {
        Recepcion t;
        QVERIFY(t.ejecutar([&](TEmisorArchivos& e, quint16 c, quint16 d) {
            e.Conectar(u"127.0.0.1"_s, c, d, kEspera);
            e.Datos(datos);
            QThread::msleep(100);
            // The 100 ms delay is below EsperaFinal (500 ms), so the early bytes are kept until
            // "Inicio" arrives.
            e.Inicio(datos.size(), u"f.bin"_s);
            e.Fin();
        }));
        QCOMPARE(leerArchivo(t.destino + u"/f.bin"_s), datos);
    }
    // Without "Inicio", with or without "Fin", the reception fails and leaves nothing.
    for (const bool conFin : {false, true}) {
        Recepcion t;
        QVERIFY(!t.ejecutar([&](TEmisorArchivos& e, quint16 c, quint16 d) {
            e.Conectar(u"127.0.0.1"_s, c, d, kEspera);
            e.Datos(datos);
            if (conFin)
                e.Fin();
        }));
        QCOMPARE(t.r.Estado(), u"Error..."_s);
        QCOMPARE(entradas(t.destino), QStringList{});
    }
}

void PruebaRecepcion::segundaConexionDeControl() {
    Recepcion t;
    const QByteArray datos = bytesAlAzar(3000);
    bool primeraCerrada = false;
    QVERIFY(t.ejecutar([&](TEmisorArchivos& e, quint16 c, quint16 d) {
        // A first control connection that sends nothing; the second one, made by e, takes its
        // place.
        TEmisorArchivos primera;
        primera.ConectarControl(u"127.0.0.1"_s, c, kEspera);
        e.Conectar(u"127.0.0.1"_s, c, d, kEspera);
        // The terminal must close the first connection once the second one arrives.
        primeraCerrada = primera.EsperarCierre(kEspera);
        e.Inicio(datos.size(), u"f.bin"_s);
        e.Datos(datos);
        e.Fin();
    }));
    QVERIFY(primeraCerrada);
    QCOMPARE(leerArchivo(t.destino + u"/f.bin"_s), datos);
}

void PruebaRecepcion::rechazos_data() {
    QTest::addColumn<QByteArray>("inicio");
    QTest::addColumn<int>("datos");
    QTest::newRow("nombre con barra") << QByteArray("Inicio|@3|@../f|@") << 3;
    QTest::newRow("nombre vacío") << QByteArray("Inicio|@3||@") << 3;
    QTest::newRow("ruta absoluta") << QByteArray("Inicio|@3|@/tmp/f|@") << 3;
    QTest::newRow("unidad") << QByteArray("Inicio|@3|@C:f|@") << 3;
    QTest::newRow("control") << QByteArray("Inicio|@3|@f\x01|@") << 3;
    QTest::newRow("tamaño negativo") << QByteArray("Inicio|@-1|@f|@") << 3;
    QTest::newRow("tamaño no numérico") << QByteArray("Inicio|@tres|@f|@") << 3;
    QTest::newRow("tamaño de más de 64 bits") << QByteArray("Inicio|@99999999999999999999|@f|@") << 3;
    QTest::newRow("tamaño en el límite") << QByteArray("Inicio|@100000|@f|@") << 3;
    QTest::newRow("más datos que los anunciados") << QByteArray("Inicio|@3|@f|@") << 4;
    QTest::newRow("segundo Inicio") << QByteArray("Inicio|@3|@f|@Inicio|@3|@g|@") << 3;
}

void PruebaRecepcion::rechazos() {
    QFETCH(QByteArray, inicio);
    QFETCH(int, datos);
    Recepcion t;
    // The size must be below this value: the row "tamaño en el límite" announces exactly 100000
    // and is refused.
    t.r.TamanoMaximo = 100000;
    QVERIFY(!t.ejecutar([&](TEmisorArchivos& e, quint16 c, quint16 d) {
        e.Conectar(u"127.0.0.1"_s, c, d, kEspera);
        // Control sends the row's raw bytes, so malformed signals reach the terminal unchanged.
        e.Control(inicio);
        // Most rows send the 3 bytes announced; one row sends 4.
        e.Datos(QByteArray(datos, 'x'));
        e.Fin();
    }));
    QCOMPARE(t.r.Estado(), u"Error..."_s);
    // Each refusal records a reason.
    QVERIFY(!t.r.Motivo().isEmpty());
    QCOMPARE(entradas(t.destino), QStringList{});
    // The absolute-path row must not have written /tmp/f. A file already there is accepted only if
    // it does not start with the bytes sent.
    QVERIFY(!QFile::exists(u"/tmp/f"_s) || !leerArchivo(u"/tmp/f"_s).startsWith("xxx"));
}

// A server that connects and says nothing does not hold the terminal.
void PruebaRecepcion::inactividad() {
    Recepcion t;
    // 300 ms without traffic ends the reception.
    t.r.LimiteInactividad = 300;
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY(!t.ejecutar([&](TEmisorArchivos& e, quint16 c, quint16 d) {
        e.Conectar(u"127.0.0.1"_s, c, d, kEspera);
        e.Inicio(10, u"f.bin"_s);
        // Half of the announced 10 bytes, then silence, with no "Fin".
        e.Datos("12345");
    }));
    // This is far below kEspera, so it was the inactivity limit that ended the reception.
    QVERIFY(reloj.elapsed() < 10000);
    QCOMPARE(t.r.Estado(), u"Error..."_s);
    QCOMPARE(entradas(t.destino), QStringList{});
}

// Without an allow-list the bytes come only from the control connection's
// address (127.0.0.2 is another loopback address); with one, from it.
void PruebaRecepcion::direccionDeDatos() {
    const QByteArray datos = bytesAlAzar(100);
    // The data socket is bound to the given source address before connecting, while the control
    // connection always comes from 127.0.0.1.
    auto guion = [&](const QString& origenDatos) {
        return [&, origenDatos](TEmisorArchivos& e, quint16 c, quint16 d) {
            e.ConectarControl(u"127.0.0.1"_s, c, kEspera);
            QTcpSocket s;
            s.bind(QHostAddress(origenDatos));
            s.connectToHost(u"127.0.0.1"_s, d);
            s.waitForConnected(kEspera);
            e.Inicio(datos.size(), u"f.bin"_s);
            s.write(datos);
            s.waitForBytesWritten(kEspera);
            // Leaves time for the data to arrive before "Fin".
            QThread::msleep(100);
            e.Fin();
        };
    };
    {
        Recepcion t;
        // The same address for both connections is accepted.
        QVERIFY(t.ejecutar(guion(u"127.0.0.1"_s)));
    }
    {
        Recepcion t;
        // Data from an address other than the control connection's is refused, and nothing is
        // written.
        QVERIFY(!t.ejecutar(guion(u"127.0.0.2"_s)));
        QCOMPARE(entradas(t.destino), QStringList{});
    }
    {
        Recepcion t;
        t.r.Permitidos = TServidoresPermitidos(u"127.0.0.2"_s);
        // A short inactivity limit makes the refused run end quickly.
        t.r.LimiteInactividad = 500;
        // The control connection from 127.0.0.1 is refused.
        QVERIFY(!t.ejecutar(guion(u"127.0.0.2"_s)));
        QCOMPARE(entradas(t.destino), QStringList{});
    }
}

// A link under the file's name, left by someone who may write the folder,
// is replaced, never followed.
void PruebaRecepcion::enlaceEnElDestino() {
    Recepcion t;
    QDir().mkpath(t.destino);
    const QString fuera = t.carpeta.archivo(u"fuera.txt"_s);
    escribirArchivo(fuera, "intacto");
    // f.bin is a symbolic link to a file outside the destination.
    QVERIFY(QFile::link(fuera, t.destino + u"/f.bin"_s));
    QVERIFY(t.ejecutar(completo("nuevo", u"f.bin"_s)));
    // The outside file keeps its content, and f.bin becomes a regular file holding the new bytes.
    QCOMPARE(leerArchivo(fuera), QByteArray("intacto"));
    QVERIFY(!QFileInfo(t.destino + u"/f.bin"_s).isSymLink());
    QCOMPARE(leerArchivo(t.destino + u"/f.bin"_s), QByteArray("nuevo"));
}

void PruebaRecepcion::carpetaEnlazada() {
    Recepcion t;
    QDir().mkpath(t.carpeta.archivo(u"otra"_s));
    // The destination folder itself is a symbolic link.
    QVERIFY(QFile::link(t.carpeta.archivo(u"otra"_s), t.destino));
    // Iniciar refuses it at once and the reception is already finished, in the error state,
    // without any server having connected.
    QVERIFY(!t.r.Iniciar());
    QVERIFY(t.r.Terminada());
    QCOMPARE(t.r.Estado(), u"Error..."_s);
}

// A write that fails (here the process's file size limit, as a full disk
// would) ends the reception and leaves no partial file.
void PruebaRecepcion::discoLleno() {
    Recepcion t;
    struct rlimit antes {};
    getrlimit(RLIMIT_FSIZE, &antes);
    // When a write passes the limit, SIGXFSZ would otherwise end the process; with it ignored, the
    // write fails with an error instead.
    auto senal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limite = antes;
    // 64 KiB is far below the 1 MiB sent.
    limite.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
    const bool ok = t.ejecutar(completo(bytesAlAzar(1024 * 1024), u"grande.bin"_s));
    // The limit and the signal are restored before any check, so a failing QVERIFY does not leave
    // them in place for later tests.
    setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    QVERIFY(!ok);
    QCOMPARE(t.r.Estado(), u"Error..."_s);
    QCOMPARE(entradas(t.destino), QStringList{});
}

QTEST_GUILESS_MAIN(PruebaRecepcion)
#include "prueba_recepcion.moc"
