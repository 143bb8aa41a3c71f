// The two session menus over a real terminal database and the simulated
// platform: what the customer is offered (age, order, filter, quick access)
// and what each way of launching starts (read from the journal).
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "comun/TerminalPrueba.h"
#include "db/BaseDatosInicial.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "platform/simulada/Diario.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmSeleccion.h"
#include "screens/UfrmSeleccionEscritorio.h"
#include "skins/EntornoSkinAplicacion.h"
#include "skins/UQVBevel.h"
#include "skins/USkin.h"
#include "skins/UframeSkinSeleccion.h"
#include "platform/Registro.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// A catalogue entry with defaults for a visible program (tipo 0) for every age (edad 0), with no
// quick-access slot (acceso 0) and no parameters, so a brace list such as {u"Zeta"_s} is enough.
struct EntradaCatalogo {
    EntradaCatalogo(QString n, int e = 0, int t = 0, bool v = true, int a = 0, QString p = {})
        : nombre(std::move(n)), edad(e), tipo(t), visible(v), acceso(a), params(std::move(p)) {}
    QString nombre;
    // Worked from edad_data: 15 stands for 18+, so a customer of 17 is refused and one of 18 is
    // offered; 10 stands for 13+, which refuses 12.
    int edad;  // Edad column: minimum age minus 3
    // filtroJuegosProgramas also stores 7, a kind that neither filter button lists but the desktop
    // window still offers.
    int tipo;  // 0 program, 1 game
    bool visible;
    // Number of the quick-access slot; when two entries share a number, accesosDirectos shows the
    // later one takes it.
    int acceso;
    // Recorded as the second field of the launch record, e.g. "-b" for DosB.
    QString params;
};

}  // namespace

// Each test gets a fresh terminal from init, writes its catalogue into the database, reloads it
// and builds the menu windows directly, without the server's session commands.
class PruebaMenus : public QObject {
    Q_OBJECT

    std::unique_ptr<TerminalPrueba> t_;
    // Icons module used by every window built through entorno(); cleanup frees it after the
    // terminal.
    std::unique_ptr<TdmIconos> iconos_;

    TAplicacion& app() { return *t_->c->aplicacion; }
    // The two pointers are valid only between init and cleanup.
    EntornoVentanas entorno() const { return {t_->base.get(), iconos_.get()}; }
    // Each program gets its own folder, e.g. "Hoja" becomes Apps/Hoja/hoja, so the expected
    // working folder in arranque is that folder.
    QString programa(const QString& nombre) const {
        return t_->carpeta.archivo(u"Apps/"_s + nombre + u"/"_s + nombre.toLower());
    }

    // Each entry becomes an empty file plus a database row; the application's list is then emptied
    // and loaded again with the given order (0 alphabetical, 1 entry order, per ordenes_data), so
    // it holds exactly what the database now has.
    void catalogo(const QList<EntradaCatalogo>& entradas, int orden = 1) {
        for (const EntradaCatalogo& e : entradas) {
            const QString ruta = programa(e.nombre);
            QDir().mkpath(QFileInfo(ruta).absolutePath());
            QFile f(ruta);
            // Opening for writing creates the empty file that gives the existence check something
            // to find; programaQueFalta removes it to reach the error.
            f.open(QIODevice::WriteOnly);
            TAppPermitida a(app().BaseDatos(), *t_->base);
            a.Nombre = e.nombre;
            a.Descrip = u"Descripción de "_s + e.nombre;
            a.AccesoDirectoIdx = e.acceso;
            // The quick-access label keeps at most ten characters, e.g. "Hoja de cálculo" gives
            // "Hoja de cá".
            a.AccesoDirectoTexto = e.nombre.left(10);
            a.Aux().Visible = e.visible;
            a.Aux().Edad = qint16(e.edad);
            a.Aux().Tipo = quint8(e.tipo);
            a.Aux().Ejecutable.SetRuta(ruta);
            a.Aux().Ejecutable.SetParams(e.params);
            a.Nuevo();
        }
        app().Aplicaciones().Vaciar();
        app().Aplicaciones().Cargar(*t_->base, orden);
    }
    // Only the connection state's age changes; windows built afterwards read it.
    void cliente(int edad) { app().EstadoConexion().SetEdad(quint8(edad)); }

