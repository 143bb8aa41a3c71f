// The lockdown's sequences on the simulated platform: the journal of each
// sequence in order, with its wait-window texts, and the process engine,
// the whitelist's watch and the window utilities against a simulated
// desktop the test lays out.
#include "MundoRestricciones.h"

#include "base/Excepciones.h"
#include "base/Utilidades.h"
#include "lockdown/UCerrarExes.h"
#include "lockdown/URestriccionEjecutables.h"
#include "lockdown/UVentana.h"
#include "platform/simulada/Diario.h"
#include "platform/Procesos.h"
#include "platform/Reloj.h"
#include "platform/Ventanas.h"

#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using prueba::MundoRestricciones;

namespace {

// "a|b|c" as the journal writes it (fields split by TAB).
QStringList lineas(std::initializer_list<const char16_t*> l) {
    QStringList r;
    for (const char16_t* s : l)
        r << QString::fromUtf16(s).replace(u'|', u'\t');
    return r;
}

const QString kB = u"Bloqueando el equipo [%1]"_s;
// The lock's logind inhibitor, held from the policy values on.
const char16_t* const kInhibir = u"inhibicion|inhibir|shutdown:sleep:handle-power-key:handle-suspend-key:"
                                 u"handle-hibernate-key:idle|El terminal está bloqueado";
const QString kC = u"Desbloqueando el equipo [%1]"_s;

// unidades: the hidden drives' letters, each shown as a detail while hiding.
QStringList textosBloqueo(const QStringList& detallesVentanas, const QString& unidades = {}) {
    QStringList t;
    for (const char16_t* paso :
         {u"Bloqueando la entrada", u"Ocultando las unidades", u"Refrescando las unidades", u"Bloqueando los ficheros",
          u"Reiniciando el registro", u"Bloqueando el registro", u"Bloqueando el administrador de tareas",
          u"Bloqueando los ejecutables", u"Refrescando el escritorio", u"Bloqueando las ventanas"}) {
        t << kB.arg(QString::fromUtf16(paso));
        if (t.size() == 2)
            for (QChar letra : unidades)
                t << u" \""_s + letra + u'"';
        // The boot-file step names what it protects: Safe Mode.
        if (QString::fromUtf16(paso) == u"Bloqueando los ficheros"_s)
            t << u" Modo Seguro"_s;
    }
    t << detallesVentanas;
    t << kB.arg(u"Ocultando el escritorio"_s) << kB.arg(u"Refrescando el registro"_s);
    return t;
}

// A wait window whose step fails as its text is shown, as if the step itself failed.
class EsperaQueFalla : public prueba::EsperaFalsa {
public:
    explicit EsperaQueFalla(QString paso) : paso_(std::move(paso)) {}
    void CambiarTexto(const QString& t) override {
        EsperaFalsa::CambiarTexto(t);
        if (t == paso_)
            throw EError(u"El registro no se pudo escribir."_s);
    }

private:
    QString paso_;
};

// The processes ended so far, in order.
QList<qint64> terminados(const MundoRestricciones& m) {
    QList<qint64> r;
    for (const QStringList& l : Diario::leer(m.carpeta.diario()))
        if (l.size() == 3 && l[0] == u"procesos"_s && l[1] == u"terminar"_s)
            r << l[2].toLongLong();
    return r;
}

InfoVentana ventana(qint64 pid, const QString& titulo, IdVentana dueno = 0, bool herramienta = false) {
    InfoVentana v;
    v.pid = pid;
    v.titulo = titulo;
    v.visible = true;
    v.dueno = dueno;
    v.herramienta = herramienta;
    return v;
}

InfoProceso proceso(const QString& ruta, qint64 padre = 0, const QString& guion = {}, qint64 usuario = -1) {
    InfoProceso p;
    p.ruta = ruta;
    p.padre = padre;
    p.guion = guion;
    p.usuario = usuario;
    return p;
}

}  // namespace

