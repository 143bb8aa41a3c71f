// The startup and close sequences and the application object, run on the
// simulated platform with a real database and recording fakes for the windows.
#include "aplicacion/Contexto.h"
#include "aplicacion/UAbrirApp.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UCerrarApp.h"
#include "aplicacion/UComunicacion.h"
#include "comun/Orden.h"
#include "comun/TerminalPrueba.h"
#include "db/BaseDatosInicial.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "platform/Registro.h"
#include "platform/simulada/PlataformaSimulada.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// One terminal, not started: each test runs the sequences itself.
struct Terminal : TerminalPrueba {
    // Defaults give a terminal with a database running as "qvterminales"; arranqueSinBaseDatos
    // passes false to reach the database error, and arranqueDesdeRed passes a path that starts
    // with "//" so the start is refused as a network run.
    explicit Terminal(bool conBaseDatos = true, const QString& programa = u"qvterminales"_s)
        : TerminalPrueba(opciones(conBaseDatos, programa)) {}
    // With arrancar false, nothing runs until the test calls Abrir, EjecutarCuerpoPrograma or
    // builds a TAplicacion by hand, so every journal line and step text comes from what the test
    // itself ran.
    static OpcionesTerminal opciones(bool conBaseDatos, const QString& programa) {
        OpcionesTerminal o;
        o.conBaseDatos = conBaseDatos;
        o.programa = programa;
        o.arrancar = false;
        return o;
    }
};

// Index of the first journal line starting with the given fields, from a position on.
int linea(const QStringList& diario, const QString& inicio, int desde = 0) {
    // Scans from desde on and returns -1 if nothing matches, including when desde is past the end;
    // chaining desde lets a caller find, say, the release that comes after the real-time priority
    // rather than an earlier one.
    for (int i = desde; i < diario.size(); ++i)
        if (diario[i].startsWith(inicio))
            return i;
    return -1;
}

}  // namespace

// Each slot builds its own Terminal, so the journal, the registry copy and the recording fakes
// start fresh for every test.
class PruebaArranque : public QObject {
    Q_OBJECT
private slots:
    void avisoPendiente_data();
    void avisoPendiente();
    void inicios();
    void modoInteractivo_data();
    void modoInteractivo();
    void arranqueCompleto();
    void arranqueSinBaseDatos();
    void arranqueDesdeRed();
    void desbloqueoConTeclas();
    void cierreCompleto_data();
    void cierreCompleto();
    void cierreReconfigurar();
    void iconosDelEscritorio();
    void abrirSesionSoloAsignado();
};

void PruebaArranque::avisoPendiente_data() {
    QTest::addColumn<bool>("yaMostrado");
    QTest::addColumn<bool>("activo");
    QTest::addColumn<int>("usado");
    QTest::addColumn<int>("maximo");
    QTest::addColumn<int>("antelacion");
    QTest::addColumn<bool>("esperado");
    // The rows expect a warning once usado reaches maximo minus antelacion (30 minus 5 is 25, so
    // 25 warns and 24 does not) and past the maximum too, never when already shown or inactive,
    // never when maximo is below antelacion, and from 0 when maximo equals antelacion.
    QTest::newRow("24 de 30, aviso a 5") << false << true << 24 << 30 << 5 << false;
    QTest::newRow("25 de 30, aviso a 5") << false << true << 25 << 30 << 5 << true;
    QTest::newRow("pasado el máximo") << false << true << 40 << 30 << 5 << true;
    QTest::newRow("ya mostrado") << true << true << 25 << 30 << 5 << false;
    QTest::newRow("inactivo") << false << false << 25 << 30 << 5 << false;
    QTest::newRow("máximo menor que la antelación") << false << true << 4 << 3 << 5 << false;
    QTest::newRow("máximo igual a la antelación") << false << true << 0 << 5 << 5 << true;
}

void PruebaArranque::avisoPendiente() {
    QFETCH(bool, yaMostrado);
    QFETCH(bool, activo);
    QFETCH(int, usado);
    QFETCH(int, maximo);
    QFETCH(int, antelacion);
    QFETCH(bool, esperado);
    // AvisoPendiente is static, so these rows need no terminal at all.
    QCOMPARE(TAplicacion::AvisoPendiente(yaMostrado, activo, usado, maximo, antelacion), esperado);
}

