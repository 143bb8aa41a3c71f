// The simulated platform: its journal's format and what each service writes
// there or reports, and the choice of platform.
#include "comun/CarpetaPrueba.h"
#include "platform/Plataforma.h"
#include "platform/simulada/Diario.h"
#include "platform/simulada/PlataformaSimulada.h"
#include "platform/Archivos.h"
#include "platform/Audio.h"
#include "platform/Energia.h"
#include "platform/Entrada.h"
#include "platform/Pantalla.h"
#include "platform/Procesos.h"
#include "platform/Registro.h"
#include "platform/Reloj.h"
#include "platform/Shell.h"
#include "platform/Sistema.h"
#include "platform/Ventanas.h"

#include <QtTest>

#include <unistd.h>
#include <functional>

using namespace qv;

using Accion = std::function<void(Plataforma&)>;
// Exercises PlataformaSimulada, which records each system action as one line in a journal file
// (Diario) and keeps in-memory processes and windows that tests can add. Journal lines are
// tab-separated fields with backslash escapes; registering Accion as a metatype lets acciones take
// a lambda from a data column, run it on a fresh platform and compare the single line written,
// field by field. Other tests cover state the simulation keeps: a clock offset, processes started
// through the shell, foreign windows, and the Windows version, administrator rights and held keys
// chosen through QV_SIM_* environment variables. The last test checks which platform
// crearPlataforma builds.
Q_DECLARE_METATYPE(Accion)

class PruebaSimulada : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a field with its written form: tab, CR, LF and backslash become two-character
    // escapes, and everything else, non-ASCII included, is written as it is.
    void escapado_data();
    void escapado();
    void lineasDeVariosCampos();
    void acciones_data();
    void acciones();
    void relojConDesfase();
    void procesosDelShell();
    void ventanasAjenas();
    void versiones_data();
    void versiones();
    void administradorYTeclas();
    void eleccionDePlataforma();
};

void PruebaSimulada::escapado_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("llano") << QStringLiteral("Año €") << QStringLiteral("Año €");
    QTest::newRow("tabulador") << QStringLiteral("a\tb") << QStringLiteral("a\\tb");
    QTest::newRow("saltos") << QStringLiteral("a\r\nb") << QStringLiteral("a\\r\\nb");
    QTest::newRow("barra") << QStringLiteral("C:\\t") << QStringLiteral("C:\\\\t");
}

void PruebaSimulada::escapado() {
    QFETCH(QString, campo);
    QFETCH(QString, escrito);
    // Both directions are checked so escapar and desescapar stay inverses; the backslash row shows
    // why a backslash must itself be escaped, since C:\t would otherwise read back as "C:"
    // followed by a tab.
    QCOMPARE(Diario::escapar(campo), escrito);
    QCOMPARE(Diario::desescapar(escrito), campo);
}

void PruebaSimulada::lineasDeVariosCampos() {
    prueba::CarpetaPrueba carpeta;
    Diario d(carpeta.diario());
    // Three argument fields: a tab followed by a literal backslash and n, an empty field, and a
    // real newline.
    d.anotar(QStringLiteral("shell"), QStringLiteral("ejecutar"),
             {QStringLiteral("a\tb\\n"), QString(), QStringLiteral("x\ny")});
    d.anotar(QStringLiteral("energia"), QStringLiteral("apagar"));
    // The empty field appears as two adjacent tabs, and an entry with no arguments is just its
    // service and action.
    QCOMPARE(carpeta.lineasDiario(),
             QStringList({QStringLiteral("shell\tejecutar\ta\\tb\\\\n\t\tx\\ny"), QStringLiteral("energia\tapagar")}));
    // leer splits each line on tabs and unescapes the fields, so the empty field comes back empty
    // and the literal backslash-n is still two characters.
    const auto lineas = Diario::leer(carpeta.diario());
    QCOMPARE(lineas.size(), 2);
    QCOMPARE(lineas[0], QStringList({QStringLiteral("shell"), QStringLiteral("ejecutar"), QStringLiteral("a\tb\\n"),
                                     QString(), QStringLiteral("x\ny")}));
}