class PruebaRestricciones : public QObject {
    Q_OBJECT

private slots:
    void restriccionesBasicas();
    void bloqueo_data();
    void bloqueo();
    void bloqueoSinPartesDelShell();
    void falloEnElRegistroLiberaLaEntrada();
    void desbloqueo_data();
    void desbloqueo();
    void cerrarVentanasAbiertas_data();
    void cerrarVentanasAbiertas();
    void cerrarVentanasExplorer();
    void procesosDeLaSesion();
    void procesosInicialesTrasReiniciar();
    void listaBlanca();
    void listaBlancaSinBloqueoExes();
    void listaBlancaSoloEnSesion();
    void listaBlancaConSuReloj();
    void tituloVentanaActiva();
    void nombres_data();
    void nombres();
};

void PruebaRestricciones::restriccionesBasicas() {
    MundoRestricciones m;
    m.r.RestriccionesBasicas(m.espera);
    const QString t = u"Ejecutando restricciones básicas [%1]"_s;
    QCOMPARE(m.espera.textos, QStringList({t.arg(u"BloquearEntrada"_s), t.arg(u"SimularSalvapantallas"_s),
                                           t.arg(u"AdminTareas"_s), t.arg(u"Refrescando registro"_s),
                                           t.arg(u"DesactivarTeclas"_s), t.arg(u"OcultarTaskBarYDesktop"_s)}));
    QCOMPARE(m.carpeta.lineasDiario(), lineas({u"entrada|bloquear|1", u"pantalla|salvapantallas|0",
                                               u"entrada|teclas-sistema|0", u"ventanas|barra-escritorio|0"}));
}

void PruebaRestricciones::bloqueo_data() {
    QTest::addColumn<int>("perfil");  // 0 none, 1 the recommended one, 2 everything
    QTest::addColumn<QStringList>("detalles");
    QTest::addColumn<QStringList>("ocultas");
    const QStringList siempre{u" TrayNotifyIcons"_s, u" Clock"_s};
    QTest::newRow("nada marcado, ninguna unidad") << 0 << siempre << QStringList();
    const QStringList todas =
        lineas({u"ventanas|mostrar-parte|iconos-notificacion|0", u"ventanas|mostrar-parte|hora|0",
                u"ventanas|mostrar-parte|inicio-rapido|0", u"ventanas|mostrar-parte|boton-inicio|0"});
    const QStringList detalles =
        siempre + QStringList{u" TrayNotifyIcons"_s, u" Clock"_s, u" QuickLaunch"_s, u" StartButton"_s};
    QTest::newRow("perfil recomendado, todas las unidades") << 1 << detalles << todas;
    QTest::newRow("todo marcado") << 2 << detalles << todas;
}

void PruebaRestricciones::bloqueo() {
    QFETCH(int, perfil);
    QFETCH(QStringList, detalles);
    QFETCH(QStringList, ocultas);
    MundoRestricciones m;
    if (perfil == 1)
        m.restriccion.AsignarPorDefecto(false);
    if (perfil == 2)
        m.restriccion.AsignarTodas(true);
    QCOMPARE(m.restriccion.MascaraUnidades() == 0, perfil == 0);
    QList<bool> entrada;
    m.r.alCambiarEntrada = [&entrada](bool b) { entrada << b; };
    DatosBloqueo datos;
    datos.mascaraUnidades = m.restriccion.MascaraUnidades();
    m.r.BloquearEquipo(m.espera, m.restriccion, m.aplicaciones, datos);

    QCOMPARE(m.espera.textos, textosBloqueo(detalles, m.restriccion.UnidadesOcultas()));
    const QStringList esperado =
        lineas({u"entrada|bloquear|1", kInhibir, u"ventanas|refrescar-parte|iconos-escritorio",
                u"ventanas|habilitar-parte|iconos-notificacion|0", u"ventanas|habilitar-parte|hora|0"}) +
        ocultas + lineas({u"ventanas|barra-escritorio|0", u"entrada|bloquear|0"});
    QCOMPARE(m.carpeta.lineasDiario(), esperado);
    QCOMPARE(entrada, QList<bool>({true, false}));
    QVERIFY(m.r.Ejecutables().Bloqueado());
    QVERIFY(!m.r.Ejecutables().Vigilando());  // no session yet
}

