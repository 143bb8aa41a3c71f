// The first-run wizard: its navigation, a new terminal's checks, an import
// of an older installation, "Avanzado ...", and the start-up that goes on
// only when the wizard is finished.
#include "admin/UfrmWizardImportar.h"
#include "aplicacion/UAplicacion.h"
#include "comun/AvisoModal.h"
#include "comun/BDAnteriorPrueba.h"
#include "comun/RespuestaModal.h"
#include "comun/TerminalPrueba.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "entorno/UAplicacionBase.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmMensaje.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// Builds options for a terminal that has no configuration yet. arrancar and soloAplicacion are
// always set opposite to each other, and the factory is used only when one is given.
OpcionesTerminal sinConfigurar(bool arrancar = false, FabricaPantallas* fabrica = nullptr) {
    OpcionesTerminal o;
    o.password.clear();  // the installer leaves the terminal to the wizard
    o.arrancar = arrancar;
    o.soloAplicacion = !arrancar;
    o.fabricaPropia = fabrica;
    return o;
}

// The older installation in "viejo": one program that exists, one that does
// not; the terminal row with the given password.
QString crearInstalacionAnterior(const CarpetaPrueba& carpeta, const QString& clave) {
    const QString viejo = carpeta.archivo(u"viejo"_s);
    QDir().mkpath(viejo + u"/Descargas"_s);
    QDir().mkpath(carpeta.archivo(u"juegos"_s));
    // Opening for writing creates the empty file that the Tux entry points at; the temporary QFile
    // closes it.
    QFile(carpeta.archivo(u"juegos/tux"_s)).open(QIODevice::WriteOnly);
    // Tux's command line is a real path followed by --full, so the import must split the path from
    // the parameters. The Terminal row gives code 9, which importacionConConfiguracionManual
    // checks later.
    CrearBDAnterior(viejo, {kCrearJuegos, kCrearTerminal,
                            u"insert into Juegos values (1, 'Tux', '', '', '%1 --full', 0, '', -1)"_s.arg(
                                carpeta.archivo(u"juegos/tux"_s)),
                            u"insert into Juegos values (2, 'Doom', '', '', 'D:\\Juegos\\doom.exe', 0, '', -1)"_s,
                            u"insert into Terminal values (9, '%1', -1, 0, '', -1, -1, 130, -1, 1, 5, '', '', "
                            "'C:\\Zovarovezi\\Descargas', -1, -1, 0, 1, 1, 0)"_s.arg(clave)});
    return viejo;
}

// The fixture holds a terminal without configuration and a wizard built on it. The wizard's
// configuration callback counts its calls, runs the optional hook and returns aceptarConfiguracion
// as the dialog's outcome.
struct Asistente {
    TerminalPrueba t{sinConfigurar()};
    int configuraciones = 0;
    bool aceptarConfiguracion = false;
    std::function<void()> alConfigurar;
    std::unique_ptr<TfrmWizardImportar> w;

    Asistente() {
        // The lambda captures this, so the fixture must outlive the wizard. w is declared last and
        // is therefore destroyed first.
        w.reset(TfrmBase::Crear<TfrmWizardImportar>(EntornoVentanas{}, t.app(), &t.mensajes, [this] {
            ++configuraciones;
            if (alConfigurar)
                alConfigurar();
            return aceptarConfiguracion;
        }));
        w->SetLiberarAlCerrar(false);
        w->show();
    }
    // S "&Siguiente >", A "< &Anterior", U "Actualización de una versión anterior".
    void pulsar(const QString& acciones) {
        // Characters other than S, A and U are ignored. U only checks the radio button, so it must
        // come before the S that leaves panel 2.
        for (QChar a : acciones) {
            if (a == u'S')
                QTest::mouseClick(w->btnSiguiente, Qt::LeftButton);
            else if (a == u'A')
                QTest::mouseClick(w->btnAnterior, Qt::LeftButton);
            else if (a == u'U')
                w->rbActualizar->setChecked(true);
        }
    }
    void panelNuevo(const QString& password, const QString& confirmar, const QString& carpeta) {
        // Two clicks from panel 1 reach panel 5, the new-terminal panel, as the navigation rows
        // show.
        pulsar(u"SS"_s);
        w->edtPassword->setText(password);
        w->edtPassword2->setText(confirmar);
        w->edtIERutaDescargas->setText(carpeta);
    }
    // Reads a fresh copy of the configuration from the database instead of the application's live
    // object.
    TBDConfiguracion guardada() {
        TBDConfiguracion c(t.app().BaseDatos(), *t.base);
        c.Cargar();
        return c;
    }
};