// The expected line is written with | between fields and split on it, so a field can hold a real
// tab, as the shell row does.
void PruebaSimulada::acciones_data() {
    QTest::addColumn<Accion>("accion");
    QTest::addColumn<QStringList>("linea");
    auto fila = [](const char* nombre, Accion a, const QString& linea) {
        QTest::newRow(nombre) << a << linea.split(u'|');
    };
    fila(
        "entrada bloquear", [](Plataforma& p) { p.entrada().bloquear(true); }, QStringLiteral("entrada|bloquear|1"));
    // desactivarTeclasSistema(true) is journalled as teclas-sistema 0: the line records whether
    // the keys are enabled, the opposite of the argument.
    fila(
        "entrada teclas", [](Plataforma& p) { p.entrada().desactivarTeclasSistema(true); },
        QStringLiteral("entrada|teclas-sistema|0"));
    fila(
        "entrada alt-tab", [](Plataforma& p) { p.entrada().activarAltTab(true); }, QStringLiteral("entrada|alt-tab|1"));
    // The priority is journalled as its number: paRealtime gives 3.
    fila(
        "procesos prioridad", [](Plataforma& p) { p.procesos().fijarPrioridad(TPrioridadApp::paRealtime); },
        QStringLiteral("procesos|prioridad|3"));
    fila(
        "procesos terminar", [](Plataforma& p) { p.procesos().terminar(4242); },
        QStringLiteral("procesos|terminar|4242"));
    fila(
        "energia apagar", [](Plataforma& p) { p.energia().apagar(); }, QStringLiteral("energia|apagar"));
    fila(
        "energia reiniciar", [](Plataforma& p) { p.energia().reiniciar(); }, QStringLiteral("energia|reiniciar"));
    fila(
        "energia cerrar sesión", [](Plataforma& p) { p.energia().cerrarSesion(); },
        QStringLiteral("energia|cerrar-sesion"));
    // Times are journalled in ISO 8601 form with seconds and no zone offset.
    fila(
        "reloj", [](Plataforma& p) { p.reloj().fijarHoraLocal(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 5))); },
        QStringLiteral("reloj|fijar|2024-05-01T10:00:05"));
    fila(
        "pantalla modo",
        [](Plataforma& p) {
            // The four mode values are journalled as separate fields, in the order given.
            p.pantalla().fijarModo({800, 600, 16, 75});
        },
        QStringLiteral("pantalla|modo|800|600|16|75"));
    fila(
        "pantalla salvapantallas", [](Plataforma& p) { p.pantalla().fijarSalvapantallasSistema(false); },
        QStringLiteral("pantalla|salvapantallas|0"));
    fila(
        "ventanas encima", [](Plataforma& p) { p.ventanas().fijarSiempreEncima(42, true); },
        QStringLiteral("ventanas|encima|42|1"));
    fila(
        "ventanas frente", [](Plataforma& p) { p.ventanas().traerAlFrente(42); }, QStringLiteral("ventanas|frente|42"));
    fila(
        "ventanas botón", [](Plataforma& p) { p.ventanas().fijarBotonTareas(42, false); },
        QStringLiteral("ventanas|boton-tareas|42|0"));
    fila(
        "ventanas barra", [](Plataforma& p) { p.ventanas().mostrarBarraYEscritorio(true); },
        QStringLiteral("ventanas|barra-escritorio|1"));
    fila(
        "ventanas cerrar", [](Plataforma& p) { p.ventanas().cerrar(42); }, QStringLiteral("ventanas|cerrar|42"));
    // Shell parts are journalled by a short name rather than the enum name: Reloj becomes hora.
    fila(
        "ventanas mostrar parte", [](Plataforma& p) { p.ventanas().mostrarParte(ParteShell::Reloj, false); },
        QStringLiteral("ventanas|mostrar-parte|hora|0"));
    fila(
        "ventanas habilitar parte",
        [](Plataforma& p) { p.ventanas().habilitarParte(ParteShell::IconosNotificacion, true); },
        QStringLiteral("ventanas|habilitar-parte|iconos-notificacion|1"));
    fila(
        "ventanas refrescar parte", [](Plataforma& p) { p.ventanas().refrescarParte(ParteShell::IconosEscritorio); },
        QStringLiteral("ventanas|refrescar-parte|iconos-escritorio"));
    fila(
        "audio reproducir", [](Plataforma& p) { p.audio().reproducir(QStringLiteral("/qv/aviso.wav")); },
        QStringLiteral("audio|reproducir|/qv/aviso.wav"));
    // A volume of 150 is journalled as 100, so the value is clamped to at most 100.
    fila(
        "audio volumen", [](Plataforma& p) { p.audio().fijarVolumen(150); }, QStringLiteral("audio|volumen|100"));
    fila(
        "shell",
        [](Plataforma& p) {
            // The tab in the arguments stays inside one field, so the journal has to escape it;
            // the show mode is journalled in lower case.
            p.shell().ejecutar(QStringLiteral("/qv/Bin/dozazazezu"), QStringLiteral("Hola\tamigo"),
                               QStringLiteral("/qv/Bin"), ModoMostrar::Maximizado);
        },
        QStringLiteral("shell|ejecutar|/qv/Bin/dozazazezu|Hola\tamigo|/qv/Bin|maximizado"));
    fila(
        "archivos oculto", [](Plataforma& p) { p.archivos().fijarOculto(QStringLiteral("/d"), true); },
        QStringLiteral("archivos|oculto|/d|1"));
}