void PruebaArranque::inicios() {
    // Three starts that never reach the end of the startup: the third one trips the guard.
    Terminal t;
    QList<bool> resultados;
    for (int i = 0; i < 3; ++i) {
        // The start count outlives reiniciar and the new TAplicacion; otherwise the third start of
        // the same terminal could not be refused.
        t.reiniciar();
        t.c->aplicacion = std::make_unique<TAplicacion>(*t.c);
        resultados << t.c->aplicacion->ComprobarInicios();
    }
    QCOMPARE(resultados, (QList<bool>{true, true, false}));
    // ResetInicios clears the count the guard reads, so a fresh application passes again;
    // arranqueCompleto expects that count at 0 after a full start.
    t.base->ResetInicios();
    t.c->aplicacion = std::make_unique<TAplicacion>(*t.c);
    QVERIFY(t.c->aplicacion->ComprobarInicios());
}

void PruebaArranque::modoInteractivo_data() {
    QTest::addColumn<bool>("primerAgarreFalla");
    QTest::newRow("el agarre toma a la primera") << false;
    // The grab is retried until it holds: input counts as blocked all the
    // same, and the dialog must release it.
    QTest::newRow("el primer agarre falla") << true;
}

void PruebaArranque::modoInteractivo() {
    QFETCH(bool, primerAgarreFalla);
    Terminal t;
    // A bare TAplicacion with no startup sequence, so input begins unblocked and the journal holds
    // no block line yet.
    t.c->aplicacion = std::make_unique<TAplicacion>(*t.c);
    TAplicacion& app = *t.c->aplicacion;

    // Unblocked input stays unblocked on both sides of a dialog.
    app.SetModoInteractivo(true);
    // Closing a dialog must not block input that was free before it opened, so the journal must
    // still hold no block line.
    app.SetModoInteractivo(false);
    QVERIFY(!app.EntradaBloqueada);
    QCOMPARE(linea(t.diario(), u"entrada\tbloquear"_s), -1);

    // Blocked input is released for the dialog and blocked again after it.
    if (primerAgarreFalla)
        static_cast<PlataformaSimulada&>(*t.plataforma).entradaSimulada().fallarBloqueos(1);
    app.BloquearEntrada(true);
    QVERIFY(app.EntradaBloqueada);
    bool bloqueadaDurante = true;
    // The hook runs while the dialog is on screen and records whether input was blocked at that
    // moment.
    t.mensajes.alMostrar = [&] { bloqueadaDurante = app.EntradaBloqueada; };
    t.mensajes.MostrarError(QString(), u"x"_s);
    QVERIFY(!bloqueadaDurante);
    QVERIFY(app.EntradaBloqueada);
    // Exactly three lines, block, release for the dialog, block again, even when the first grab
    // failed, so a retried grab adds no line of its own.
    QCOMPARE(t.diario().filter(u"entrada\tbloquear"_s),
             (QStringList{u"entrada\tbloquear\t1"_s, u"entrada\tbloquear\t0"_s, u"entrada\tbloquear\t1"_s}));
}