void PruebaRestricciones::bloqueoSinPartesDelShell() {
    MundoRestricciones m;
    m.ventanas().quitarParte(ParteShell::Reloj);
    m.ventanas().quitarParte(ParteShell::InicioRapido);
    m.restriccion.AsignarTodas(true);
    m.r.BloquearEquipo(m.espera, m.restriccion, m.aplicaciones, {});
    // The steps keep their texts; the parts the desktop lacks are passed over.
    QCOMPARE(m.espera.textos, textosBloqueo({u" TrayNotifyIcons"_s, u" Clock"_s, u" TrayNotifyIcons"_s, u" Clock"_s,
                                             u" QuickLaunch"_s, u" StartButton"_s}));
    QCOMPARE(m.carpeta.lineasDiario(),
             lineas({u"entrada|bloquear|1", kInhibir, u"ventanas|refrescar-parte|iconos-escritorio",
                     u"ventanas|habilitar-parte|iconos-notificacion|0", u"ventanas|mostrar-parte|iconos-notificacion|0",
                     u"ventanas|mostrar-parte|boton-inicio|0", u"ventanas|barra-escritorio|0", u"entrada|bloquear|0"}));
}

void PruebaRestricciones::falloEnElRegistroLiberaLaEntrada() {
    MundoRestricciones m;
    m.restriccion.AsignarTodas(true);
    EsperaQueFalla espera(kB.arg(u"Bloqueando el registro"_s));
    QList<bool> entrada;
    m.r.alCambiarEntrada = [&entrada](bool b) { entrada << b; };
    QVERIFY_THROWS_EXCEPTION(EError, m.r.BloquearEquipo(espera, m.restriccion, m.aplicaciones, {}));
    QCOMPARE(espera.textos.last(), kB.arg(u"Bloqueando el registro"_s));
    QCOMPARE(m.carpeta.lineasDiario(), lineas({u"entrada|bloquear|1", u"entrada|bloquear|0"}));
    QCOMPARE(entrada, QList<bool>({true, false}));
    QVERIFY(!m.r.Ejecutables().Bloqueado());  // step 8 never ran
}

void PruebaRestricciones::desbloqueo_data() {
    QTest::addColumn<TAccionSalir>("accion");
    QTest::addColumn<bool>("refresca");
    QTest::newRow("asNinguna") << TAccionSalir::asNinguna << false;
    QTest::newRow("asDesbloquear") << TAccionSalir::asDesbloquear << true;
    QTest::newRow("asCerrarSesion") << TAccionSalir::asCerrarSesion << false;
    QTest::newRow("asReiniciar") << TAccionSalir::asReiniciar << false;
    QTest::newRow("asApagar") << TAccionSalir::asApagar << false;
}

void PruebaRestricciones::desbloqueo() {
    QFETCH(TAccionSalir, accion);
    QFETCH(bool, refresca);
    MundoRestricciones m;
    m.r.BloquearEjecutables(18);
    m.r.DesbloquearEquipo(m.espera, {u"/srv/Juegos"_s}, accion, u"/srv/Descargas"_s, 0);

    QStringList textos{kC.arg(u"Desocultando unidades de disco"_s)};
    if (refresca)
        textos << kC.arg(u"Refrescando unidades de disco"_s);
    textos << kC.arg(u"Desbloqueando ficheros"_s) << kC.arg(u"Desbloqueando registro"_s)
           << kC.arg(u"Desbloqueando ejecutables"_s);
    if (refresca)
        textos << kC.arg(u"Actualizando el escritorio"_s);
    textos << kC.arg(u"Desbloqueando las ventanas"_s) << kC.arg(u"Mostrando la barra de tareas"_s)
           << kC.arg(u"Desbloqueando la entrada"_s) << kC.arg(u"Desbloqueando las teclas"_s);
    if (refresca)
        textos << kC.arg(u"Actualizando registro"_s);
    QCOMPARE(m.espera.textos, textos);

    QStringList diario = refresca ? lineas({u"ventanas|refrescar-parte|iconos-escritorio"}) : QStringList();
    diario << lineas({u"ventanas|mostrar-parte|area-notificacion|1", u"ventanas|habilitar-parte|area-notificacion|1",
                      u"ventanas|refrescar-parte|area-notificacion", u"ventanas|mostrar-parte|iconos-notificacion|1",
                      u"ventanas|habilitar-parte|iconos-notificacion|1",
                      u"ventanas|refrescar-parte|iconos-notificacion", u"ventanas|mostrar-parte|hora|1",
                      u"ventanas|habilitar-parte|hora|1", u"ventanas|refrescar-parte|hora",
                      u"ventanas|mostrar-parte|inicio-rapido|1", u"ventanas|mostrar-parte|boton-inicio|1",
                      u"ventanas|barra-escritorio|1", u"entrada|bloquear|0", u"entrada|teclas-sistema|1"});
    QCOMPARE(m.carpeta.lineasDiario(), diario);
    QVERIFY(!m.r.Ejecutables().Bloqueado());
}

