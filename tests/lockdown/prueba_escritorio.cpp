// The desktops' side of the lock on a scratch home and the simulated
// settings store: the settings the lock changes and their exact return at
// unlock and after a crash, the ini-style files kept line for line, the
// recent-file lists emptied at the end of each session, the removable-media
// flag and logind's inhibitor in the sequences' journal.
#include "MundoRestricciones.h"
#include "comun/ArchivosPrueba.h"

#include "lockdown/AjustesEscritorio.h"
#include "lockdown/CarpetasUsuario.h"
#include "lockdown/DocumentosRecientes.h"
#include "lockdown/IniEscritorio.h"
#include "lockdown/MediosExtraibles.h"
#include "lockdown/Unidades.h"
#include "platform/simulada/AjustesSimulados.h"
#include "platform/simulada/Diario.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// A key of an ini-style file, "<ninguna>" when it is not there.
QString clave(const QString& archivo, const QString& grupo, const QString& nombre) {
    // Leer returns an optional, and any empty result reads as "<ninguna>", so an absent key can be
    // compared as plain text.
    return TIniEscritorio::Leer(archivo, grupo, nombre).value_or(u"<ninguna>"_s);
}

// All five lock options are set here; tests that want fewer build their own Peticion.
TAjustesEscritorio::Peticion todo() {
    TAjustesEscritorio::Peticion p;
    p.noApagar = p.noCerrarSesion = p.noBloquearPantalla = p.sinArchivosOcultos = p.sinMediosAutomaticos = true;
    return p;
}

// This file allows logout and shows hidden files, and it carries KDE's [$e] mark on two keys, so
// the lock must rewrite values and the unlock must give back exactly these bytes.
const QByteArray kKdeglobals =
    "[General]\nColorScheme=Breeze\n\n[KDE Action Restrictions]\nlogout=true\nrun_command=false\n\n"
    "[KFileDialog Settings]\nShow hidden files[$e]=true\nRecent Files[$e]=/home/x/a.txt\n";

// A scratch home with the owner's own values: some set, most never touched.
struct Escenario {
    // The owner's state sets dconf log-out to false and thunar's hidden files to true, and marks
    // org.mate.lockdown absent; antes snapshots the store for the later equality checks.
    Escenario() : ajustes(dir.filePath(u"ajustes.sim"_s)) {
        config = dir.filePath(u"home/.config"_s);
        escribirArchivo(config + u"/kdeglobals"_s, kKdeglobals);
        ajustes.escribir({Ajuste::Almacen::Dconf, u"org.gnome.desktop.lockdown"_s, u"disable-log-out"_s,
                          u"/org/gnome/desktop/lockdown/disable-log-out"_s},
                         u"false"_s);
        ajustes.escribir({Ajuste::Almacen::Xfconf, u"thunar"_s, u"/last-show-hidden"_s, {}}, u"true"_s);
        ajustes.fijarAusente(u"org.mate.lockdown"_s);
        antes = ajustes.valores();
    }
    // Every engine built here shares the store, the config folder and previos.json, so a new
    // engine sees what an earlier one left, as after a crash.
    TAjustesEscritorio motor() { return TAjustesEscritorio(ajustes, config, dir.filePath(u"previos.json"_s)); }

    QTemporaryDir dir;
    AjustesSimulados ajustes;
    QString config;
    QMap<QString, QString> antes;
};

}  // namespace

class PruebaEscritorio : public QObject {
    Q_OBJECT

private slots:
    void bloqueoYVuelta();
    void caidaYSiguienteArranque();
    void registroIlegibleNoCambiaNada();
    void iniLineaALinea_data();
    void iniLineaALinea();
    void recientes();
    void medios_data();
    void medios();
    void secuencias();
};