void PruebaArranque::arranqueCompleto() {
    Terminal t;
    TAbrirAppCyber(*t.c).Abrir(false);
    // On failure the collected error texts are printed, one per line.
    QVERIFY2(t.mensajes.errores.isEmpty(), qPrintable(t.mensajes.errores.join(u'\n')));
    TAplicacion& app = *t.c->aplicacion;
    QVERIFY(!app.ErrorArranque());
    QCOMPARE(app.Estado(), TEstadoAplicacion::eaLibre);
    QVERIFY(app.BloqueoCreado);
    QVERIFY(!app.EntradaBloqueada);
    QCOMPARE(app.Prioridad, TPrioridadApp::paNormal);
    QVERIFY(t.c->comunicacion);
    // The wait window is closed once the start finishes.
    QVERIFY(!t.espera.Abierta());

    // The journal: input blocked first, real-time priority, then released by the lock, normal priority last.
    const QStringList d = t.diario();
    const int bloqueo = linea(d, u"entrada\tbloquear\t1"_s);
    const int tiempoReal = linea(d, u"procesos\tprioridad\t3"_s);
    // Searching from tiempoReal skips any release logged before the priority rose, and the next
    // search starts from libera for the same reason.
    const int libera = linea(d, u"entrada\tbloquear\t0"_s, tiempoReal);
    const int normal = linea(d, u"procesos\tprioridad\t1"_s, libera);
    QVERIFY2(bloqueo >= 0 && bloqueo < tiempoReal && tiempoReal < libera && libera < normal, qPrintable(d.join(u'\n')));
    // After the start the desktop bar is hidden and the system keys are off.
    QVERIFY(linea(d, u"ventanas\tbarra-escritorio\t0"_s) >= 0);
    QVERIFY(linea(d, u"entrada\tteclas-sistema\t0"_s) >= 0);

    // The Run value points at the program, and the counters moved.
    Registro& reg = t.plataforma->registro();
    QCOMPARE(
        reg.leerTexto(RaizRegistro::UsuarioActual, TRestricciones::ClaveRun(), u"QuelvoCyber"_s).value_or(QString()),
        t.base->GetRutaPrograma());
    // The default of 9 on Inicios makes a missing value fail the comparison with 0 instead of
    // passing it.
    QCOMPARE(reg.leerEntero(RaizRegistro::UsuarioActual, TAplicacionBase::claveAjustes(), u"Ejecuciones"_s).value_or(0),
             1u);
    QCOMPARE(reg.leerEntero(RaizRegistro::UsuarioActual, TAplicacionBase::claveAjustes(), u"Inicios"_s).value_or(9),
             0u);

    // Step texts in their order, a few that matter.
    QVERIFY(EnOrden(t.espera.textos,
                    {u"Creando la aplicación"_s, u"Ejecutando restricciones básicas"_s, u"Abriendo la base de datos"_s,
                     u"Actualizando la versión"_s, u"Comunicando"_s, u"Cargando la pantalla de bloqueo"_s,
                     u"Bloqueando el equipo"_s, u"Reinciando los inicios"_s}));
    QVERIFY(t.fabrica.registro.contains(u"bloqueo Mostrar"_s));
    // A free terminal never creates the session selection window; abrirSesionSoloAsignado shows
    // when it is created.
    QVERIFY(!t.fabrica.registro.contains(u"crear seleccion"_s));
}

void PruebaArranque::arranqueSinBaseDatos() {
    Terminal t(false);
    // In these tests the body returns 1 both when the start fails and when it ends unlocked by the
    // administrator.
    const int r = EjecutarCuerpoPrograma(*t.c);
    QCOMPARE(r, 1);
    QVERIFY(t.c->aplicacion->ErrorArranque());
    QCOMPARE(t.mensajes.errores,
             (QStringList{u"La base de datos no se pudo conectar."_s, u"Se va a cerrar el programa."_s}));
    QVERIFY(t.espera.textos.contains(u"Abriendo la base de datos"_s));
    // The start stops at the database step: the version step after it never shows.
    QVERIFY(!t.espera.textos.contains(u"Actualizando la versión"_s));
    // Never left locked: input and the desktop come back.
    const QStringList d = t.diario();
    const int bloqueo = linea(d, u"entrada\tbloquear\t1"_s);
    QVERIFY(bloqueo >= 0);
    // Both searches begin at the block, so a release or desktop line logged before it does not
    // count.
    QVERIFY(linea(d, u"entrada\tbloquear\t0"_s, bloqueo) > bloqueo);
    QVERIFY(linea(d, u"ventanas\tbarra-escritorio\t1"_s, bloqueo) > bloqueo);
    QVERIFY(!t.c->aplicacion->EntradaBloqueada);
}

void PruebaArranque::arranqueDesdeRed() {
    Terminal t(true, u"//servidor/compartido/qvterminales"_s);
    QCOMPARE(EjecutarCuerpoPrograma(*t.c), 1);
    // A start that failed is no unlock the administrator asked for.
    QVERIFY(!t.c->aplicacion->DesbloqueoAdministrador);
    QCOMPARE(t.mensajes.errores.value(0), u"\"Quelvo Cyber\" no funciona ejecutándose a través de red."_s);
    // The refused start still hands input back.
    QVERIFY(!t.c->aplicacion->EntradaBloqueada);
}

