// Files pushed to a real terminal: a file into Temp that the server then
// runs, and a program update staged, restarted into and applied at the next
// start. The terminal listens for files on QV_PUERTO_ARCHIVOS and the next
// port instead of 128 and 129, so tests can run side by side.
#include "comm/EmisorArchivos.h"
#include "comun/PuertoLibre.h"
#include "e2e/TerminalE2E.h"
#include "platform/Registro.h"
#include "comun/ArchivosPrueba.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

bool escribir(const QString& ruta, const QByteArray& b) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
}

bool esperar(const std::function<bool()>& cumple, int esperaMs = kEsperaE2E) {
    QDeadlineTimer plazo(esperaMs);
    while (!cumple()) {
        if (plazo.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

}  // namespace

class E2EArchivos : public QObject {
    Q_OBJECT
private slots:
    void enviarYEjecutar();
    void actualizacion();
};

void E2EArchivos::enviarYEjecutar() {
    TerminalE2E t;
    const int puerto = puertoLibreTerminal();
    QVERIFY(t.arrancarYEsperar({u"QV_PUERTO_ARCHIVOS=%1"_s.arg(puerto)}));
    const QString origen = t.archivo(u"origen.sh"_s);
    QVERIFY(escribir(origen, "#!/bin/sh\necho hola\n"));
    // Pushed by qvconsola, which sends EnviarArchivoTerminal first.
    const SalidaConsola salida =
        t.consola({u"--puerto"_s, QString::number(t.puerto()), u"--archivo"_s, origen, u"--nombre"_s, u"juego.sh"_s,
                   u"--puerto-archivos"_s, QString::number(puerto)});
    QCOMPARE(salida.codigo, 0);
    QCOMPARE(salida.lineas, QStringList{u"qvconsola: archivo enviado como \"juego.sh\" (20 bytes)."_s});
    QCOMPARE(leerArchivo(t.archivo(u"Temp/juego.sh"_s)), leerArchivo(origen));
    // The command port is back.
    QVERIFY(t.conectarAtendido());
    QVERIFY(t.sinRespuesta(u"EjecutarArchivoTerminal|@juego.sh|@"_s));
    const QString temp = QDir(t.archivo(u"Temp"_s)).absolutePath();
    QVERIFY(t.esperarDiario(u"shell\tejecutar\t%1/juego.sh\t\t%1\tnormal"_s.arg(temp)));
}

// The received program (this client with a few bytes more) is staged, the
// terminal restarts the computer, and the next start of the client applies
// it and keeps running as the new program.
void E2EArchivos::actualizacion() {
    TerminalE2E t;
    const int puerto = puertoLibreTerminal();
    const QStringList entorno{u"QV_PUERTO_ARCHIVOS=%1"_s.arg(puerto)};
    QVERIFY(t.arrancarYEsperar(entorno));
    QVERIFY(t.conectarAtendido());
    const QString programa = t.archivo(u"qvterminales"_s);
    const QByteArray viejo = leerArchivo(programa);
    const QByteArray nuevo = viejo + "\nQV: programa actualizado\n";
    const QString origen = t.archivo(u"nuevo"_s);
    QVERIFY(escribir(origen, nuevo));
    QVERIFY(t.enviar(u"ActualizarTerminal|@"_s));
    QCOMPARE(TEmisorArchivos::Enviar(u"127.0.0.1"_s, quint16(puerto), quint16(puerto + 1), origen, u"qvterminales"_s,
                                     kEsperaE2E),
             QString());
    QVERIFY(t.esperarDiario(u"energia\treiniciar"_s));
    QVERIFY(t.esperarFin());
    const QString staged = QDir(t.archivo(u"Actualizaciones"_s)).absoluteFilePath(u"qvterminales"_s);
    QCOMPARE(
        t.registro().leerTexto(RaizRegistro::UsuarioActual,
                               u"\\Software\\Microsoft\\Windows\\Currentversion\\RunOnce\\"_s, u"_ActQuelvoCyber"_s),
        std::optional<QString>(staged));
    QCOMPARE(leerArchivo(programa), viejo);

    QVERIFY(t.arrancarYEsperar(entorno));
    QCOMPARE(leerArchivo(programa), nuevo);
    QVERIFY(t.errorLog().contains(u"Actualización aplicada"_s));
    QVERIFY(t.conectarAtendido());
    // Started and reachable: the old program is no longer kept.
    QVERIFY(esperar([&] { return !QFile::exists(programa + u".anterior"_s); }));
    QVERIFY(!QFile::exists(staged));
    QVERIFY(!t.registro().leerTexto(RaizRegistro::UsuarioActual,
                                    u"\\Software\\Microsoft\\Windows\\Currentversion\\RunOnce\\"_s,
                                    u"_ActQuelvoCyber"_s));
}

QTEST_GUILESS_MAIN(E2EArchivos)
#include "e2e_archivos.moc"