void PruebaEscritorio::bloqueoYVuelta() {
    Escenario e;
    TAjustesEscritorio a = e.motor();
    QVERIFY(a.Aplicar(todo()));
    const QMap<QString, QString> v = e.ajustes.valores();
    // Store keys are read as "store schema key": dconf values go to their locked settings, and
    // xfconf thunar keys go to false.
    QCOMPARE(v.value(u"dconf org.gnome.desktop.lockdown disable-log-out"_s), u"true"_s);
    QCOMPARE(v.value(u"dconf org.cinnamon.desktop.lockdown disable-lock-screen"_s), u"true"_s);
    QCOMPARE(v.value(u"dconf org.gtk.Settings.FileChooser show-hidden"_s), u"false"_s);
    QCOMPARE(v.value(u"dconf org.gnome.desktop.media-handling autorun-never"_s), u"true"_s);
    QCOMPARE(v.value(u"xfconf thunar /last-show-hidden"_s), u"false"_s);
    QCOMPARE(v.value(u"xfconf thunar-volman /automount-drives/enabled"_s), u"false"_s);
    // A desktop that is not installed is left alone.
    QVERIFY(!v.contains(u"dconf org.mate.lockdown disable-log-out"_s));
    const QString kde = e.config + u"/kdeglobals"_s;
    QCOMPARE(clave(kde, u"KDE Action Restrictions"_s, u"logout"_s), u"false"_s);
    // lock_screen was not in kdeglobals, so the lock adds it as false.
    QCOMPARE(clave(kde, u"KDE Action Restrictions"_s, u"lock_screen"_s), u"false"_s);
    QCOMPARE(clave(kde, u"KFileDialog Settings"_s, u"Show hidden files"_s), u"false"_s);
    // The automounter file did not exist before the lock, so the unlock must remove it again.
    QVERIFY(QFile::exists(e.config + u"/kded_device_automounterrc"_s));

    // A customer shows the hidden files; the end of the session hides them again.
    e.ajustes.escribir({Ajuste::Almacen::Xfconf, u"thunar"_s, u"/last-show-hidden"_s, {}}, u"true"_s);
    // Reaplicar writes the locked values again over what the session changed, so thunar's hidden
    // files go back to false.
    QVERIFY(a.Reaplicar());
    QCOMPARE(e.ajustes.valores().value(u"xfconf thunar /last-show-hidden"_s), u"false"_s);

    QVERIFY(a.Restaurar());
    // The store equals the snapshot after Restaurar: owner values are back and keys the lock
    // created are gone.
    QCOMPARE(e.ajustes.valores(), e.antes);
    // kdeglobals returns byte for byte, [$e] marks and blank lines included.
    QCOMPARE(leerArchivo(kde), kKdeglobals);
    QVERIFY(!QFile::exists(e.config + u"/kded_device_automounterrc"_s));
    QVERIFY(!QFile::exists(e.config + u"/gtk-2.0/gtkfilechooser.ini"_s));
    // Once everything is back the record file is gone, so a later start finds nothing to restore.
    QVERIFY(!QFile::exists(a.ArchivoRegistro()));
    QVERIFY(a.Restaurar());  // twice does no harm
    QCOMPARE(e.ajustes.valores(), e.antes);
}

void PruebaEscritorio::caidaYSiguienteArranque() {
    Escenario e;
    {
        TAjustesEscritorio a = e.motor();
        // The engine goes out of scope without Restaurar, leaving the locked values and the record
        // in place.
        QVERIFY(a.Aplicar(todo()));
    }  // the client dies locked: nothing put back
    // The next start locks again, reading the locked values: the record
    // keeps the owner's, and a request that names less gives the rest back.
    TAjustesEscritorio b = e.motor();
    TAjustesEscritorio::Peticion menos;
    menos.sinArchivosOcultos = true;
    // The request names only hidden files, so the log-out lock from the first run is undone back
    // to the owner's values: false in dconf and true in kdeglobals.
    QVERIFY(b.Aplicar(menos));
    QCOMPARE(e.ajustes.valores().value(u"dconf org.gnome.desktop.lockdown disable-log-out"_s), u"false"_s);
    QCOMPARE(clave(e.config + u"/kdeglobals"_s, u"KDE Action Restrictions"_s, u"logout"_s), u"true"_s);
    QVERIFY(b.Aplicar(todo()));
    // The store does not answer at the unlock: what it holds stays recorded.
    e.ajustes.fijarFallo(true);
    QVERIFY(!b.Restaurar());
    QVERIFY(QFile::exists(b.ArchivoRegistro()));
    e.ajustes.fijarFallo(false);
    // A third engine, after the store recovers, still ends at the owner's original values through
    // the record kept since the first lock.
    TAjustesEscritorio c = e.motor();
    QVERIFY(c.Aplicar(todo()));
    QVERIFY(c.Restaurar());
    QCOMPARE(e.ajustes.valores(), e.antes);
    QCOMPARE(leerArchivo(e.config + u"/kdeglobals"_s), kKdeglobals);
}