// Screenshots go to an artefactos folder next to the folder named by QV_BIN_DIR, or under the
// current directory when that variable is unset.
QString carpetaArtefactos() {
    const QString bin = qEnvironmentVariable("QV_BIN_DIR");
    QDir d(bin.isEmpty() ? QDir::currentPath() : bin + u"/.."_s);
    d.mkpath(u"artefactos"_s);
    return d.filePath(u"artefactos"_s);
}

}  // namespace

class PruebaAsistente : public QObject {
    Q_OBJECT

private slots:
    void navegacion_data() {
        QTest::addColumn<QString>("acciones");
        QTest::addColumn<QString>("anterior");  // "", "linux" or "jet" (a Jet file without the older tables)
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("siguiente");
        QTest::addColumn<bool>("anteriorActivo");
        // Each row holds the click sequence and the older installation to place at the path. It
        // then gives the expected panel, the caption of the next button and whether the back
        // button is enabled.
        QTest::newRow("start") << QString() << QString() << 1 << u"&Siguiente >"_s << false;
        QTest::newRow("1 to 2") << u"S"_s << QString() << 2 << u"&Siguiente >"_s << true;
        QTest::newRow("2 back to 1") << u"SA"_s << QString() << 1 << u"&Siguiente >"_s << false;
        // A new terminal skips panels 3 and 4 and lands on 5.
        QTest::newRow("new terminal: 2 to 5") << u"SS"_s << QString() << 5 << u"&Finalizar"_s << true;
        QTest::newRow("5 back to 2") << u"SSA"_s << QString() << 2 << u"&Siguiente >"_s << true;
        QTest::newRow("upgrade: 2 to 3") << u"SUS"_s << QString() << 3 << u"&Siguiente >"_s << true;
        QTest::newRow("3 back to 2") << u"SUSA"_s << QString() << 2 << u"&Siguiente >"_s << true;
        // With no older database at the path, the wizard refuses to leave panel 3.
        QTest::newRow("no older database: stays on 3") << u"SUSS"_s << QString() << 3 << u"&Siguiente >"_s << true;
        QTest::newRow("unreadable older database: stays on 3")
            << u"SUSS"_s << u"jet"_s << 3 << u"&Siguiente >"_s << true;
        QTest::newRow("older database: 3 to 4") << u"SUSS"_s << u"linux"_s << 4 << u"&Finalizar"_s << true;
        QTest::newRow("4 back to 3") << u"SUSSA"_s << u"linux"_s << 3 << u"&Siguiente >"_s << true;
        // Panel 6 ends the import: next and back are disabled, cancel reads &Aceptar, and the
        // Windows-path program is reported as hidden.
        QTest::newRow("import: 4 to 6") << u"SUSSS"_s << u"linux"_s << 6 << u"&Finalizar"_s << false;
    }
    void navegacion() {
        QFETCH(QString, acciones);
        QFETCH(QString, anterior);
        QFETCH(int, panel);
        QFETCH(QString, siguiente);
        QFETCH(bool, anteriorActivo);
        Asistente a;
        // The default path names a folder that is never created, for the rows with no older
        // installation.
        QString ruta = a.t.carpeta.archivo(u"nada"_s);
        if (anterior == u"linux"_s) {
            ruta = crearInstalacionAnterior(a.t.carpeta, u"vieja1"_s);
        } else if (anterior == u"jet"_s) {
            // The Jet file is copied under the file name the import looks for, but it lacks the
            // older tables, so reading it fails.
            QDir().mkpath(ruta);
            QVERIFY(QFile::copy(qEnvironmentVariable("QV_FUENTES") + u"/tests/db/datos/node-adodb.mdb"_s,
                                UnirRuta(ruta, BDAnterior::nombreArchivo())));
        }
        a.w->edtRuta->setText(ruta);
        a.pulsar(acciones);
        QCOMPARE(a.w->panel(), panel);
        QCOMPARE(a.w->btnSiguiente->text(), siguiente);
        QCOMPARE(a.w->btnAnterior->isEnabled(), anteriorActivo);
        // The next button is enabled on every panel except 6.
        QCOMPARE(a.w->btnSiguiente->isEnabled(), panel != 6);
        QCOMPARE(a.w->btnCancelar->text(), panel == 6 ? u"&Aceptar"_s : u"&Cancelar"_s);
        QCOMPARE(a.t.mensajes.avisos, panel == 6 ? QStringList{u"Estos programas no existen en este equipo y se "
                                                               "han importado ocultos:\nDoom"_s}
                                                 : QStringList());
        // Moving between panels alone never opens the configuration dialog.
        QCOMPARE(a.configuraciones, 0);
    }