// The desktop of every row: the client's own second copy, a text editor
// with two windows and a second process, the file manager, a screen saver,
// a dialog of the panel, another user's terminal, a tool window and a
// window owned by another. Only the editor's processes end and only the
// file manager's, the panel's and the other user's windows are closed.
void PruebaRestricciones::cerrarVentanasAbiertas_data() {
    QTest::addColumn<bool>("cerrarExes");
    QTest::newRow("CerrarExes") << true;
    QTest::newRow("sin CerrarExes") << false;
}

void PruebaRestricciones::cerrarVentanasAbiertas() {
    QFETCH(bool, cerrarExes);
    MundoRestricciones m;
    ProcesosSimulados& p = m.procesos();
    VentanasSimuladas& v = m.ventanas();
    const qint64 copia = p.anadir(m.base.GetRutaPrograma());
    const qint64 editor = p.anadir(u"/usr/bin/gedit"_s);
    const qint64 editor2 = p.anadir(u"/usr/bin/gedit"_s);
    const qint64 archivos = p.anadir(u"/usr/bin/nautilus"_s);
    const qint64 salvapantallas = p.anadir(u"/usr/lib/salvapantallas/Burbujas.SCR"_s);
    const qint64 panel = p.anadir(u"/usr/bin/xfce4-panel"_s);
    const qint64 ajeno = p.anadir(proceso(u"/usr/bin/xterm"_s, 0, {}, p.usuarioPropio() + 1));
    const qint64 reproductor = p.anadir(u"/usr/bin/vlc"_s);
    v.anadir(ventana(copia, u"Quelvo Cyber"_s));
    v.anadir(ventana(editor, u"Sin título"_s));
    v.anadir(ventana(editor, u"Otro documento"_s));
    const IdVentana carpeta = v.anadir(ventana(archivos, u"Descargas"_s));
    v.anadir(ventana(salvapantallas, u"Burbujas"_s));
    const IdVentana preferencias = v.anadir(ventana(panel, u"Panel"_s));
    const IdVentana terminal = v.anadir(ventana(ajeno, u"root@pc"_s));
    const IdVentana vlc = v.anadir(ventana(reproductor, u"VLC"_s));
    v.anadir(ventana(reproductor, u"Controles"_s, 0, true));
    v.anadir(ventana(reproductor, u"Preferencias"_s, vlc));
    v.anadir(ventana(0, u"Sin proceso"_s));

    m.r.CerrarVentanasAbiertas(cerrarExes);
    if (!cerrarExes) {
        QCOMPARE(m.carpeta.lineasDiario(), QStringList());
        return;
    }
    const QString c = u"ventanas\tcerrar\t"_s;
    const QString t = u"procesos\tterminar\t"_s;
    QCOMPARE(m.carpeta.lineasDiario(), QStringList({t + QString::number(editor), t + QString::number(editor2),
                                                    c + QString::number(carpeta), c + QString::number(preferencias),
                                                    c + QString::number(terminal), t + QString::number(reproductor)}));
    // The second window of the editor found no process and was passed over.
    QCOMPARE(p.listar().size(), 5);
}