void PruebaEscritorio::registroIlegibleNoCambiaNada() {
    Escenario e;
    TAjustesEscritorio a = e.motor();
    escribirArchivo(a.ArchivoRegistro(), "{roto");
    // A record that is not valid JSON stops both Aplicar and Restaurar before any change, and the
    // record is not overwritten.
    QVERIFY(!a.Aplicar(todo()));
    QVERIFY(!a.Restaurar());
    QCOMPARE(e.ajustes.valores(), e.antes);
    QCOMPARE(leerArchivo(e.config + u"/kdeglobals"_s), kKdeglobals);
    QCOMPARE(leerArchivo(a.ArchivoRegistro()), QByteArray("{roto"));
}

// The rows cover four cases: no file, so the group and key are created; a new group appended after
// a blank line; a key added at the end of its own group, before the next group; and a key whose
// [$e] mark is kept when its value is replaced.
void PruebaEscritorio::iniLineaALinea_data() {
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QByteArray>("escrito");
    QTest::newRow("sin archivo") << QByteArray() << u"G"_s << u"k"_s << QByteArray("[G]\nk=v\n");
    QTest::newRow("grupo nuevo") << QByteArray("# c\n[A]\nx=1\n") << u"G"_s << u"k"_s
                                 << QByteArray("# c\n[A]\nx=1\n\n[G]\nk=v\n");
    QTest::newRow("en su grupo") << QByteArray("[G]\nx=1\n\n[H]\nk=2\n") << u"G"_s << u"k"_s
                                 << QByteArray("[G]\nx=1\nk=v\n\n[H]\nk=2\n");
    QTest::newRow("con marca de KDE") << QByteArray("[G]\nk[$e]=1\ny=2\n") << u"G"_s << u"k"_s
                                      << QByteArray("[G]\nk[$e]=v\ny=2\n");
}

void PruebaEscritorio::iniLineaALinea() {
    QFETCH(QByteArray, antes);
    QFETCH(QString, grupo);
    QFETCH(QString, nombre);
    QFETCH(QByteArray, escrito);
    QTemporaryDir dir;
    // The sub folder does not exist in the "sin archivo" row, so Escribir must create the parent
    // folder as well.
    const QString f = dir.filePath(u"sub/rc"_s);
    if (!antes.isEmpty())
        escribirArchivo(f, antes);
    QVERIFY(TIniEscritorio::Escribir(f, grupo, nombre, u"v"_s));
    QCOMPARE(leerArchivo(f), escrito);
    QCOMPARE(clave(f, grupo, nombre), u"v"_s);
    // Borrar removes the same key; when Escribir created the file, removing its only key removes
    // the file.
    QVERIFY(TIniEscritorio::Borrar(f, grupo, nombre));
    // Without the key the file reads as before (a key it replaced is gone).
    if (antes.isEmpty())
        QVERIFY(!QFile::exists(f));
    else
        QCOMPARE(clave(f, grupo, nombre), u"<ninguna>"_s);
    // In the new-group row the bytes must match exactly, so the group header and blank line added
    // with the key must go with it.
    if (antes == "# c\n[A]\nx=1\n")
        QCOMPARE(leerArchivo(f), antes);
}

