// The three commands that move files, run by the dispatcher of a terminal in
// this process while a thread plays the server on the reception's ports;
// and the staged update as the next start applies it.
#include "aplicacion/Actualizacion.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "aplicacion/USesion.h"
#include "base/IniMemoria.h"
#include "comm/EmisorArchivos.h"
#include "comm/USocket.h"
#include "comun/TerminalPrueba.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/URestriccionEjecutables.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "comun/ArchivosPrueba.h"
#include "platform/Registro.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

constexpr int kEspera = 20000;
const QString kRunOnce = u"\\Software\\Microsoft\\Windows\\Currentversion\\RunOnce\\"_s;

bool escribir(const QString& ruta, const QByteArray& b) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

// Sends the file's bytes as the server would (or not: the script decides).
using Guion = std::function<void(TEmisorArchivos&, quint16 control, quint16 datos)>;

struct Terminal : TerminalPrueba {
    int puertoArchivos = puertoLibreTerminal();

    Terminal() : TerminalPrueba(opciones()) {
        qputenv("QV_PUERTO_ARCHIVOS", QByteArray::number(puertoArchivos));
        TIniMemoria ini;
        ini.cargar(app().Ini().NombreFichero());
        ini.escribirEntero(u"Configuracion"_s, u"RecepcionInactividad"_s, 1);
        ini.guardar(app().Ini().NombreFichero());
    }
    static OpcionesTerminal opciones() {
        OpcionesTerminal o;
        o.conServidor = true;
        return o;
    }
    // Runs one command while the script plays the server.
    void recibir(const QString& comando, const Guion& guion) {
        const quint16 control = static_cast<quint16>(puertoArchivos), datos = static_cast<quint16>(puertoArchivos + 1);
        std::thread servidorArchivos([&] {
            TEmisorArchivos e;
            guion(e, control, datos);
            e.EsperarCierre(kEspera);
        });
        com().ProcesarComando(comando, {});
        servidorArchivos.join();
    }
    // The command link works again: a new server gets an answer.
    bool enlaceDeVuelta() {
        servidor.abort();
        conectarServidor();
        return orden(u"Comunicar_Estado|@7|@"_s).value(0).startsWith(u"Estado_Terminal|@"_s);
    }
    std::optional<QString> runOnce() {
        return plataforma->registro().leerTexto(RaizRegistro::UsuarioActual, kRunOnce, u"_ActQuelvoCyber"_s);
    }
};

Guion enviar(const QByteArray& datos, const QString& nombre, qint64 tamano = -1) {
    return [=](TEmisorArchivos& e, quint16 c, quint16 d) {
        e.Conectar(u"127.0.0.1"_s, c, d, kEspera);
        e.Inicio(tamano < 0 ? datos.size() : tamano, nombre);
        e.Datos(datos);
        e.Fin();
    };
}

const Guion kSilencio = [](TEmisorArchivos& e, quint16 c, quint16 d) { e.Conectar(u"127.0.0.1"_s, c, d, kEspera); };

}  // namespace

class PruebaArchivos : public QObject {
    Q_OBJECT
private slots:
    void enviarArchivo_data();
    void enviarArchivo();
    void actualizar_data();
    void actualizar();
    void ejecutar_data();
    void ejecutar();
    void aplicarActualizacion();
    void actualizacionRota_data();
    void actualizacionRota();
};

void PruebaArchivos::enviarArchivo_data() {
    QTest::addColumn<QByteArray>("datos");
    QTest::addColumn<qint64>("tamano");
    QTest::addColumn<bool>("llega");
    QTest::newRow("completo") << QByteArray("hola, terminal") << qint64(-1) << true;
    QTest::newRow("falta un byte") << QByteArray("hola, terminal") << qint64(15) << false;
    QTest::newRow("servidor callado") << QByteArray() << qint64(-2) << false;
}