void PruebaRestricciones::cerrarVentanasExplorer() {
    MundoRestricciones m;
    const qint64 archivos = m.procesos().anadir(u"/usr/bin/Thunar"_s);
    const qint64 editor = m.procesos().anadir(u"/usr/bin/gedit"_s);
    const IdVentana carpeta = m.ventanas().anadir(ventana(archivos, u"Descargas"_s));
    m.ventanas().anadir(ventana(editor, u"Sin título"_s));
    m.r.CerrarVentanasExplorer(false);
    QCOMPARE(m.carpeta.lineasDiario(), QStringList());
    m.r.CerrarVentanasExplorer(true);
    QCOMPARE(m.carpeta.lineasDiario(), QStringList({u"ventanas\tcerrar\t"_s + QString::number(carpeta)}));
}

// Two sessions of one program run. What runs before the first session
// stays unless it is an allowed application (the file manager aside, whose
// entry is never ended by the catalogue's step); what a customer starts
// ends, a second copy of a program that ran at the first session aside.
void PruebaRestricciones::procesosDeLaSesion() {
    MundoRestricciones m;
    ProcesosSimulados& p = m.procesos();
    m.anadirAplicacion(u"/usr/bin/firefox-esr"_s);
    m.anadirAplicacion(u"/usr/bin/NAUTILUS"_s);
    const QString bin = UnirRuta(m.base.CarpetaPrograma(), u"Bin"_s);

    const qint64 navegadorAntes = p.anadir(u"/usr/bin/firefox-esr"_s);
    const qint64 editorAntes = p.anadir(u"/usr/bin/gedit"_s);
    const qint64 escritorio = p.anadir(u"/usr/bin/nautilus"_s);
    const qint64 ajenoAntes = p.anadir(proceso(u"/usr/sbin/cupsd"_s, 0, {}, p.usuarioPropio() + 1));
    m.r.BloquearEjecutables(18);
    m.r.GuardarProcesosIniciales();
    QCOMPARE(m.r.CerrarExes().ProcesosIniciales(),
             QSet<QString>({u"FIREFOX-ESR"_s, u"GEDIT"_s, u"NAUTILUS"_s}));  // another user's names do not count

    const qint64 editor = p.anadir(u"/usr/bin/gedit"_s);
    const qint64 navegador = p.anadir(u"/usr/bin/firefox-esr"_s);
    const qint64 popup = p.anadir(UnirRuta(bin, u"dozazazezu"_s));
    const qint64 explorador = p.anadir(UnirRuta(bin, u"qvexplorador"_s));
    const qint64 descarga = p.anadir(u"/home/cafe/Descargas/juego"_s);
    const qint64 carpeta = p.anadir(u"/usr/bin/nautilus"_s);
    const qint64 daemon = p.anadir(u"/usr/libexec/gvfsd-trash"_s);
    const qint64 ajeno = p.anadir(proceso(u"/usr/bin/xterm"_s, 0, {}, p.usuarioPropio() + 1));
    m.r.CerrarProcesosSesion();
    QCOMPARE(terminados(m), QList<qint64>({navegadorAntes, navegador, popup, explorador, descarga}));
    for (qint64 vivo : {editorAntes, escritorio, ajenoAntes, editor, carpeta, daemon, ajeno})
        QVERIFY(p.info(vivo));
    QVERIFY(!m.r.Ejecutables().Vigilando());

    // The second session's start records nothing new: a program started
    // between the sessions still ends at the end of the second.
    const qint64 reproductor = p.anadir(u"/usr/bin/vlc"_s);
    m.r.GuardarProcesosIniciales();
    QVERIFY(!m.r.CerrarExes().ProcesosIniciales().contains(u"VLC"_s));
    m.r.CerrarProcesosSesion();
    QCOMPARE(terminados(m).mid(5), QList<qint64>({reproductor}));
}