void PruebaArranque::desbloqueoConTeclas() {
    // Control and Shift held, a password in the registry copy: the right
    // password at the second try ends the start unlocked.
    Terminal t;
    // Stores the password that the unlock dialog checks against.
    t.base->GuardarPassword(u"clave"_s);
    // Set before reiniciar and unset right after the run, so no later test sees the keys as held.
    qputenv("QV_SIM_CTRL_MAYUS", "1");
    t.reiniciar();
    // A wrong answer first and then the right one, which is why the dialog title appears twice.
    t.contrasena.respuestas = {u"mala"_s, u"clave"_s};
    QCOMPARE(EjecutarCuerpoPrograma(*t.c), 1);
    qunsetenv("QV_SIM_CTRL_MAYUS");
    QCOMPARE(t.contrasena.titulos, (QStringList{u"Desbloquear el equipo"_s, u"Desbloquear el equipo"_s}));
    QCOMPARE(t.mensajes.errores.value(0), u"Se va a desbloquear el equipo."_s);
    // The unlock ends the start before the database is ever opened.
    QVERIFY(!t.espera.textos.contains(u"Abriendo la base de datos"_s));
    QVERIFY(!t.c->aplicacion->EntradaBloqueada);
    // Chosen: the guardian is told so and starts no client in its place.
    QVERIFY(t.c->aplicacion->DesbloqueoAdministrador);
}

void PruebaArranque::cierreCompleto_data() {
    QTest::addColumn<int>("accion");
    QTest::addColumn<QString>("energia");
    QTest::addColumn<bool>("run");
    // Power actions leave the Run value written and log their own line; desbloquear and ninguna
    // log no power line and write no Run value.
    QTest::newRow("apagar") << int(TAccionSalir::asApagar) << u"energia\tapagar"_s << true;
    QTest::newRow("reiniciar") << int(TAccionSalir::asReiniciar) << u"energia\treiniciar"_s << true;
    QTest::newRow("cerrar sesión") << int(TAccionSalir::asCerrarSesion) << u"energia\tcerrar-sesion"_s << true;
    QTest::newRow("desbloquear") << int(TAccionSalir::asDesbloquear) << QString() << false;
    QTest::newRow("ninguna") << int(TAccionSalir::asNinguna) << QString() << false;
}

void PruebaArranque::cierreCompleto() {
    QFETCH(int, accion);
    QFETCH(QString, energia);
    QFETCH(bool, run);
    Terminal t;
    TAbrirAppCyber(*t.c).Abrir(false);
    QVERIFY(t.mensajes.errores.isEmpty());
    TAplicacion& app = *t.c->aplicacion;
    // Whatever the startup left as the Run value stays unless the close writes it.
    t.plataforma->registro().borrarValor(RaizRegistro::UsuarioActual, TRestricciones::ClaveRun(), u"QuelvoCyber"_s);
    // Only journal lines written by the close are examined below.
    const int antes = t.diario().size();
    app.AccionSalir = static_cast<TAccionSalir>(accion);
    TCerrarApp(*t.c).Ejecutar(false);

    QVERIFY(t.c->terminando);
    QCOMPARE(app.Estado(), TEstadoAplicacion::eaCerrando);
    QVERIFY(!app.BaseDatos().Conectado());
    QVERIFY(!app.BloqueoCreado);
    QVERIFY(t.fabrica.registro.contains(u"bloqueo CerrarBloqueo"_s));
    const QStringList d = t.diario().mid(antes);
    const int libera = linea(d, u"entrada\tbloquear\t0"_s);
    const int escritorio = linea(d, u"ventanas\tbarra-escritorio\t1"_s);
    QVERIFY2(libera >= 0 && escritorio >= 0, qPrintable(d.join(u'\n')));
    // -1 when the close logged no power line.
    const int e = linea(d, u"energia\t"_s);
    if (energia.isEmpty()) {
        QCOMPARE(e, -1);
    } else {
        // The power action comes last, after the computer was unlocked.
        QCOMPARE(d.value(e), energia);
        QVERIFY(e > libera && e > escritorio);
    }
    const bool hayRun = t.plataforma->registro()
                            .leerTexto(RaizRegistro::UsuarioActual, TRestricciones::ClaveRun(), u"QuelvoCyber"_s)
                            .has_value();
    QCOMPARE(hayRun, run);
}