    // An older terminal row that cannot be read stops the import before the
    // programs are written: catalogue and configuration stay as they were.
    void importacionRotaNoCambiaNada() {
        Asistente a;
        const QString viejo = a.t.carpeta.archivo(u"viejo"_s);
        QDir().mkpath(viejo);
        // The Terminal table here has only a Codigo column, so reading the terminal row fails
        // after the programs table was readable.
        CrearBDAnterior(viejo, {kCrearJuegos, u"create table Terminal (Codigo integer)"_s,
                                u"insert into Juegos values (1, 'Tux', '', '', '/usr/games/tux', 0, '', -1)"_s,
                                u"insert into Terminal values (5)"_s});
        // Lists the catalogue names for base 1, so the catalogue can be compared before and after
        // the failed import.
        auto nombres = [&a] {
            TAppPermitidaList lista(a.t.app().BaseDatos());
            lista.Cargar(*a.t.base, 1);
            QStringList r;
            for (int i = 0; i < lista.Count(); ++i)
                r << lista.Item(i).Nombre;
            return r;
        };
        const QStringList antes = nombres();
        const qint32 codigo = a.t.app().Configuracion().Codigo();
        a.w->edtRuta->setText(viejo);
        a.pulsar(u"SUSSS"_s);
        // The failed import leaves the wizard on panel 4, with no notice shown.
        QCOMPARE(a.w->panel(), 4);
        QCOMPARE(nombres(), antes);
        QCOMPARE(a.t.app().Configuracion().Codigo(), codigo);
        QCOMPARE(a.t.mensajes.avisos, QStringList());
    }