void PruebaEscritorio::recientes() {
    QTemporaryDir dir;
    const TCarpetasUsuario c = TCarpetasUsuario::DeHome(dir.path());
    AjustesSimulados ajustes(dir.filePath(u"ajustes.sim"_s));
    const Ajuste historia{Ajuste::Almacen::Dconf, u"org.gnome.shell"_s, u"command-history"_s,
                          u"/org/gnome/shell/command-history"_s};
    // The command history is a dconf value; after Borrar the key holds no value of its own.
    ajustes.escribir(historia, u"['gedit']"_s);
    // The first list holds recent-file lists and launcher history that must go; the second holds
    // places, bookmarks and a document that must stay.
    const QStringList borrados = {u".local/share/recently-used.xbel"_s, u".recently-used.xbel"_s,
                                  u".local/share/RecentDocuments/a.txt.desktop"_s,
                                  u".cache/xfce4/xfce4-appfinder/history"_s};
    const QStringList guardados = {u".local/share/user-places.xbel"_s, u".config/gtk-3.0/bookmarks"_s,
                                   u"Documentos/nota.txt"_s};
    for (const QString& f : borrados + guardados)
        escribirArchivo(dir.filePath(f), "x");
    // A link in the list's place goes; what it points to stays.
    QFile::remove(dir.filePath(u".recently-used.xbel"_s));
    // The list's name becomes a link to the document; isSymLink is checked because exists follows
    // the link.
    QVERIFY(QFile::link(dir.filePath(u"Documentos/nota.txt"_s), dir.filePath(u".recently-used.xbel"_s)));
    // In QtProject.conf, history and lastVisited must go while showHidden stays, as the comparison
    // after Borrar shows.
    escribirArchivo(dir.filePath(u".config/QtProject.conf"_s),
                    "[FileDialog]\nhistory=file:///tmp/x\nlastVisited=file:///tmp\nshowHidden=false\n");
    escribirArchivo(dir.filePath(u".config/kdeglobals"_s), kKdeglobals);

    QVERIFY(TDocumentosRecientes::Borrar(c, ajustes));
    for (const QString& f : borrados)
        QVERIFY2(!QFileInfo(dir.filePath(f)).exists() && !QFileInfo(dir.filePath(f)).isSymLink(), qPrintable(f));
    for (const QString& f : guardados)
        QVERIFY2(QFile::exists(dir.filePath(f)), qPrintable(f));
    // The RecentDocuments folder itself stays; only its entries go.
    QVERIFY(QDir(dir.filePath(u".local/share/RecentDocuments"_s)).exists());
    QCOMPARE(leerArchivo(dir.filePath(u".config/QtProject.conf"_s)), QByteArray("[FileDialog]\nshowHidden=false\n"));
    // In kdeglobals only Recent Files is removed from the KFileDialog group.
    QCOMPARE(clave(dir.filePath(u".config/kdeglobals"_s), u"KFileDialog Settings"_s, u"Recent Files"_s),
             u"<ninguna>"_s);
    QVERIFY(!ajustes.leer(historia).propio);
}

void PruebaEscritorio::medios_data() {
    QTest::addColumn<QString>("letras");
    QTest::addColumn<bool>("bloquear");
    QTest::newRow("ninguna") << QString() << false;
    QTest::newRow("solo discos fijos") << u"CD"_s << false;
    QTest::newRow("disquete") << u"A"_s << true;
    QTest::newRow("una letra sin disco") << u"CE"_s << true;
}

void PruebaEscritorio::medios() {
    QFETCH(QString, letras);
    QFETCH(bool, bloquear);
    // Only C and D have mounts, at / and /datos.
    const TUnidades unidades({{u'C', u"/"_s}, {u'D', u"/datos"_s}});
    quint32 mascara = 0;
    for (QChar l : letras)
        mascara |= quint32(1) << (l.unicode() - u'A' + 1);
    // Blocking is chosen when the mask names a letter with no mount, as A or E; no letter, or only
    // C and D, means no block.
    QCOMPARE(TMediosExtraibles::Bloquear(mascara, unidades), bloquear);

    QTemporaryDir dir;
    // The scratch folder stands as the package folder: Aplicar(true) writes the mark, readable by
    // others, and Aplicar(false) clears it so Bloqueados reads false.
    const TMediosExtraibles m(dir.path());
    QVERIFY(m.Aplicar(bloquear));
    QCOMPARE(m.Bloqueados(), bloquear);
    if (bloquear)
        QVERIFY(QFileInfo(dir.filePath(TMediosExtraibles::NombreMarca())).permissions().testFlag(QFileDevice::ReadOther));
    QVERIFY(m.Aplicar(false));
    QVERIFY(!m.Bloqueados());
    // Without the package's folder nothing is written, and that is no failure.
    QVERIFY(TMediosExtraibles(dir.filePath(u"falta"_s)).Aplicar(true));
    // The missing folder is not created either.
    QVERIFY(!QFile::exists(dir.filePath(u"falta"_s)));
}