// A client started again in the middle of the session takes the set its
// first start recorded, not what the customer runs by then; the next login
// session records its own.
void PruebaRestricciones::procesosInicialesTrasReiniciar() {
    MundoRestricciones m;
    ProcesosSimulados& p = m.procesos();
    p.anadir(u"/usr/bin/nautilus"_s);
    // A tray applet in python is its script, not the interpreter that would admit every script.
    InfoProceso applet;
    applet.nombre = u"python3"_s;
    applet.ruta = u"/usr/bin/python3"_s;
    applet.guion = u"/usr/share/bandeja/applet.py"_s;
    applet.usuario = p.usuarioPropio();
    p.anadir(applet);
    m.r.GuardarProcesosIniciales();
    QCOMPARE(m.r.CerrarExes().ProcesosIniciales(), QSet<QString>({u"NAUTILUS"_s, u"PYTHON3"_s}));
    const QStringList rutas{u"/usr/bin/nautilus"_s, u"/usr/share/bandeja/applet.py"_s};
    QCOMPARE(m.r.CerrarExes().RutasIniciales(), rutas);
    QVERIFY(QFile::exists(m.r.CerrarExes().ArchivoProcesosIniciales()));

    // The customer's terminal runs as the client is started again.
    p.anadir(u"/usr/bin/xterm"_s);
    TRestriccionCerrarExes reiniciado(m.base, nullptr, &m.ini);
    // Before any session of its own it already knows them (for the guardian's rules).
    QCOMPARE(reiniciado.RutasIniciales(), rutas);
    reiniciado.GuardarProcesosIniciales();
    QCOMPARE(reiniciado.ProcesosIniciales(), QSet<QString>({u"NAUTILUS"_s, u"PYTHON3"_s}));
    QCOMPARE(reiniciado.RutasIniciales(), rutas);

    // Another login session (another display here) is recorded afresh.
    const QByteArray pantalla = qgetenv("DISPLAY");
    qputenv("DISPLAY", pantalla + ".otra");
    TRestriccionCerrarExes otraSesion(m.base, nullptr, &m.ini);
    otraSesion.GuardarProcesosIniciales();
    qputenv("DISPLAY", pantalla);
    QCOMPARE(otraSesion.ProcesosIniciales(), QSet<QString>({u"NAUTILUS"_s, u"PYTHON3"_s, u"XTERM"_s}));
}