void PruebaArranque::iconosDelEscritorio() {
    // The simulated platform's user lives in the program folder.
    Terminal t;
    // The desktop lives under the program folder, so the test can fill it and read it back.
    const QString escritorio = t.carpeta.archivo(u"home/Desktop"_s);
    QVERIFY(QDir().mkpath(escritorio));
    const auto crear = [&escritorio](const QString& nombre) {
        QFile f(escritorio + u'/' + nombre);
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    crear(u"Navegador.desktop"_s);
    {
        // Written before Abrir so the startup reads ProtegeDesktop and saves the icons present at
        // that moment.
        QFile ini(t.carpeta.archivo(u"Config.ini"_s));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Configuracion]\r\nProtegeDesktop=1\r\n");
    }
    TAbrirAppCyber(*t.c).Abrir(false);
    QVERIFY(t.mensajes.errores.isEmpty());
    QVERIFY(t.espera.textos.contains(u"Guardando los iconos"_s));
    // A file that appears after the icons were saved is gone after the close; only the saved one
    // remains.
    crear(u"virus.exe"_s);
    TCerrarApp(*t.c).Ejecutar(false);
    QCOMPARE(QDir(escritorio).entryList(QDir::Files), QStringList({u"Navegador.desktop"_s}));
    QVERIFY(t.c->aplicacion->Ini().Pegados);
}

void PruebaArranque::cierreReconfigurar() {
    Terminal t;
    TAbrirAppCyber(*t.c).Abrir(false);
    TAplicacion& app = *t.c->aplicacion;
    // The state and the number of step texts so far are kept so that only the close's own steps
    // are checked.
    const TEstadoAplicacion estado = app.Estado();
    const int textos = t.espera.textos.size();
    app.AccionSalir = TAccionSalir::asDesbloquear;
    // With true the close reconfigures: no termination, the same state, the database still open,
    // the lock hidden rather than closed, no power action, no log saved, and "Cerrando" as the
    // final step.
    TCerrarApp(*t.c).Ejecutar(true);
    QVERIFY(!t.c->terminando);
    QCOMPARE(app.Estado(), estado);
    QVERIFY(app.BaseDatos().Conectado());
    QVERIFY(app.BloqueoCreado);
    QVERIFY(t.fabrica.registro.contains(u"bloqueo Ocultar"_s));
    QVERIFY(!t.fabrica.registro.contains(u"bloqueo CerrarBloqueo"_s));
    QCOMPARE(linea(t.diario(), u"energia\t"_s), -1);
    const QStringList pasos = t.espera.textos.mid(textos);
    QVERIFY(pasos.contains(u"Mostrando la aplicación"_s));
    QVERIFY(!pasos.contains(u"Guardando log"_s));
    QVERIFY(!pasos.contains(u"Cerrando la base de datos"_s));
    QCOMPARE(pasos.last(), u"Cerrando"_s);
}

void PruebaArranque::abrirSesionSoloAsignado() {
    Terminal t;
    TAbrirAppCyber(*t.c).Abrir(false);
    TAplicacion& app = *t.c->aplicacion;
    // The count of wait-window shows so far; AbrirSesion on a free terminal must not add one.
    const int mostradas = t.espera.mostradas;
    app.AbrirSesion(true);  // free terminal: nothing happens, no wait window
    QCOMPARE(t.espera.mostradas, mostradas);
    QCOMPARE(app.Estado(), TEstadoAplicacion::eaLibre);

    // An assigned customer without an age counts as 18 before the session opens.
    app.EstadoConexion().SetEstado(1);
    app.EstadoConexion().SetEdad(0);
    // Puts the application straight into the assigned state with no server involved, so
    // AbrirSesion has a customer to open for.
    app.ForzarEstado(TEstadoAplicacion::eaClienteAsignado);
    app.AbrirSesion(true);
    QCOMPARE(app.Estado(), TEstadoAplicacion::eaClienteTrabajando);
    QCOMPARE(int(app.EstadoConexion().Edad()), 18);
    QVERIFY(app.SesionMostrada);
    QVERIFY(t.fabrica.registro.contains(u"crear seleccion"_s));
    // The selection window is shown before the lock screen is hidden.
    QVERIFY(EnOrden(t.fabrica.registro, {u"seleccion Mostrar"_s, u"bloqueo Ocultar"_s}));
}

// Runs without a GUI; windows and dialogs are recording fakes.
QTEST_GUILESS_MAIN(PruebaArranque)
#include "prueba_arranque.moc"