void PruebaSimulada::acciones() {
    QFETCH(Accion, accion);
    QFETCH(QStringList, linea);
    prueba::CarpetaPrueba carpeta;
    // A new folder for each row, so the journal holds only the line this action wrote.
    PlataformaSimulada p(carpeta.diario());
    accion(p);
    const auto lineas = Diario::leer(carpeta.diario());
    QCOMPARE(lineas.size(), 1);
    QCOMPARE(lineas[0], linea);
}

void PruebaSimulada::relojConDesfase() {
    prueba::CarpetaPrueba carpeta;
    PlataformaSimulada p(carpeta.diario());
    // One day ahead of the real clock, so the difference of 86400 seconds shows which clock a
    // reading came from.
    const QDateTime manana = QDateTime::currentDateTime().addDays(1);
    QVERIFY(p.reloj().fijarHoraLocal(manana));
    // The clock keeps running from the time it was set to.
    QVERIFY(qAbs(p.reloj().ahora().secsTo(manana)) < 3600);
    // Both checks allow an hour of slack for a slow machine.
    QVERIFY(qAbs(QDateTime::currentDateTime().secsTo(manana) - 86400) < 3600);  // the real clock did not move
}

void PruebaSimulada::procesosDelShell() {
    prueba::CarpetaPrueba carpeta;
    PlataformaSimulada p(carpeta.diario());
    // A new simulation starts with no processes.
    QVERIFY(p.procesos().listar().isEmpty());
    // Launching through the shell adds a simulated process named after the last part of the path
    // and owned by the user the simulation reports as its own.
    const qint64 pid =
        p.shell().ejecutar(QStringLiteral("/qv/Bin/qvexplorador"), QString(), QString(), ModoMostrar::Normal);
    QVERIFY(pid > 4194304);  // beyond any real process id
    const auto lista = p.procesos().listar();
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista[0].pid, pid);
    QCOMPARE(lista[0].nombre, QStringLiteral("qvexplorador"));
    QCOMPARE(lista[0].usuario, p.procesos().usuarioPropio());
    QCOMPARE(p.procesos().ids(), QList<qint64>{pid});
    QCOMPARE(p.procesos().info(pid)->ruta, QStringLiteral("/qv/Bin/qvexplorador"));
    QCOMPARE(p.procesos().ultimoIdCreado(), pid);
    // A test lays out what it needs: another user's process, a child.
    InfoProceso ajeno;
    ajeno.ruta = QStringLiteral("/usr/sbin/cupsd");
    ajeno.usuario = p.procesos().usuarioPropio() + 1;
    // anadir lets a test add a process directly; it takes the next id, as ultimoIdCreado shows,
    // and keeps the given user.
    const qint64 otro = p.procesosSimulados().anadir(ajeno);
    QCOMPARE(p.procesos().usuarioDe(otro), ajeno.usuario);
    QCOMPARE(p.procesos().ultimoIdCreado(), otro);
    // With a start time, terminar ends the process only if that time equals its inicio, so an id
    // reused by a later process is not ended by mistake.
    QVERIFY(!p.procesos().terminar(pid, p.procesos().info(pid)->inicio + 1));  // started at another time: not this one
    QVERIFY(p.procesos().terminar(pid));
    // terminarVarios returns the ids it ended; pid is already gone, so only otro is listed.
    QCOMPARE(p.procesos().terminarVarios(p.procesos().listar()), QList<qint64>{otro});
    QVERIFY(p.procesos().listar().isEmpty());
    QVERIFY(!p.procesos().info(pid));
    // A real process is only written down.
    QVERIFY(!p.procesos().terminar(getppid()));
    // An empty path starts nothing and returns 0 as the id.
    QCOMPARE(p.shell().ejecutar(QString(), QString(), QString(), ModoMostrar::Normal), 0);
}