// During a session the whitelist ends what may not run at its second look,
// and names it in the error log.
void PruebaRestricciones::listaBlanca() {
    MundoRestricciones m;
    const QString log = m.carpeta.archivo(u"errores.log"_s);
    fijarArchivoErrores(log);
    ProcesosSimulados& p = m.procesos();
    m.anadirAplicacion(u"/usr/bin/firefox-esr"_s, 3);
    m.anadirAplicacion(u"/usr/games/matanza"_s, 18);
    // Not shown in the menus, yet allowed to run at its age: a program that
    // another one starts, kept out of the list.
    m.anadirAplicacion(u"/usr/bin/oculto"_s, 3, false);
    m.anadirAplicacion(u"/usr/games/oculto-adultos"_s, 18, false);
    m.anadirAplicacion(u"/opt/oficina/program/soffice"_s, 3);
    const QString bin = UnirRuta(m.base.CarpetaPrograma(), u"Bin"_s);
    const qint64 editorAntes = p.anadir(u"/usr/bin/gedit"_s);
    m.r.BloquearEjecutables(12);
    m.r.GuardarProcesosIniciales();
    QVERIFY(m.r.Ejecutables().Vigilando());

    const qint64 navegador = p.anadir(u"/usr/bin/firefox-esr"_s);
    const qint64 ayudante = p.anadir(proceso(u"/usr/lib/firefox-esr/crashreporter"_s, navegador));
    const qint64 nieto = p.anadir(proceso(u"/usr/bin/pulseaudio-helper"_s, ayudante));
    const qint64 abridor = p.anadir(proceso(u"/usr/bin/dash"_s, navegador, u"/usr/bin/xdg-open"_s));
    const qint64 abierto = p.anadir(proceso(u"/usr/bin/vlc"_s, abridor));
    const qint64 guion = p.anadir(proceso(u"/usr/bin/dash"_s, 0, u"/opt/oficina/program/soffice"_s));
    const qint64 oficina = p.anadir(proceso(u"/opt/oficina/program/soffice.bin"_s, guion));
    const qint64 adultos = p.anadir(u"/usr/games/matanza"_s);
    const qint64 oculto = p.anadir(u"/usr/bin/oculto"_s);
    const qint64 ocultoAdultos = p.anadir(u"/usr/games/oculto-adultos"_s);
    const qint64 popup = p.anadir(UnirRuta(bin, u"dozazazezu"_s));
    const qint64 explorador = p.anadir(UnirRuta(bin, u"qvexplorador"_s));
    const qint64 desdeExplorador = p.anadir(proceso(u"/usr/bin/mpv"_s, explorador));
    const qint64 editor = p.anadir(u"/usr/bin/gedit"_s);
    const qint64 daemon = p.anadir(u"/usr/libexec/at-spi-bus-launcher"_s);
    const qint64 ajeno = p.anadir(proceso(u"/usr/bin/xterm"_s, 0, {}, p.usuarioPropio() + 1));
    const qint64 breve = p.anadir(u"/usr/bin/grep"_s);

    m.r.Ejecutables().Revisar();
    QCOMPARE(terminados(m), QList<qint64>());  // first sight: nothing yet
    p.terminar(breve);                         // a helper that ended on its own
    m.r.Ejecutables().Revisar();
    QCOMPARE(terminados(m), QList<qint64>({breve, abierto, adultos, ocultoAdultos, desdeExplorador}));
    for (qint64 vivo : {editorAntes, navegador, ayudante, nieto, abridor, guion, oficina, oculto, popup, explorador,
                        editor, daemon, ajeno})
        QVERIFY(p.info(vivo));
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    for (const char16_t* nombre :
         {u"/usr/bin/vlc", u"/usr/games/matanza", u"/usr/games/oculto-adultos", u"/usr/bin/mpv"})
        QVERIFY2(texto.contains(QString::fromUtf16(nombre)), qPrintable(texto));
    QVERIFY(!texto.contains(u"grep"_s));
    QVERIFY(!texto.contains(u"/usr/bin/oculto"_s));
    fijarArchivoErrores(QString());
}

// BloqueoExes does not switch the whitelist: the lock and the session's
// start build it all the same.
void PruebaRestricciones::listaBlancaSinBloqueoExes() {
    MundoRestricciones m;
    m.configuracion.SetBloqueoExes(false);
    m.r.BloquearEquipo(m.espera, m.restriccion, m.aplicaciones, {});
    QVERIFY(m.r.Ejecutables().Bloqueado());
    m.r.BloquearEjecutables(18);
    m.r.GuardarProcesosIniciales();
    const qint64 juego = m.procesos().anadir(u"/home/cafe/Descargas/juego"_s);
    m.r.Ejecutables().Revisar();
    m.r.Ejecutables().Revisar();
    QCOMPARE(terminados(m), QList<qint64>({juego}));
}

// Outside a session, or with the whitelist removed, nothing is watched;
// what ran before the watch began is never judged.
void PruebaRestricciones::listaBlancaSoloEnSesion() {
    MundoRestricciones m;
    ProcesosSimulados& p = m.procesos();
    m.r.BloquearEjecutables(18);
    const qint64 bloqueado = p.anadir(u"/usr/bin/xeyes"_s);
    m.r.Ejecutables().Revisar();
    m.r.Ejecutables().Revisar();
    QVERIFY(!m.r.Ejecutables().Vigilando());

    m.r.GuardarProcesosIniciales();
    const qint64 enSesion = p.anadir(u"/usr/bin/xclock"_s);
    // The server's remote execution: the whitelist is lifted, the program
    // starts, the whitelist comes back and lets it run.
    m.r.DesbloquearEjecutables();
    QVERIFY(!m.r.Ejecutables().Vigilando());
    const qint64 remoto = p.anadir(m.carpeta.archivo(u"Temp/actualizar"_s));
    m.r.BloquearEjecutables(18);
    m.r.Ejecutables().Revisar();
    m.r.Ejecutables().Revisar();
    QCOMPARE(terminados(m), QList<qint64>());
    QVERIFY(p.info(bloqueado) && p.info(enSesion) && p.info(remoto));

    m.r.CerrarProcesosSesion();
    QVERIFY(!m.r.Ejecutables().Vigilando());
    const QList<qint64> alFinal = terminados(m);
    const qint64 tarde = p.anadir(u"/usr/bin/xcalc"_s);
    m.r.Ejecutables().Revisar();
    m.r.Ejecutables().Revisar();
    QCOMPARE(terminados(m), alFinal);
    QVERIFY(p.info(tarde));
}