    void comprobacionesNuevo_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmar");
        QTest::addColumn<QString>("carpeta");  // under the test folder; "" for none
        QTest::addColumn<int>("respuesta");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("mensaje");
        // existe is the folder name the test function creates before each row.
        const QString existe = u"descargas"_s;
        QTest::newRow("no password") << QString() << QString() << existe << int(mrNo) << 5
                                     << u"El equipo necesita una contraseña para su correcto funcionamiento."_s;
        QTest::newRow("3 characters") << u"abc"_s << u"abc"_s << existe << int(mrNo) << 5
                                      << u"La contraseña tiene que tener como mínimo 4 carácteres"_s;
        QTest::newRow("confirmation differs")
            << u"abcd"_s << u"abce"_s << existe << int(mrNo) << 5 << u"La contraseña no coincide."_s;
        QTest::newRow("no folder") << u"abcd"_s << u"abcd"_s << QString() << int(mrNo) << 5
                                   << u"El directorio no puede estar en blanco."_s;
        // Declining the offer to create the missing folder keeps panel 5. The next row accepts,
        // which creates nueva/sub and moves on to panel 6.
        QTest::newRow("missing folder, not created") << u"abcd"_s << u"abcd"_s << u"nueva/sub"_s << int(mrNo) << 5
                                                     << u"El directorio \"%1\" no existe. ¿Desea crearlo ahora?"_s;
        QTest::newRow("missing folder, created") << u"abcd"_s << u"abcd"_s << u"nueva/sub"_s << int(mrSi) << 6
                                                 << u"El directorio \"%1\" no existe. ¿Desea crearlo ahora?"_s;
        // A plain file at the path is not a folder, so even accepting its creation keeps panel 5.
        QTest::newRow("a file, not a folder") << u"abcd"_s << u"abcd"_s << u"archivo"_s << int(mrSi) << 5
                                              << u"El directorio \"%1\" no existe. ¿Desea crearlo ahora?"_s;
        QTest::newRow("4 characters and a folder") << u"abcd"_s << u"abcd"_s << existe << int(mrNo) << 6 << QString();
    }
    void comprobacionesNuevo() {
        QFETCH(QString, password);
        QFETCH(QString, confirmar);
        QFETCH(QString, carpeta);
        QFETCH(int, respuesta);
        QFETCH(int, panel);
        QFETCH(QString, mensaje);
        Asistente a;
        // These are the folder and the plain file that the rows name with existe and archivo.
        QDir().mkpath(a.t.carpeta.archivo(u"descargas"_s));
        QFile(a.t.carpeta.archivo(u"archivo"_s)).open(QIODevice::WriteOnly);
        // An empty carpeta gives an empty path, which serves the no folder row.
        const QString ruta = carpeta.isEmpty() ? QString() : a.t.carpeta.archivo(carpeta);
        a.t.mensajes.respuestaConfirmar = respuesta;
        a.panelNuevo(password, confirmar, ruta);
        a.pulsar(u"S"_s);
        QCOMPARE(a.w->panel(), panel);
        QCOMPARE(a.t.mensajes.avisos + a.t.mensajes.confirmaciones,
                 mensaje.isEmpty() ? QStringList() : QStringList{mensaje.replace(u"%1"_s, ruta)});
        if (carpeta.startsWith(u"nueva"_s))
            QCOMPARE(QFileInfo(ruta).isDir(), panel == 6);
        if (password != confirmar)
            QVERIFY(a.w->edtPassword->text().isEmpty() && a.w->edtPassword2->text().isEmpty());
        QCOMPARE(a.configuraciones, 0);
    }

    // A new terminal with a 4-character password and an existing folder
    // reaches panel 6; "&Aceptar" saves, and only then is the registry copy
    // of the password written.
    void nuevoHastaAceptar() {
        Asistente a;
        const QString descargas = a.t.carpeta.archivo(u"descargas"_s);
        QDir().mkpath(descargas);
        const QString antes = a.t.base->LeerPassword();
        a.panelNuevo(u"abcd"_s, u"abcd"_s, descargas);
        // Auto-start is switched off here so the save can be shown to store it as false.
        a.w->chkEjecutarInicio->setChecked(false);
        a.pulsar(u"S"_s);
        QCOMPARE(a.w->panel(), 6);
        // Reaching panel 6 has not yet written the registry copy or cleared the
        // needs-configuration flag; only &Aceptar does that.
        QCOMPARE(a.t.base->LeerPassword(), antes);
        QVERIFY(a.guardada().EsNecesarioConfigurar());
        // On panel 6 btnCancelar reads &Aceptar, so this click saves and closes with mrAceptar.
        QTest::mouseClick(a.w->btnCancelar, Qt::LeftButton);
        QCOMPARE(a.w->result(), int(mrAceptar));
        const TBDConfiguracion c = a.guardada();
        QVERIFY(!c.EsNecesarioConfigurar());
        QCOMPARE(c.Password(), u"abcd"_s);
        QVERIFY(!c.AutoArrancar());
        QCOMPARE(c.DirectorioDescargas(), descargas);
        QCOMPARE(a.t.base->LeerPassword(), u"abcd"_s);
    }

    // A save that fails on "&Aceptar" keeps the wizard open and the registry
    // copy of the password as it was.
    void guardadoFallido() {
        Asistente a;
        const QString descargas = a.t.carpeta.archivo(u"descargas"_s);
        QDir().mkpath(descargas);
        a.panelNuevo(u"abcd"_s, u"abcd"_s, descargas);
        a.pulsar(u"S"_s);
        QCOMPARE(a.w->panel(), 6);
        // The trigger aborts any update of Configuracion with that message, so the save on
        // &Aceptar fails.
        EjecutarSQL(a.t.app().BaseDatos().conexion(),
                    u"create trigger lleno before update on Configuracion begin select raise(abort, 'disco lleno'); "
                    "end"_s);
        const QString antes = a.t.base->LeerPassword();
        QTest::mouseClick(a.w->btnCancelar, Qt::LeftButton);
        QCOMPARE(a.t.mensajes.errores, QStringList{u"disco lleno"_s});
        QVERIFY(a.w->isVisible());
        QCOMPARE(a.t.base->LeerPassword(), antes);
        QVERIFY(a.t.app().Configuracion().EsNecesarioConfigurar());
    }

    // An imported configuration that does not validate opens the
    // configuration dialog; the wizard moves on only when it is accepted.
    void importacionConConfiguracionManual() {
        // The test runs once with the configuration dialog refused and once with it accepted.
        for (bool aceptada : {false, true}) {
            Asistente a;
            a.aceptarConfiguracion = aceptada;
            // The two-character password ab is below the four-character minimum, so the imported
            // configuration does not validate.
            a.w->edtRuta->setText(crearInstalacionAnterior(a.t.carpeta, u"ab"_s));
            a.pulsar(u"SUSSS"_s);
            QCOMPARE(a.configuraciones, 1);
            QVERIFY(a.t.mensajes.avisos.contains(
                u"No se ha podido configurar el programa automáticamente. Deberá configurarlo manualmente."_s));
            QCOMPARE(a.w->panel(), aceptada ? 6 : 4);
            // The terminal code 9 and both programs are imported whether or not the dialog is
            // accepted; only the panel differs.
            QCOMPARE(a.t.app().Configuracion().Codigo(), 9);
            TAppPermitidaList lista(a.t.app().BaseDatos());
            lista.Cargar(*a.t.base, 1);
            QCOMPARE(lista.Count(), 2);
            // Tux's --full is stored as the parameters, split off from the path.
            QCOMPARE(lista.Item(0).Aux().Ejecutable.Params(), u"--full"_s);
        }
    }

    // "Avanzado ..." hands the panel's values to the dialog and takes back
    // what it accepted, then goes on as "&Finalizar" does.
    void avanzado() {
        Asistente a;
        const QString descargas = a.t.carpeta.archivo(u"descargas"_s);
        QDir().mkpath(descargas);
        // The passwords do not match and the folder does not exist, yet Avanzado hands these
        // values to the dialog without checking them.
        a.panelNuevo(u"abcd"_s, u"xx"_s, a.t.carpeta.archivo(u"otra"_s));
        QString vista;
        // The hook records what the dialog was given and changes the live configuration, as an
        // edit in the dialog would.
        a.alConfigurar = [&a, &vista, descargas] {
            TBDConfiguracion& c = a.t.app().Configuracion();
            vista = c.Password() + u' ' + c.DirectorioDescargas();
            c.fijarPasswordSinCopia(u"nueva1"_s);
            c.SetDirectorioDescargas(descargas);
        };
        // The first press is refused, so the panel's fields stay as typed and the wizard remains
        // on 5.
        a.aceptarConfiguracion = false;
        QTest::mouseClick(a.w->btnAvanzado, Qt::LeftButton);
        QCOMPARE(vista, u"abcd "_s + a.t.carpeta.archivo(u"otra"_s));
        QCOMPARE(a.w->panel(), 5);
        // The second press is accepted: the dialog's values return to the panel and the wizard
        // goes on as &Finalizar does.
        a.aceptarConfiguracion = true;
        QTest::mouseClick(a.w->btnAvanzado, Qt::LeftButton);
        // Both password fields take the dialog's value, so the confirmation now matches.
        QCOMPARE(a.w->edtPassword->text(), u"nueva1"_s);
        QCOMPARE(a.w->edtPassword2->text(), u"nueva1"_s);
        QCOMPARE(a.w->edtIERutaDescargas->text(), descargas);
        QCOMPARE(a.w->panel(), 6);
    }

    // The start-up with the real wizard: the close box and "&Cancelar" stop
    // it with the message; "&Aceptar" lets it go on.
    void arranque_data() {
        QTest::addColumn<QString>("respuesta");
        QTest::newRow("close box") << u"cerrar"_s;
        QTest::newRow("Cancelar") << u"cancelar"_s;
        QTest::newRow("Aceptar") << u"aceptar"_s;
    }
    void arranque() {
        QFETCH(QString, respuesta);
        // This factory's wizard step runs the real wizard, with a configuration callback that
        // always refuses.
        struct FabricaConAsistente : FabricaFalsa {
            bool EjecutarAsistente(TAplicacion& app) override {
                registro << u"asistente"_s;
                return TfrmWizardImportar::EjecutarAsistente(EntornoVentanas{}, app, [] { return false; });
            }
        } fabrica;
        QTemporaryDir descargas;
        // The responder is registered before the TerminalPrueba is built, because the start-up
        // shows the wizard while the terminal is being constructed.
        ResponderModal<TfrmWizardImportar>([respuesta, &descargas](TfrmWizardImportar& w) {
            if (respuesta == u"cerrar"_s) {
                w.close();
                return;
            }
            if (respuesta == u"aceptar"_s) {
                // Two clicks reach panel 5. After the fields are filled with valid values, a third
                // click reaches panel 6, where btnCancelar reads &Aceptar.
                QTest::mouseClick(w.btnSiguiente, Qt::LeftButton);
                QTest::mouseClick(w.btnSiguiente, Qt::LeftButton);
                w.edtPassword->setText(u"abcd"_s);
                w.edtPassword2->setText(u"abcd"_s);
                w.edtIERutaDescargas->setText(descargas.path());
                QTest::mouseClick(w.btnSiguiente, Qt::LeftButton);
            }
            // For cancelar this is &Cancelar on panel 1; for aceptar it is &Aceptar, which saves.
            QTest::mouseClick(w.btnCancelar, Qt::LeftButton);
        });
        TerminalPrueba t(sinConfigurar(true, &fabrica));
        QVERIFY(fabrica.registro.contains(u"asistente"_s));
        if (respuesta == u"aceptar"_s) {
            QCOMPARE(t.mensajes.errores, QStringList());
            QVERIFY(!t.app().Configuracion().EsNecesarioConfigurar());
        } else {
            QCOMPARE(t.mensajes.errores, QStringList{u"Se ha cancelado el asistente de configuración."_s});
        }
    }

    // Each panel at 1024x768, for a person to look at.
    void capturas() {
        Asistente a;
        a.w->edtRuta->setText(crearInstalacionAnterior(a.t.carpeta, u"vieja1"_s));
        const QString carpeta = carpetaArtefactos();
        auto capturar = [&] {
            QImage pantalla(1024, 768, QImage::Format_RGB32);
            pantalla.fill(QColor(0x3A, 0x6E, 0xA5));
            QPainter p(&pantalla);
            // This centres the grab: a window 600 pixels wide is drawn at x (1024 - 600) / 2 =
            // 212.
            p.drawPixmap((1024 - a.w->width()) / 2, (768 - a.w->height()) / 2, a.w->grab());
            p.end();
            QVERIFY(pantalla.save(u"%1/asistente_panel_%2.png"_s.arg(carpeta).arg(a.w->panel())));
        };
        // The steps give panels 1, 2, 5, then back to 2 and on to 3 as an upgrade, then 4 and 6.
        // Each of the six panels is written once under its own file name.
        for (const QString& paso : {u""_s, u"S"_s, u"S"_s, u"AUS"_s, u"S"_s, u"S"_s}) {
            a.pulsar(paso);
            capturar();
        }
        QCOMPARE(a.w->panel(), 6);
    }

    // The client's own notice window, raised while the wizard waits modally.
    void avisoContestable_data() {
        QTest::addColumn<int>("respuesta");
        QTest::newRow("clic") << int(Respuesta::Clic);
        QTest::newRow("Enter") << int(Respuesta::Enter);
    }
    void avisoContestable() {
        QFETCH(int, respuesta);
        // This test uses the real TMensaje notice window instead of the recording fake.
        TerminalPrueba t{sinConfigurar()};
        TMensaje mensaje{EntornoVentanas{}};
        MensajesVentanas reales(mensaje);
        std::unique_ptr<TfrmWizardImportar> w(
            TfrmBase::Crear<TfrmWizardImportar>(EntornoVentanas{}, t.app(), &reales, [] { return false; }));
        w->SetLiberarAlCerrar(false);
        MostrarModal(*w);
        QTest::mouseClick(w->btnSiguiente, Qt::LeftButton);
        QTest::mouseClick(w->btnSiguiente, Qt::LeftButton);
        // The two-character password fails on the next click, so the real notice window opens
        // while the wizard is modal.
        w->edtPassword->setText(u"ab"_s);
        w->edtPassword2->setText(u"ab"_s);
        w->edtIERutaDescargas->setText(u"/tmp"_s);
        QTest::mouseClick(w->btnSiguiente, Qt::LeftButton);
        QString motivo;
        QVERIFY2(ContestarAviso(*w, Respuesta(respuesta), &motivo), qPrintable(motivo));
        // Answering the notice leaves the wizard's fields as they were.
        QCOMPARE(w->edtIERutaDescargas->text(), u"/tmp"_s);
    }

    // A desktop user can create the proposed downloads folder: the
    // account's own, not one at the root of the disk; and the logo shows.
    void descargasPropuestasYLogo() {
        TerminalPrueba t{sinConfigurar()};
        TdmIconos iconos;
        std::unique_ptr<TfrmWizardImportar> w(TfrmBase::Crear<TfrmWizardImportar>(
            EntornoVentanas{t.base.get(), &iconos}, t.app(), &t.mensajes, [] { return false; }));
        const QString propuesta = w->edtIERutaDescargas->text();
        QCOMPARE(propuesta, t.base->CarpetaDescargasPropuesta());
        // The proposal must lie under the user's home, for example /home/u/..., and not at the
        // root of the disk.
        QVERIFY2(propuesta.startsWith(QDir::homePath() + u'/'), qPrintable(propuesta));
        QVERIFY(!w->imgLogo->pixmap().isNull());
    }
};

QTEST_MAIN(PruebaAsistente)
#include "prueba_asistente.moc"