void PruebaSimulada::ventanasAjenas() {
    prueba::CarpetaPrueba carpeta;
    PlataformaSimulada p(carpeta.diario());
    InfoVentana bloc;
    bloc.titulo = QStringLiteral("Sin título - Bloc de notas");
    bloc.visible = true;
    // anadir returns the new window's id, the handle every later call takes.
    const IdVentana id = p.ventanasSimuladas().anadir(bloc);
    QCOMPARE(p.ventanas().tituloVentana(id), bloc.titulo);
    QCOMPARE(p.ventanas().listar().size(), 1);
    p.ventanas().traerAlFrente(id);
    QCOMPARE(p.ventanas().ventanaActiva(), id);
    InfoVentana dialogo;
    dialogo.dueno = id;
    // A window added with dueno set reports that owner as its padre.
    QCOMPARE(p.ventanas().padre(p.ventanasSimuladas().anadir(dialogo)), id);
    // Closing removes the window and leaves only the dialog; closing the same id again returns
    // false.
    QVERIFY(p.ventanas().cerrar(id));
    QCOMPARE(p.ventanas().listar().size(), 1);
    QVERIFY(!p.ventanas().cerrar(id));
    // A desktop without a clock: acting on it writes nothing.
    p.ventanasSimuladas().quitarParte(ParteShell::Reloj);
    p.ventanas().mostrarParte(ParteShell::Reloj, false);
    p.ventanas().habilitarParte(ParteShell::Reloj, false);
    p.ventanas().refrescarParte(ParteShell::Reloj);
    // The filter looks for hora, the part's journalled name, so none of the three calls wrote a
    // line once the part was removed.
    QVERIFY(carpeta.lineasDiario().filter(QStringLiteral("hora")).isEmpty());
}

// Rows map QV_SIM_WINDOWS values to the platform id and the major and minor version reported; an
// empty value gives the same numbers as XP, and the lower-case me row shows that the match ignores
// case.
void PruebaSimulada::versiones_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<int>("plataforma");
    QTest::addColumn<int>("mayor");
    QTest::addColumn<int>("menor");
    QTest::newRow("por defecto") << QString() << 2 << 5 << 1;
    QTest::newRow("95") << QStringLiteral("95") << 1 << 4 << 0;
    QTest::newRow("98") << QStringLiteral("98") << 1 << 4 << 10;
    QTest::newRow("ME") << QStringLiteral("me") << 1 << 4 << 90;
    QTest::newRow("NT4") << QStringLiteral("NT4") << 2 << 4 << 0;
    QTest::newRow("2000") << QStringLiteral("2000") << 2 << 5 << 0;
    QTest::newRow("XP") << QStringLiteral("XP") << 2 << 5 << 1;
}