// Every outcome gives the command port back, with the slower keep-alive.
void PruebaArchivos::enviarArchivo() {
    QFETCH(QByteArray, datos);
    QFETCH(qint64, tamano);
    QFETCH(bool, llega);
    Terminal t;
    QVERIFY(t.com().Conectado());
    t.recibir(u"EnviarArchivoTerminal"_s, tamano == -2 ? kSilencio : enviar(datos, u"hola.txt"_s, tamano));
    const QString archivo = t.carpeta.archivo(u"Temp/hola.txt"_s);
    QCOMPARE(QFile::exists(archivo), llega);
    if (llega)
        QCOMPARE(leerArchivo(archivo), datos);
    else
        QVERIFY(!t.errorLog().isEmpty());
    QVERIFY(t.com().Socket().Escuchando());
    QCOMPARE(t.com().IntervaloPing(), TComunicacion::kIntervaloPingLento);
    QVERIFY(t.com().PingActivo());
    QVERIFY(t.enlaceDeVuelta());
    QVERIFY(!t.runOnce());
}

void PruebaArchivos::actualizar_data() {
    QTest::addColumn<bool>("enSesion");
    QTest::addColumn<bool>("completo");
    QTest::newRow("libre") << false << true;
    QTest::newRow("en sesión") << true << true;
    QTest::newRow("incompleta") << false << false;
}

// A whole update is staged for the next start; outside a session the
// terminal restarts at once, during one it carries on.
void PruebaArchivos::actualizar() {
    QFETCH(bool, enSesion);
    QFETCH(bool, completo);
    Terminal t;
    if (enSesion)
        t.abrirSesion();
    const QByteArray programa =
        "\x7f"
        "ELF nuevo";
    t.recibir(u"ActualizarTerminal"_s, enviar(programa, u"qvterminales"_s, completo ? -1 : programa.size() + 1));
    const QString staged = t.carpeta.archivo(u"Actualizaciones/qvterminales"_s);
    QCOMPARE(QFile::exists(staged), completo);
    QCOMPARE(t.runOnce(), completo ? std::optional<QString>(QFileInfo(staged).absoluteFilePath()) : std::nullopt);
    const bool reinicio = t.diario().contains(u"energia\treiniciar"_s);
    QCOMPARE(reinicio, completo && !enSesion);
    QCOMPARE(t.c->terminando, reinicio);
    if (!reinicio) {
        QCOMPARE(t.app().Estado(), enSesion ? TEstadoAplicacion::eaClienteTrabajando : TEstadoAplicacion::eaLibre);
        QVERIFY(t.enlaceDeVuelta());
    }
}

void PruebaArchivos::ejecutar_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("ejecuta");
    QTest::newRow("recibido") << u"juego.sh"_s << true;
    QTest::newRow("no existe") << u"otro.sh"_s << false;
    QTest::newRow("ruta") << u"../qvterminales"_s << false;
    QTest::newRow("enlace fuera de Temp") << u"enlace"_s << false;
}

// The file of "Temp" starts through the shell, in "Temp", while the
// whitelist is off; the whitelist is back afterwards.
void PruebaArchivos::ejecutar() {
    QFETCH(QString, nombre);
    QFETCH(bool, ejecuta);
    Terminal t;
    t.recibir(u"EnviarArchivoTerminal"_s, enviar("#!/bin/sh\nexit 0\n", u"juego.sh"_s));
    QVERIFY(QFile::link(t.carpeta.archivo(u"qvterminales"_s), t.carpeta.archivo(u"Temp/enlace"_s)));
    t.servidor.abort();
    t.conectarServidor();
    QVERIFY(t.orden(u"EjecutarArchivoTerminal|@"_s + nombre + u"|@"_s).isEmpty());
    const QString temp = QFileInfo(t.carpeta.archivo(u"Temp"_s)).absoluteFilePath();
    const QString linea = u"shell\tejecutar\t%1/%2\t\t%1\tnormal"_s.arg(temp, nombre);
    QCOMPARE(t.diario().contains(linea), ejecuta);
    QCOMPARE(t.diario().filter(u"shell\tejecutar"_s).size(), ejecuta ? 1 : 0);
    if (ejecuta)
        QVERIFY(QFileInfo(t.carpeta.archivo(u"Temp/juego.sh"_s)).permissions() & QFileDevice::ExeOwner);
    QVERIFY(t.app().Restricciones().Ejecutables().Bloqueado());
}