void PruebaEscritorio::secuencias() {
    MundoRestricciones m;
    QDir().mkpath(m.carpeta.archivo(u"estado"_s));
    const QString home = m.carpeta.archivo(u"home"_s);
    escribirArchivo(home + u"/.local/share/recently-used.xbel"_s, "<xbel/>");
    // Hiding drive A puts its bit in the mask passed to BloquearEquipo, and removable media end up
    // blocked.
    m.restriccion.SetUnidadOculta(u'A', true);
    DatosBloqueo datos;
    datos.mascaraUnidades = m.restriccion.MascaraUnidades();
    m.r.BloquearEquipo(m.espera, m.restriccion, m.aplicaciones, datos);

    // The journal must hold one tab-separated inhibit line naming shutdown, sleep, the power,
    // suspend and hibernate keys, and idle, with the lock's reason.
    const QString inhibir = u"inhibicion\tinhibir\tshutdown:sleep:handle-power-key:handle-suspend-key:"
                            u"handle-hibernate-key:idle\tEl terminal está bloqueado"_s;
    QCOMPARE(m.carpeta.lineasDiario().filter(u"inhibicion"_s), QStringList({inhibir}));
    QVERIFY(m.r.Medios().Bloqueados());
    // The recent list written before the lock is gone after it.
    QVERIFY(!QFile::exists(home + u"/.local/share/recently-used.xbel"_s));
    AjustesSimulados& ajustes = m.simulada->ajustesSimulados();
    QCOMPARE(ajustes.valores().value(u"dconf org.gnome.desktop.lockdown disable-log-out"_s), u"true"_s);

    // A session leaves its recent files; its end takes them away.
    escribirArchivo(home + u"/.local/share/recently-used.xbel"_s, "<xbel/>");
    // The session's start is recorded before its end is run; ending the session removes the list
    // written during it.
    m.r.GuardarProcesosIniciales();
    m.r.CerrarProcesosSesion();
    QVERIFY(!QFile::exists(home + u"/.local/share/recently-used.xbel"_s));

    // Unlocking with asApagar unblocks media, empties the store (it held only keys the lock wrote)
    // and removes the settings record.
    m.r.DesbloquearEquipo(m.espera, {}, TAccionSalir::asApagar, {}, datos.mascaraUnidades);
    QVERIFY(!m.r.Medios().Bloqueados());
    QVERIFY(ajustes.valores().isEmpty());
    QVERIFY(!QFile::exists(TRestricciones::ArchivoAjustes(m.base)));
    // The owner's own value, a lock, and a client that dies: the next one
    // (here a start that fails and unlocks) gives the owner's value back.
    const Ajuste salir{Ajuste::Almacen::Dconf, u"org.gnome.desktop.lockdown"_s, u"disable-log-out"_s,
                       u"/org/gnome/desktop/lockdown/disable-log-out"_s};
    ajustes.escribir(salir, u"false"_s);
    {
        // primera locks and is destroyed without unlocking, as a client that dies.
        TRestricciones primera(m.restriccion, m.base, m.aplicaciones, m.ini, m.configuracion);
        primera.BloquearEquipo(m.espera, m.restriccion, m.aplicaciones, datos);
        QCOMPARE(ajustes.leer(salir).valor, u"true"_s);
    }
    TRestricciones siguiente(m.restriccion, m.base, m.aplicaciones, m.ini, m.configuracion);
    // siguiente never locked, yet its unlock reads the kept record and puts the owner's false
    // back, leaving that single key in the store.
    siguiente.DesbloquearEquipo(m.espera, {}, TAccionSalir::asDesbloquear, {}, datos.mascaraUnidades);
    QCOMPARE(ajustes.valores(), (QMap<QString, QString>{{AjustesSimulados::Nombre(salir), u"false"_s}}));
    QVERIFY(!siguiente.Medios().Bloqueados());

    // Locked again and powered off by the client: the inhibitor goes first.
    m.r.BloquearEquipo(m.espera, m.restriccion, m.aplicaciones, datos);
    m.r.ApagarWindows();
    const QStringList d = m.carpeta.lineasDiario();
    // There are six inhibitor lines in all: take and release at the first lock and unlock, take by
    // primera, release by siguiente, and take and release around the power-off.
    QCOMPARE(d.filter(u"inhibicion"_s).size(), 6);
    QCOMPARE(d.filter(u"inhibicion"_s).at(1), u"inhibicion\tliberar"_s);
    // The journal ends with the release followed by the power-off request, so the inhibitor is
    // gone before power-off.
    QCOMPARE(d.mid(d.size() - 2), QStringList({u"inhibicion\tliberar"_s, u"energia\tapagar"_s}));
}

QTEST_GUILESS_MAIN(PruebaEscritorio)
#include "prueba_escritorio.moc"