void PruebaSimulada::versiones() {
    QFETCH(QString, valor);
    QFETCH(int, plataforma);
    QFETCH(int, mayor);
    QFETCH(int, menor);
    // Set before the platform is built and cleared right after the version is read, before any
    // QCOMPARE can return early, so later tests start without it.
    qputenv("QV_SIM_WINDOWS", valor.toUtf8());
    prueba::CarpetaPrueba carpeta;
    PlataformaSimulada p(carpeta.diario());
    const VersionWindows v = p.sistema().version();
    qunsetenv("QV_SIM_WINDOWS");
    QCOMPARE(v.plataforma, plataforma);
    QCOMPARE(v.mayor, mayor);
    QCOMPARE(v.menor, menor);
    QVERIFY(v.nombre.startsWith(QLatin1String("Windows")));
}

void PruebaSimulada::administradorYTeclas() {
    prueba::CarpetaPrueba carpeta;
    {
        // Without the variables, the simulated user may write the local-machine root and no keys
        // are held.
        PlataformaSimulada p(carpeta.diario());
        QVERIFY(p.registro().crearClave(RaizRegistro::MaquinaLocal, QStringLiteral("Software\\Prueba")));
        QVERIFY(!p.entrada().controlYMayusculasPulsadas());
    }
    // Both variables are set before the second platform is built and cleared before any assertion
    // can return early.
    qputenv("QV_SIM_ADMIN", "0");
    qputenv("QV_SIM_CTRL_MAYUS", "1");
    PlataformaSimulada p(carpeta.diario());
    // With QV_SIM_ADMIN=0 only the local-machine root refuses writes; the user's root still
    // accepts them.
    const bool admin = p.registro().crearClave(RaizRegistro::MaquinaLocal, QStringLiteral("Software\\Prueba"));
    const bool usuario = p.registro().crearClave(RaizRegistro::UsuarioActual, QStringLiteral("Software\\Prueba"));
    const bool teclas = p.entrada().controlYMayusculasPulsadas();
    qunsetenv("QV_SIM_ADMIN");
    qunsetenv("QV_SIM_CTRL_MAYUS");
    QVERIFY(!admin);
    QVERIFY(usuario);
    QVERIFY(teclas);
}

void PruebaSimulada::eleccionDePlataforma() {
    prueba::CarpetaPrueba carpeta;
    // The first platform's journal is expected at carpeta.diario(), taken from QV_DIARIO; once
    // that is unset, the journal falls back to diario.log inside the folder given to
    // crearPlataforma.
    qputenv("QV_PLATAFORMA", "simulada");
    auto simulada = crearPlataforma(carpeta.ruta());
    qunsetenv("QV_DIARIO");
    auto porDefecto = crearPlataforma(carpeta.ruta());
    qunsetenv("QV_PLATAFORMA");
    // With QV_PLATAFORMA also unset, the real platform is built, named linux.
    auto real = crearPlataforma(carpeta.ruta());

    QCOMPARE(simulada->nombre(), QStringLiteral("simulada"));
    QCOMPARE(dynamic_cast<PlataformaSimulada&>(*simulada).diario().archivo(), carpeta.diario());
    QCOMPARE(dynamic_cast<PlataformaSimulada&>(*porDefecto).diario().archivo(),
             carpeta.archivo(QStringLiteral("diario.log")));
    QCOMPARE(real->nombre(), QStringLiteral("linux"));
    QVERIFY(!dynamic_cast<PlataformaSimulada*>(real.get()));
    // The free carpetaRegistro() has to agree with the registry folder of the test folder.
    QCOMPARE(carpetaRegistro(), carpeta.carpetaRegistro());
}

QTEST_GUILESS_MAIN(PruebaSimulada)
#include "prueba_simulada.moc"