namespace {

// A program folder with a client (a copy of this test program: a real
// program for this machine) and an update folder.
struct CarpetaActualizacion {
    CarpetaPrueba carpeta;
    QString programa = carpeta.archivo(u"qvterminales"_s);
    QString actualizaciones = carpeta.archivo(u"Actualizaciones"_s);
    QByteArray viejo = leerArchivo(QCoreApplication::applicationFilePath());
    std::unique_ptr<Plataforma> plataforma = crearPlataforma(carpeta.ruta());
    TActualizacion act{plataforma->registro(), programa, actualizaciones};

    CarpetaActualizacion() {
        QDir().mkpath(actualizaciones);
        escribir(programa, viejo);
        // The "program" is this test, which has no --comprobar of its own.
        act.fijarComprobacion([](const QString&, QString&) { return true; });
    }
};

}  // namespace

// Applied at the next start; the old program is kept until the new one has
// confirmed a start, and comes back when it never does.
void PruebaArchivos::aplicarActualizacion() {
    using R = TActualizacion::TResultado;
    for (const bool confirma : {true, false}) {
        CarpetaActualizacion c;
        const QByteArray nuevo = c.viejo + "\nversión nueva";
        const QString staged = c.actualizaciones + u"/qvterminales"_s;
        QVERIFY(escribir(staged, nuevo));
        QVERIFY(c.act.Preparar(staged));
        QCOMPARE(c.act.AlArrancar(), R::Aplicada);
        QCOMPARE(leerArchivo(c.programa), nuevo);
        QVERIFY(QFileInfo(c.programa).isExecutable());
        QCOMPARE(leerArchivo(c.act.RutaAnterior()), c.viejo);
        QVERIFY(!QFile::exists(staged));
        QVERIFY(!c.plataforma->registro().leerTexto(RaizRegistro::UsuarioActual, kRunOnce, u"_ActQuelvoCyber"_s));
        // The new program's first start.
        QCOMPARE(c.act.AlArrancar(), R::Nada);
        if (confirma) {
            c.act.Confirmar();
            QVERIFY(!QFile::exists(c.act.RutaAnterior()));
            QCOMPARE(c.act.AlArrancar(), R::Nada);
            QCOMPARE(leerArchivo(c.programa), nuevo);
        } else {
            QCOMPARE(c.act.AlArrancar(), R::Revertida);
            QCOMPARE(leerArchivo(c.programa), c.viejo);
            QCOMPARE(c.act.AlArrancar(), R::Nada);
        }
    }
}

void PruebaArchivos::actualizacionRota_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("no es un programa") << u"texto"_s;
    QTest::newRow("no existe") << u"falta"_s;
    QTest::newRow("fuera de Actualizaciones") << u"fuera"_s;
    QTest::newRow("enlace") << u"enlace"_s;
    // A program for this machine that does not start as the client.
    QTest::newRow("truncado") << u"truncado"_s;
    QTest::newRow("otro programa") << u"otro"_s;
}

// The old program stays, the value goes, and the log says why.
void PruebaArchivos::actualizacionRota() {
    QFETCH(QString, caso);
    CarpetaActualizacion c;
    QString staged = c.actualizaciones + u"/nuevo"_s;
    if (caso == u"texto"_s)
        escribir(staged, "#!/bin/sh\necho hola\n");
    else if (caso == u"fuera"_s)
        escribir(staged = c.carpeta.archivo(u"nuevo"_s), c.viejo);
    else if (caso == u"enlace"_s)
        QFile::link(QCoreApplication::applicationFilePath(), staged);
    else if (caso == u"truncado"_s)
        escribir(staged, c.viejo.left(64 * 1024));
    else if (caso == u"otro"_s)
        escribir(staged, leerArchivo(u"/bin/true"_s));
    if (caso == u"truncado"_s || caso == u"otro"_s)
        c.act.fijarComprobacion(&TActualizacion::ComprobarArranque);
    QVERIFY(c.act.Preparar(staged));
    QCOMPARE(c.act.AlArrancar(), TActualizacion::TResultado::Rechazada);
    QVERIFY(c.act.Mensaje().contains(u"se mantiene el programa actual"_s));
    QCOMPARE(leerArchivo(c.programa), c.viejo);
    QVERIFY(!QFile::exists(c.act.RutaAnterior()));
    QCOMPARE(c.act.AlArrancar(), TActualizacion::TResultado::Nada);
}

QTEST_GUILESS_MAIN(PruebaArchivos)
#include "prueba_archivos.moc"