    // Close must not free the window, since the unique_ptr already owns it and frees it at the end
    // of the test.
    std::unique_ptr<TfrmSeleccion> menu() {
        std::unique_ptr<TfrmSeleccion> v(TfrmSeleccionBase::Crear<TfrmSeleccion>(entorno(), app()));
        v->SetLiberarAlCerrar(false);
        return v;
    }
    std::unique_ptr<TfrmSeleccionEscritorio> escritorio() {
        std::unique_ptr<TfrmSeleccionEscritorio> v(TfrmSeleccionBase::Crear<TfrmSeleccionEscritorio>(entorno(), app()));
        v->SetLiberarAlCerrar(false);
        return v;
    }
    // Text of column 0 of each top-level row, in display order.
    static QStringList filas(const TfrmSeleccion& v) {
        QStringList r;
        auto* l = v.frameSkinSeleccion->lvwApps();
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(0);
        return r;
    }
    static QStringList filas(const TfrmSeleccionEscritorio& v) {
        QStringList r;
        for (int i = 0; i < v.cbApps->count(); ++i)
            r << v.cbApps->itemText(i);
        return r;
    }
    // Keeps the journal lines of six fields that record a shell launch and drops their first two,
    // leaving path, parameters, folder and mode.
    QList<QStringList> arranques() const {
        QList<QStringList> r;
        for (const QStringList& l : Diario::leer(t_->carpeta.diario()))
            if (l.size() == 6 && l[0] == u"shell"_s && l[1] == u"ejecutar"_s)
                r << l.mid(2);
        return r;
    }
    // The record a launch of this entry is expected to leave: its path, its parameters, its own
    // folder and the "normal" mode.
    QStringList arranque(const QString& nombre, const QString& params = {}) const {
        return {programa(nombre), params, QFileInfo(programa(nombre)).absolutePath(), u"normal"_s};
    }

private slots:
    // The downloads folder name holds a space, which carpetasYOpciones checks survives as one
    // argument; the forced state is the one in which a customer is using the terminal.
    void init() {
        OpcionesTerminal o;
        o.arrancar = false;
        o.soloAplicacion = true;
        o.descargas = u"Mis Descargas"_s;
        t_ = std::make_unique<TerminalPrueba>(o);
        t_->base->fijarGeometria(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 738));
        app().ForzarEstado(TEstadoAplicacion::eaClienteTrabajando);
        iconos_ = std::make_unique<TdmIconos>();
    }
    // The terminal goes first, in reverse order of creation.
    void cleanup() {
        t_.reset();
        iconos_.reset();
    }

    // Each row gives the customer's age, the Edad column, visibility and whether "Prueba" (slot 2)
    // is offered; "Siempre" (3+, slot 1) is the control that is always offered.
    void edad_data() {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<int>("edad");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("ofrecida");
        QTest::newRow("17 ante 18+") << 17 << 15 << true << false;
        QTest::newRow("18 ante 18+") << 18 << 15 << true << true;
        QTest::newRow("3 ante 3+") << 3 << 0 << true << true;
        QTest::newRow("12 ante 13+") << 12 << 10 << true << false;
        QTest::newRow("no visible") << 40 << 0 << false << false;
    }
    // Filtrar(2) shows the list, which starts hidden; the skinned list, slot 2 and the desktop
    // combo must all apply the same rule.
    void edad() {
        QFETCH(int, cliente);
        QFETCH(int, edad);
        QFETCH(bool, visible);
        QFETCH(bool, ofrecida);
        catalogo({{u"Siempre"_s, 0, 0, true, 1}, {u"Prueba"_s, edad, 0, visible, 2}});
        this->cliente(cliente);
        const QStringList esperadas = ofrecida ? QStringList{u"Siempre"_s, u"Prueba"_s} : QStringList{u"Siempre"_s};
        auto m = menu();
        m->Filtrar(2);
        QCOMPARE(filas(*m), esperadas);
        QCOMPARE(m->Acceso(2) != nullptr, ofrecida);
        QVERIFY(m->Acceso(1));
        auto e = escritorio();
        QCOMPARE(filas(*e), esperadas);
    }

    void ordenes_data() {
        QTest::addColumn<int>("orden");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("alfabetico") << 0 << QStringList{u"Atlas"_s, u"Mapa"_s, u"Zeta"_s};
        QTest::newRow("entrada") << 1 << QStringList{u"Zeta"_s, u"Atlas"_s, u"Mapa"_s};
    }
    // "Oculta" is not visible, so it is missing from both windows whatever its place in the order.
    void ordenes() {
        QFETCH(int, orden);
        QFETCH(QStringList, esperadas);
        catalogo({{u"Zeta"_s}, {u"Oculta"_s, 0, 0, false}, {u"Atlas"_s}, {u"Mapa"_s}}, orden);
        cliente(18);
        auto m = menu();
        m->Filtrar(2);
        QCOMPARE(filas(*m), esperadas);
        QCOMPARE(filas(*escritorio()), esperadas);
    }

    // Two programs, two games and one entry of kind 7, all for every age.
    void filtroJuegosProgramas() {
        catalogo({{u"Editor"_s}, {u"Ajedrez"_s, 0, 1}, {u"Hoja"_s}, {u"Raro"_s, 0, 7}, {u"Damas"_s, 0, 1}});
        cliente(18);
        auto m = menu();
        auto* lista = m->frameSkinSeleccion->lvwApps();
        // The list stays hidden until a filter is chosen.
        QVERIFY(lista->isHidden());
        m->frameSkinSeleccion->boton(u"btnJuegos"_s)->clic();
        QCOMPARE(filas(*m), (QStringList{u"Ajedrez"_s, u"Damas"_s}));
        // Selecting a row shows its description panel.
        lista->setCurrentItem(lista->topLevelItem(1));
        QVERIFY(m->frameSkinSeleccion->descripcionVisible());
        m->frameSkinSeleccion->boton(u"btnProgramas"_s)->clic();
        QCOMPARE(filas(*m), (QStringList{u"Editor"_s, u"Hoja"_s}));
        // Row 1 now is "Hoja": the game's earlier index starts nothing else.
        lista->setCurrentItem(lista->topLevelItem(1));
        // Starts the current row under the programs filter, so only "Hoja" is launched.
        m->IniciarSeleccionada();
        QCOMPARE(arranques(), QList<QStringList>{arranque(u"Hoja"_s)});
        // The desktop window has no filter: every kind is offered.
        QCOMPARE(filas(*escritorio()).size(), 5);
    }

    // Slot 2 is claimed twice, slot 4 only by a hidden entry, and slot 3 by none.
    void accesosDirectos() {
        catalogo({{u"Uno"_s, 0, 0, true, 1},
                  {u"DosA"_s, 0, 0, true, 2},
                  {u"DosB"_s, 0, 1, true, 2, u"-b"_s},
                  {u"Cinco"_s, 0, 0, true, 5},
                  {u"Oculta"_s, 0, 0, false, 4}},
                 1);
        cliente(18);
        auto m = menu();
        QCOMPARE(m->Acceso(1)->Ruta(), programa(u"Uno"_s));
        QCOMPARE(m->Acceso(2)->Ruta(), programa(u"DosB"_s));  // the later entry owns the slot
        // Nothing holds slot 3, and the hidden entry does not keep slot 4.
        QVERIFY(!m->Acceso(3));
        QVERIFY(!m->Acceso(4));
        // Each button starts its own slot; an empty slot does nothing.
        for (int i : {4, 3, 2, 1})
            m->frameSkinSeleccion->boton(u"btnApp%1"_s.arg(i))->clic();
        // Clicking 4, 3, 2, 1 leaves only two launches, in click order, the first with DosB's
        // parameter.
        QCOMPARE(arranques(), (QList<QStringList>{arranque(u"DosB"_s, u"-b"_s), arranque(u"Uno"_s)}));
        // The slots lie in their number order, row by row, each in its own place.
        auto lugar = [&](int i) {
            const QPoint p = m->frameSkinSeleccion->boton(u"btnApp%1"_s.arg(i))->pos();
            return std::pair(p.y(), p.x());
        };
        for (int i = 1; i < 4; ++i)
            QVERIFY(lugar(i) < lugar(i + 1));
    }

    // Editor carries a parameter, so every launch of it must carry "--nuevo".
    void lanzarDesdeLaLista() {
        catalogo({{u"Editor"_s, 0, 0, true, 0, u"--nuevo"_s}, {u"Navegador"_s}});
        cliente(18);
        auto m = menu();
        auto* lista = m->frameSkinSeleccion->lvwApps();
        m->frameSkinSeleccion->boton(u"btnIniciar"_s)->clic();  // list hidden: nothing
        m->Filtrar(2);
        m->frameSkinSeleccion->boton(u"btnIniciar"_s)->clic();  // no row: nothing
        QVERIFY(arranques().isEmpty());
        lista->setCurrentItem(lista->topLevelItem(0));
        m->frameSkinSeleccion->boton(u"btnIniciar"_s)->clic();
        // Starting a program hides the description panel.
        QVERIFY(!m->frameSkinSeleccion->descripcionVisible());
        lista->setCurrentItem(lista->topLevelItem(1));
        // Return on the list starts the current row, here Navegador.
        QTest::keyClick(lista, Qt::Key_Return);
        lista->setCurrentItem(lista->topLevelItem(0));  // a double click selects first
        emit lista->itemDoubleClicked(lista->topLevelItem(0), 0);
        // List button, Return key and double click, in that order.
        QCOMPARE(arranques(), (QList<QStringList>{arranque(u"Editor"_s, u"--nuevo"_s), arranque(u"Navegador"_s),
                                                  arranque(u"Editor"_s, u"--nuevo"_s)}));

        // Index 1 of the combo is Navegador, the second entry in entry order.
        auto e = escritorio();
        e->cbApps->setCurrentIndex(1);
        e->bbtnInicio->click();
        QCOMPARE(arranques().last(), arranque(u"Navegador"_s));
    }

    // The file is removed after the catalogue is loaded, so the slot still exists but starting it
    // gives exactly one error naming the path and leaves no launch.
    void programaQueFalta() {
        catalogo({{u"Borrado"_s, 0, 0, true, 3}});
        QFile::remove(programa(u"Borrado"_s));
        cliente(18);
        auto m = menu();
        m->IniciarAcceso(3);
        QCOMPARE(t_->mensajes.errores, QStringList{u"El archivo \"%1\" no existe."_s.arg(programa(u"Borrado"_s))});
        QVERIFY(arranques().isEmpty());
    }

    // The downloads button starts the explorer found in the bin folder with the downloads folder
    // as its single argument; splitCommand checks the quoting keeps the space.
    void carpetasYOpciones() {
        catalogo({});
        QFile bin(QDir(t_->base->CarpetaBin()).filePath(u"qvexplorador"_s));
        bin.open(QIODevice::WriteOnly);
        app().Configuracion().SetSkinMostrarDescargas(true);
        app().Configuracion().SetSkinMostrarSonido(false);
        app().Ini().Carpetas = {u"/srv/Fotos"_s};
        auto m = menu();
        m->frameSkinSeleccion->boton(u"btnDescargas"_s)->clic();
        const auto a = arranques();
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0][0], bin.fileName());
        QCOMPARE(QProcess::splitCommand(a[0][1]), QStringList{t_->carpeta.archivo(u"Mis Descargas"_s)});
        // One configured folder must show up as a count of 1 under the user's settings key.
        QCOMPARE(t_->plataforma->registro().leerEntero(RaizRegistro::UsuarioActual, TAplicacionBase::claveAjustes(),
                                                       u"CarpetasCount"_s),
                 std::optional<quint32>(1));
        // The volume slider answers with the notice when sound is off.
        m->frameSkinSeleccion->tbrVolumen()->setValue(10);
        // The value changes, but with sound off the only result is this notice.
        QCOMPARE(t_->mensajes.avisos, QStringList{u"Esta opción no está disponible."_s});

        auto e = escritorio();
        // The desktop window applies the same options: volume hidden, downloads and its separator
        // shown.
        QVERIFY(!e->actVolumen->isVisible() && e->actDescargas->isVisible() && e->sepOpciones->isVisible());
    }

    // Without the program list the window is 150 high with its combo hidden; with it, 200 by 350.
    void escritorioSinLista() {
        catalogo({{u"Editor"_s}});
        app().Ini().MostrarListaProgramas = false;
        auto e = escritorio();
        QCOMPARE(e->height(), 150);
        QVERIFY(e->cbApps->isHidden());
        app().Ini().MostrarListaProgramas = true;
        auto f = escritorio();
        QCOMPARE(f->height(), 200);
        QCOMPARE(f->width(), 350);
        QCOMPARE(f->windowTitle(), u"Quelvo Cyber"_s);
    }

    // Loads the real skin and saves screenshots of both windows under "artefactos", next to
    // QV_BIN_DIR's parent or else in the current folder.
    void capturas() {
        t_->c->entornoSkin = std::make_unique<TEntornoSkinAplicacion>(*t_->base, &t_->mensajes);
        auto skin = CrearSkin(*t_->c->entornoSkin, QString());
        skin->Cargar();
        t_->c->skin = std::move(skin);
        catalogo({{u"Navegador"_s, 0, 0, true, 1},
                  {u"Editor"_s, 0, 0, true, 2},
                  {u"Ajedrez"_s, 0, 1, true, 3},
                  {u"Hoja de cálculo"_s, 0, 0, true, 4}});
        cliente(18);
        app().NombreEmpresa = u"CYBER SALA"_s;
        QString bin = qEnvironmentVariable("QV_BIN_DIR");
        QDir d(bin.isEmpty() ? QDir::currentPath() : bin + u"/.."_s);
        d.mkpath(u"artefactos"_s);
        auto m = menu();
        m->Maximizar();
        m->SetTiempo(u"01h15m"_s);
        m->frameSkinSeleccion->boton(u"btnProgramas"_s)->clic();
        m->show();
        // The maximised window is 17 wider than the 1024 screen, and the grab is cut back to 1024.
        QCOMPARE(m->width(), 1024 + 17);
        QVERIFY(m->grab(QRect(0, 0, 1024, m->height())).save(d.filePath(u"artefactos/menu_seleccion.png"_s)));
        m->hide();
        auto e = escritorio();
        e->SetNombreCliente(u"Ana López"_s);
        e->show();
        QVERIFY(e->grab().save(d.filePath(u"artefactos/menu_escritorio.png"_s)));
    }
};

QTEST_MAIN(PruebaMenus)
#include "prueba_menus.moc"