void PruebaRestricciones::listaBlancaConSuReloj() {
    MundoRestricciones m;
    m.r.BloquearEjecutables(18);
    m.r.GuardarProcesosIniciales();
    const qint64 juego = m.procesos().anadir(u"/home/cafe/Descargas/juego"_s);
    QTRY_COMPARE_WITH_TIMEOUT(terminados(m), QList<qint64>({juego}), 30000);
}

void PruebaRestricciones::tituloVentanaActiva() {
    MundoRestricciones m;
    VentanasSimuladas& v = m.ventanas();
    const IdVentana principal = v.anadir(ventana(7, u"Informe.odt - Oficina"_s));
    const IdVentana dialogo = v.anadir(ventana(7, u"Guardar como"_s, principal));
    TVentana utilidad(v);
    QCOMPARE(utilidad.TituloVentanaActiva(true), QString());
    utilidad.TraerAlFrente(dialogo);
    QCOMPARE(utilidad.TituloVentanaActiva(false), u"Guardar como"_s);
    QCOMPARE(utilidad.TituloVentanaActiva(true), u"Informe.odt - Oficina"_s);
    // Already in front: not asked again.
    utilidad.TraerAlFrente(dialogo);
    QCOMPARE(m.carpeta.lineasDiario().filter(u"frente"_s).size(), 1);
    // A chain that comes back to itself ends.
    InfoVentana a = ventana(8, u"A"_s, 0x7100001), b = ventana(8, u"B"_s, 0x7100000);
    a.id = 0x7100000;
    b.id = 0x7100001;
    v.anadir(a);
    v.anadir(b);
    utilidad.TraerAlFrente(a.id);
    QVERIFY(!utilidad.TituloVentanaActiva(true).isEmpty());
}

void PruebaRestricciones::nombres_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("coinciden");
    QTest::newRow("mayúsculas") << u"nautilus"_s << u"NAUTILUS"_s << true;
    QTest::newRow("ruta y nombre") << u"/usr/bin/Nautilus"_s << u"nautilus"_s << true;
    QTest::newRow("rutas distintas") << u"/usr/bin/vlc"_s << u"/opt/vlc/vlc"_s << true;
    QTest::newRow("barra invertida") << u"C:\\WINDOWS\\EXPLORER.EXE"_s << u"explorer.exe"_s << true;
    QTest::newRow("otro nombre") << u"/usr/bin/vlc"_s << u"/usr/bin/vlc2"_s << false;
    QTest::newRow("vacío") << QString() << QString() << false;
    QTest::newRow("carpeta") << u"/usr/bin/"_s << u"/usr/bin/"_s << false;
}

void PruebaRestricciones::nombres() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, coinciden);
    QCOMPARE(CoincideNombreExe(a, b), coinciden);
    QVERIFY(CoincidePatron({u"gvfsd*"_s, u"xdg-*portal*"_s}, u"/usr/libexec/GVFSD-fuse"_s));
    QVERIFY(CoincidePatron({u"xdg-*portal*"_s}, u"xdg-desktop-portal-gtk"_s));
    QVERIFY(!CoincidePatron({u"gvfsd*"_s}, u"mygvfsd"_s));
}

QTEST_GUILESS_MAIN(PruebaRestricciones)
#include "prueba_restricciones.moc"
