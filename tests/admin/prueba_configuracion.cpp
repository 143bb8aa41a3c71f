// The configuration dialog and the application editor on a started terminal
// with its real database: load, checks, save, undo, and the re-open after.
#include "admin/FiltroProgramas.h"
#include "admin/UfrmAplicacionesAux.h"
#include "admin/UfrmConfiguracion.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/USalvapantallas.h"
#include "aplicacion/UComunicacion.h"
#include "base/Utilidades.h"
#include "comm/USocket.h"
#include "comun/AvisoModal.h"
#include "comun/RespuestaModal.h"
#include "comun/TerminalPrueba.h"
#include "comun/TextosCortados.h"
#include "db/Consulta.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "screens/UfrmMensaje.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

using E = TEstadoAplicacion;

// Writes one byte so the file exists and is not empty. A failing QVERIFY returns from this helper
// early.
void crearArchivo(const QString& ruta) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Every book (tab or tool-bar pages) between the window and the control
// shows the page that holds the control.
bool aLaVista(const QWidget* control) {
    // Walks from the control up to its window. At each level whose parent is a QStackedWidget,
    // that ancestor must be the current page; a field on a tab that is not selected fails there.
    for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        const auto* libro = qobject_cast<const QStackedWidget*>(w->parentWidget());
        if (libro && libro->currentWidget() != w)
            return false;
    }
    return true;
}

// A catalogue entry written to the database.
int nuevaEntrada(TAplicacion& app, const QString& nombre, const QString& ruta, int posicion = 0) {
    // Position 0 means no shortcut: it is not shown and has no text. A positive position shows the
    // shortcut, with the first 10 characters of the name as its text.
    TAppPermitida a(app.BaseDatos(), app.base());
    a.Nombre = nombre;
    a.Aux().Ejecutable.SetRuta(ruta);
    a.Aux().Visible = true;
    a.Aux().Edad = 0;
    a.AccesoDirectoMostrar = posicion > 0;
    a.AccesoDirectoIdx = posicion;
    a.AccesoDirectoTexto = posicion > 0 ? nombre.left(10) : QString();
    // Nuevo inserts the row and fills ID, which is returned so tests can load the entry again.
    a.Nuevo();
    return a.ID;
}

// Screenshots go to artefactos next to the folder named by QV_BIN_DIR, or under the current
// directory when that variable is unset.
QString carpetaArtefactos() {
    const QString bin = qEnvironmentVariable("QV_BIN_DIR");
    QDir d(bin.isEmpty() ? QDir::currentPath() : bin + u"/.."_s);
    d.mkpath(u"artefactos"_s);
    return d.filePath(u"artefactos"_s);
}

// The window as a 1024x768 screen shows it, centred.
void capturar(QWidget& v, const QString& nombre) {
    QImage pantalla(1024, 768, QImage::Format_RGB32);
    pantalla.fill(QColor(58, 110, 165));
    QPainter p(&pantalla);
    const QPixmap ventana = v.grab();
    // This centres the grab on the 1024x768 image: a window 700 pixels high is drawn at y (768 -
    // 700) / 2 = 34.
    p.drawPixmap((1024 - ventana.width()) / 2, (768 - ventana.height()) / 2, ventana);
    p.end();
    QVERIFY(pantalla.save(QDir(carpetaArtefactos()).filePath(nombre + u".png"_s)));
}

// A real configuration dialog in place of the fake one.
class FabricaConDialogo : public FabricaFalsa {
public:
    // The environment handed to the real dialog; a test sets it after the terminal exists, because
    // it needs that terminal's base.
    EntornoVentanas entorno;
    std::function<void(TfrmConfiguracion&)> respuesta;
    // Records the call and queues the scripted answer for the next modal dialog, then shows the
    // real dialog. respuesta must be set before the application calls this method.
    bool MostrarConfiguracion(TAplicacion& app, bool conProgreso) override {
        registro << u"configuracion"_s;
        ResponderModal<TfrmConfiguracion>(respuesta);
        return TfrmConfiguracion::MostrarConfiguracion(entorno, app, conProgreso);
    }
};

}  // namespace

class PruebaConfiguracion : public QObject {
    Q_OBJECT

    std::unique_ptr<TerminalPrueba> t_;

    // A started terminal whose downloads folder exists.
    TerminalPrueba& terminal(OpcionesTerminal o = {}) {
        // Replaces any earlier terminal; cleanup also resets it after each test.
        t_ = std::make_unique<TerminalPrueba>(o);
        QDir().mkpath(t_->carpeta.archivo(u"Descargas"_s));
        // The skin the start built, in the folder the dialog lists.
        const QString skin = UnirRuta(t_->base->CarpetaSkins(), u"SkinDefault.res"_s);
        if (!QFile::exists(skin))
            QFile::copy(t_->carpeta.archivo(u"SkinDefault.res"_s), skin);
        // Confirmations default to Sí, so questions such as whether to create a folder are
        // accepted unless a test changes this.
        t_->mensajes.respuestaConfirmar = mrSi;
        return *t_;
    }
    // The dialog is shown without a modal loop, so tests can set its controls and call Aceptar
    // directly.
    std::unique_ptr<TfrmConfiguracion> dialogo() {
        std::unique_ptr<TfrmConfiguracion> v(
            TfrmBase::Crear<TfrmConfiguracion>(EntornoVentanas{t_->base.get(), nullptr}, t_->app()));
        v->SetLiberarAlCerrar(false);
        v->show();
        return v;
    }
    std::unique_ptr<TfrmAplicacionesAux> crearEditor() {
        std::unique_ptr<TfrmAplicacionesAux> v(
            TfrmBase::Crear<TfrmAplicacionesAux>(EntornoVentanas{t_->base.get(), nullptr}, t_->app()));
        v->SetLiberarAlCerrar(false);
        v->show();
        return v;
    }

private slots:
    // Destroys the terminal after each test function and data row, so the next one starts from a
    // fresh folder and database.
    void cleanup() { t_.reset(); }
    void carga();
    void guardado();
    void validar_data();
    void validar();
    void cancelarDeshaceCatalogo_data();
    void cancelarDeshaceCatalogo();
    void catalogoOrden();
    void carpetas();
    void editorSkins();
    void probarSalvapantallas();
    void editor_data();
    void editor();
    void editorRecoge();
    void reaperturaTrasDialogo_data();
    void reaperturaTrasDialogo();
    void guardadoFallido_data();
    void guardadoFallido();
    void capturas();
    void textosEnteros();
    void elegiblesEnElSelector_data();
    void elegiblesEnElSelector();
    void programaDeEntradaDeEscritorio();
    void avisoDesdeVentanaModal_data();
    void avisoDesdeVentanaModal();
};

void PruebaConfiguracion::carga() {
    TerminalPrueba& t = terminal();
    auto v = dialogo();
    QCOMPARE(v->Panel(1)->text(), u"Editando"_s);
    QCOMPARE(v->pcConfiguracion->currentWidget(), v->tsSeguridad);
    QCOMPARE(v->pcRestricciones->currentWidget(), v->PaginaRestriccion(1));
    // Focus starts on the password field.
    QCOMPARE(v->focusWidget(), v->edtPassword);
    // The serial port list runs from COM 1 to COM 10.
    QCOMPARE(v->cbPuertoSerie->count(), 10);
    QCOMPARE(v->cbPuertoSerie->itemText(9), u"COM 10"_s);
    QVERIFY(!v->tbtnMonedero->isVisibleTo(v.get()));
    QVERIFY(!v->chkApagarEquipo->isVisibleTo(v.get()));
    QVERIFY(!v->chkMinimizarInicio->isVisibleTo(v.get()));
    // Clicking the coin-box checkbox leaves it unchecked, and the serial port stays disabled.
    v->chkMonedero->click();
    QVERIFY(!v->chkMonedero->isChecked());
    QVERIFY(!v->cbPuertoSerie->isEnabled());
    QCOMPARE(v->edtPassword->text(), t.opciones.password);
    QCOMPARE(v->edtPuertoComunicacion->text(), QString::number(t.opciones.puerto));
    QCOMPARE(v->lbxCarpetas->item(0)->text(), TfrmConfiguracion::TextoCarpetaDescargas());
    // The stored skin is none: the first of the folder is chosen.
    QCOMPARE(v->cbSkins->currentIndex(), 0);
    // Only the prefix is compared, because the rest depends on the machine.
    QVERIFY(v->lblSistema->text().startsWith(u"Sitema operativo: "_s));
    // Dependent enabling.
    v->chkAvisoSonoro->setChecked(false);
    QVERIFY(!v->edtArchivoSonido->isEnabled());
    v->rbSalvapantallasDesactivado->setChecked(true);
    QVERIFY(!v->sedtSalvapantallasTiempo->isEnabled());
    v->rbSalvapantallasWindows->setChecked(true);
    QVERIFY(v->sedtSalvapantallasTiempo->isEnabled() && !v->edtPublicidadRuta->isEnabled());
    v->rbSalvapantallasWeb->setChecked(true);
    QVERIFY(v->edtPublicidadRuta->isEnabled());
    v->rbOrdenAlfabetico->setChecked(true);
    QVERIFY(!v->bbtnSubir->isEnabled() && !v->bbtnBajar->isEnabled());
    v->rbOrdenEntrada->setChecked(true);
    QVERIFY(v->bbtnSubir->isEnabled() && v->bbtnBajar->isEnabled());
    // Restriction buttons.
    v->MarcarTodas(true);
    QVERIFY(v->Casilla(TRestriccion::chkMSIconos)->isChecked() && v->CasillaUnidad(u'Z')->isChecked());
    v->PorDefecto();
    QVERIFY(v->Casilla(TRestriccion::chkBTOcultarSysTray)->isChecked());
    QVERIFY(!v->Casilla(TRestriccion::chkBTOcultar)->isChecked());
    QVERIFY(v->CasillaUnidad(u'A')->isChecked());
    QCOMPARE(v->Casilla(TRestriccion::chkIEBHAtras)->text(), u"\"Atrás\""_s);
}

// Everything the dialog edits reaches the database, Config.ini and the
// registry through the application object, and reads back the same.
void PruebaConfiguracion::guardado() {
    TerminalPrueba& t = terminal();
    TAplicacion& app = t.app();
    // The flag is set beforehand so the save can be shown to clear it.
    app.Configuracion().SetEsNecesarioConfigurar(true);
    const QString compartida = t.carpeta.archivo(u"Compartida"_s);
    QDir().mkpath(compartida);
    const QString sonido = t.carpeta.archivo(u"aviso.wav"_s);
    crearArchivo(sonido);
    // The scripted answer fills every page and accepts, so MostrarConfiguracion returns true.
    ResponderModal<TfrmConfiguracion>([&](TfrmConfiguracion& v) {
        v.edtPassword->setText(u"nueva1"_s);
        v.edtPassword2->setText(u"nueva1"_s);
        v.edtPuertoComunicacion->setText(u"4130"_s);
        v.chkEjecutarInicio->setChecked(true);
        v.chkCerrarVentanasExplorer->setChecked(true);
        v.chkProtegerFavorites->setChecked(true);
        v.rbAparienciaEscritorio->setChecked(true);
        v.chkAvisoSonoro->setChecked(true);
        v.edtArchivoSonido->setText(sonido);
        v.sedtAvisoSonoroTiempo->setValue(3);
        v.rbSalvapantallasWindows->setChecked(true);
        v.sedtSalvapantallasTiempo->setValue(9);
        // An empty start page is saved as the default page, as the check below shows.
        v.edtIEPaginaInicio->clear();
        // All restrictions are cleared, so only the three boxes checked next are stored.
        v.MarcarTodas(false);
        v.Casilla(TRestriccion::chkBTOcultar)->setChecked(true);
        v.Casilla(TRestriccion::chkIcoTareas)->setChecked(true);
        v.CasillaUnidad(u'C')->setChecked(true);
        v.edtDirectorio->setText(compartida);
        v.AnadirCarpeta();
        v.rbOrdenEntrada->setChecked(true);
        QVERIFY(v.Aceptar());
    });
    // conProgreso is true here, so the progress texts listed below must appear.
    QVERIFY(TfrmConfiguracion::MostrarConfiguracion(EntornoVentanas{t.base.get(), nullptr}, app, true));
    QVERIFY(t.espera.Abierta());  // left for the re-open
    for (const QString& paso : {u"Cargando datos de configuración"_s, u"Cargando datos de restricciones"_s,
                                u"Grabando los datos"_s, u"Saliendo"_s})
        QVERIFY2(t.espera.textos.contains(paso), qPrintable(paso));
    QVERIFY(t.mensajes.avisos.isEmpty());

    // Reads a fresh copy from the database instead of the application's live object.
    TBDConfiguracion c(app.BaseDatos(), app.base());
    c.Cargar();
    QCOMPARE(c.Password(), u"nueva1"_s);
    QCOMPARE(t.base->LeerPassword(), u"nueva1"_s);
    QCOMPARE(c.PuertoComunicacion(), 4130);
    QVERIFY(c.AutoArrancar());
    // The desktop appearance, the system saver and entry order chosen above are each stored as 1.
    QCOMPARE(c.FormatoSeleccion(), quint8(1));
    QVERIFY(c.AvisoSonoroMostrar());
    QCOMPARE(c.AvisoSonoroFichero(), sonido);
    QCOMPARE(c.AvisoSonoroTiempo(), qint16(3));
    QCOMPARE(c.PublicidadTipo(), quint8(1));
    QCOMPARE(c.PublicidadTiempo(), qint16(9));
    QCOMPARE(c.WebInicio(), TfrmConfiguracion::PaginaInicioPorDefecto());
    QCOMPARE(c.Ordenacion(), quint8(1));
    QVERIFY(!c.EsNecesarioConfigurar());
    QVERIFY(c.SkinRuta().endsWith(u".res"_s));
    TBDRestriccion r(app.BaseDatos());
    r.Cargar();
    QVERIFY(r.Valor(TRestriccion::chkBTOcultar) && r.Valor(TRestriccion::chkIcoTareas));
    QCOMPARE(r.UnidadesOcultas(), u"C"_s);
    // The shared folders and the Explorer settings are read from Config.ini, not from the
    // database.
    TFicheroIni ini(QString(), t.carpeta.archivo(u"Config.ini"_s));
    ini.Cargar();
    QCOMPARE(ini.Carpetas, QStringList{compartida});
    QVERIFY(ini.CerrarVentanasExplorer);
    QVERIFY(ini.Protege(TFicheroIni::prFavorites));

    // Opened again, the dialog shows what was saved.
    auto v = dialogo();
    QCOMPARE(v->edtPuertoComunicacion->text(), u"4130"_s);
    QVERIFY(v->Casilla(TRestriccion::chkBTOcultar)->isChecked() && v->CasillaUnidad(u'C')->isChecked());
    // There are two rows: the downloads entry, which is always first, and the shared folder.
    QCOMPARE(v->lbxCarpetas->count(), 2);
    QVERIFY(v->rbAparienciaEscritorio->isChecked() && v->rbOrdenEntrada->isChecked());
}

void PruebaConfiguracion::validar_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("control");
    const QString erroneo = u"El campo \"%1\" contiene un valor erróneo."_s;
    // This row checks that the port is tested first: it also sets mismatched passwords, and only
    // the port message may appear.
    QTest::newRow("puerto 13a antes que nada")
        << u"puerto 13a"_s << int(mrNo) << erroneo.arg(u"Puerto comunicación"_s) << u"edtPuertoComunicacion"_s;
    QTest::newRow("puerto fuera de rango")
        << u"puerto 70000"_s << int(mrNo) << erroneo.arg(u"Puerto comunicación"_s) << u"edtPuertoComunicacion"_s;
    QTest::newRow("contraseñas distintas")
        << u"contraseñas distintas"_s << int(mrNo) << u"La contraseña no coincide."_s << u"edtPassword"_s;
    QTest::newRow("sin skin") << u"sin skin"_s << int(mrNo)
                              << u"El equipo necesita una skin para su correcto funcionamiento."_s << u"cbSkins"_s;
    QTest::newRow("skin borrada") << u"skin borrada"_s << int(mrNo)
                                  << u"El equipo necesita una skin para su correcto funcionamiento."_s << u"cbSkins"_s;
    QTest::newRow("carpeta compartida inexistente")
        << u"carpeta inexistente"_s << int(mrNo) << u"El directorio \"/no/existe\" no existe. ¿Desea continuar?"_s
        << u"lbxCarpetas"_s;
    QTest::newRow("sonido sin archivo")
        << u"sonido sin archivo"_s << int(mrNo)
        << u"Ha seleccionado mostrar un aviso sonoro, pero no cual es el fichero que sonará."_s
        << u"edtArchivoSonido"_s;
    QTest::newRow("sonido inexistente") << u"sonido inexistente"_s << int(mrNo)
                                        << u"El archivo \"/no/existe.wav\" no existe."_s << u"edtArchivoSonido"_s;
    QTest::newRow("aviso sonoro negativo")
        << u"aviso sonoro negativo"_s << int(mrNo) << erroneo.arg(u"Aviso sonoro"_s) << u"sedtAvisoSonoroTiempo"_s;
    QTest::newRow("aviso visual negativo")
        << u"aviso visual negativo"_s << int(mrNo) << erroneo.arg(u"Aviso visual"_s) << u"sedtAvisoVisualTiempo"_s;
    QTest::newRow("contraseña vacía") << u"contraseña vacía"_s << int(mrNo)
                                      << u"El equipo necesita una contraseña para su correcto funcionamiento."_s
                                      << u"edtPassword"_s;
    QTest::newRow("contraseña corta") << u"contraseña corta"_s << int(mrNo)
                                      << u"La contraseña tiene que tener como mínimo 4 carácteres"_s
                                      << u"edtPassword"_s;
    // With No, a downloads folder that does not exist is refused. The descargas nueva row answers
    // Sí, which creates the folder and accepts.
    QTest::newRow("descargas inexistente, no")
        << u"descargas inexistente"_s << int(mrNo)
        << u"El directorio \"/no/existe/descargas\" no existe. ¿Desea crearlo ahora?"_s << u"edtIERutaDescargas"_s;
    QTest::newRow("salvapantallas espera negativa")
        << u"salvapantallas negativo"_s << int(mrNo) << erroneo.arg(u"Tiempo de espera"_s)
        << u"sedtSalvapantallasTiempo"_s;
    QTest::newRow("web sin ruta") << u"web sin ruta"_s << int(mrNo)
                                  << u"Ha seleccionado mostrar un fichero html, pero para ello deberá escribir uno."_s
                                  << u"edtPublicidadRuta"_s;
    QTest::newRow("flash inexistente") << u"flash inexistente"_s << int(mrNo)
                                       << u"El archivo \"/no/existe.swf\" no existe."_s << u"edtPublicidadRuta"_s;
    QTest::newRow("programa inexistente, no")
        << u"programa inexistente"_s << int(mrNo) << u"Hay programas que no existen en este equipo. ¿Desea continuar?"_s
        << u"dbgApps"_s;
    // Rows with an empty message expect Aceptar to succeed.
    QTest::newRow("descargas inexistente, sí: creada") << u"descargas nueva"_s << int(mrSi) << QString() << QString();
    QTest::newRow("programa inexistente, sí") << u"programa inexistente"_s << int(mrSi) << QString() << QString();
}

// Each failed check shows its message, stays open and shows the control.
void PruebaConfiguracion::validar() {
    QFETCH(QString, caso);
    QFETCH(int, respuesta);
    QFETCH(QString, mensaje);
    QFETCH(QString, control);
    TerminalPrueba& t = terminal();
    // The entry is added before the dialog opens, so the dialog's grid lists the missing program.
    if (caso == u"programa inexistente"_s)
        nuevaEntrada(t.app(), u"Fantasma"_s, u"/no/existe/programa"_s);
    const QString nueva = t.carpeta.archivo(u"Nueva/Descargas"_s);
    auto v = dialogo();
    t.mensajes.respuestaConfirmar = respuesta;
    const QString sonido = t.carpeta.archivo(u"aviso.wav"_s);
    crearArchivo(sonido);
    // Maps the names in the control column to the dialog's widgets.
    QHash<QString, QWidget*> controles = {
        {u"edtPuertoComunicacion"_s, v->edtPuertoComunicacion},
        {u"edtPassword"_s, v->edtPassword},
        {u"cbSkins"_s, v->cbSkins},
        {u"lbxCarpetas"_s, v->lbxCarpetas},
        {u"edtArchivoSonido"_s, v->edtArchivoSonido},
        {u"sedtAvisoSonoroTiempo"_s, v->sedtAvisoSonoroTiempo},
        {u"sedtAvisoVisualTiempo"_s, v->sedtAvisoVisualTiempo},
        {u"edtIERutaDescargas"_s, v->edtIERutaDescargas},
        {u"sedtSalvapantallasTiempo"_s, v->sedtSalvapantallasTiempo},
        {u"edtPublicidadRuta"_s, v->edtPublicidadRuta},
        {u"dbgApps"_s, v->dbgApps},
    };
    auto contrasena = [&](const QString& a, const QString& b) {
        v->edtPassword->setText(a);
        v->edtPassword2->setText(b);
    };
    if (caso == u"puerto 13a"_s) {
        v->edtPuertoComunicacion->setText(u"13a"_s);
        contrasena(u"una1"_s, u"otra"_s);  // a later failure that must not be reported
    } else if (caso == u"puerto 70000"_s) {
        v->edtPuertoComunicacion->setText(u"70000"_s);
    } else if (caso == u"contraseñas distintas"_s) {
        contrasena(u"una1"_s, u"otra"_s);
    } else if (caso == u"sin skin"_s) {
        v->cbSkins->setCurrentIndex(-1);
    } else if (caso == u"skin borrada"_s) {
        // Deleting the file of the selected skin leaves the selection pointing at nothing.
        QVERIFY(QFile::remove(UnirRuta(t.base->CarpetaSkins(), v->cbSkins->currentText())));
    } else if (caso == u"carpeta inexistente"_s) {
        v->lbxCarpetas->addItem(u"/no/existe"_s);
    } else if (caso == u"sonido sin archivo"_s) {
        v->chkAvisoSonoro->setChecked(true);
        v->edtArchivoSonido->clear();
    } else if (caso == u"sonido inexistente"_s) {
        v->chkAvisoSonoro->setChecked(true);
        v->edtArchivoSonido->setText(u"/no/existe.wav"_s);
    } else if (caso == u"aviso sonoro negativo"_s) {
        v->chkAvisoSonoro->setChecked(true);
        v->edtArchivoSonido->setText(sonido);
        v->sedtAvisoSonoroTiempo->setValue(-1);
    } else if (caso == u"aviso visual negativo"_s) {
        v->chkAvisoVisual->setChecked(true);
        v->sedtAvisoVisualTiempo->setValue(-1);
    } else if (caso == u"contraseña vacía"_s) {
        contrasena(QString(), QString());
    } else if (caso == u"contraseña corta"_s) {
        contrasena(u"abc"_s, u"abc"_s);
    } else if (caso == u"descargas inexistente"_s) {
        v->edtIERutaDescargas->setText(u"/no/existe/descargas"_s);
    } else if (caso == u"descargas nueva"_s) {
        v->edtIERutaDescargas->setText(nueva);
    } else if (caso == u"salvapantallas negativo"_s) {
        v->rbSalvapantallasWindows->setChecked(true);
        v->sedtSalvapantallasTiempo->setValue(-1);
    } else if (caso == u"web sin ruta"_s) {
        v->rbSalvapantallasWeb->setChecked(true);
        v->edtPublicidadRuta->clear();
    } else if (caso == u"flash inexistente"_s) {
        v->rbSalvapantallasFlash->setChecked(true);
        v->edtPublicidadRuta->setText(u"/no/existe.swf"_s);
    }
    // The dialog starts on the programs page, so each failure must switch pages to show its
    // control.
    v->pcConfiguracionFicha->setCurrentWidget(v->tsProgramas);
    const bool aceptado = v->Aceptar();
    QCOMPARE(aceptado, mensaje.isEmpty());
    const QStringList dichos = t.mensajes.avisos + t.mensajes.confirmaciones;
    if (aceptado) {
        QVERIFY2(t.mensajes.avisos.isEmpty(), qPrintable(t.mensajes.avisos.join(u'\n')));
        if (caso == u"descargas nueva"_s)
            QVERIFY(QFileInfo(nueva).isDir());
        return;
    }
    QVERIFY(v->isVisible());
    QVERIFY2(dichos.contains(mensaje), qPrintable(dichos.join(u'\n')));
    // Exactly one message appears: the first failing check stops the later ones.
    QCOMPARE(dichos.size(), 1);
    QWidget* c = controles.value(control);
    QVERIFY(c);
    QVERIFY(aLaVista(c));
    // The grid and the folder list are only brought into view; focus is checked for every other
    // control.
    if (c != v->dbgApps && c != v->lbxCarpetas)
        QCOMPARE(v->focusWidget(), c);
    if (caso == u"contraseñas distintas"_s)
        QVERIFY(v->edtPassword->text().isEmpty() && v->edtPassword2->text().isEmpty());
    if (caso == u"programa inexistente"_s)
        QCOMPARE(v->dbgApps->item(0, 2)->foreground().color(), QColor(Qt::red));
}

void PruebaConfiguracion::cancelarDeshaceCatalogo_data() {
    QTest::addColumn<bool>("conEntradas");
    QTest::newRow("catálogo con entradas") << true;
    QTest::newRow("catálogo vacío") << false;
}

// Leaving without "Aceptar" writes the catalogue back as it was loaded and
// reads Config.ini again; an empty catalogue stays empty.
void PruebaConfiguracion::cancelarDeshaceCatalogo() {
    QFETCH(bool, conEntradas);
    TerminalPrueba& t = terminal();
    TAplicacion& app = t.app();
    if (conEntradas) {
        nuevaEntrada(app, u"Uno"_s, u"/bin/uno"_s);
        nuevaEntrada(app, u"Dos"_s, u"/bin/dos"_s);
        // Reloads the application's catalogue so the dialog sees both entries.
        app.Aplicaciones().Cargar(app.base(), 1);
    }
    // The ini value is kept so the test can show that cancelling restores it.
    const bool explorer = app.Ini().CerrarVentanasExplorer;
    const QString programa = t.carpeta.archivo(u"programa"_s);
    crearArchivo(programa);
    // The outer responder answers the configuration dialog; the inner one answers the editor that
    // NuevaAplicacion opens.
    ResponderModal<TfrmConfiguracion>([&](TfrmConfiguracion& v) {
        // Both above the wizard or the wait window that stay on top.
        QVERIFY(v.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        ResponderModal<TfrmAplicacionesAux>([&](TfrmAplicacionesAux& e) {
            QVERIFY(e.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            e.edtNombre->setText(u"Tres"_s);
            e.edtRuta->setText(programa);
            QVERIFY(e.Aceptar());
        });
        v.NuevaAplicacion();
        // The new entry is added and selected: 3 rows when there were entries, 1 when there were
        // none.
        QCOMPARE(v.dbgApps->rowCount(), conEntradas ? 3 : 1);
        QCOMPARE(v.dbgApps->item(v.dbgApps->currentRow(), 1)->text(), u"Tres"_s);
        // Refused by the last checks, after the ini values went into the live object.
        v.chkCerrarVentanasExplorer->setChecked(!explorer);
        v.edtPassword->setText(u"ab"_s);
        v.edtPassword2->setText(u"ab"_s);
        // ab fails the length check only after the ini values were copied into the live object, as
        // the next comparison shows.
        QVERIFY(!v.Aceptar());
        QCOMPARE(app.Ini().CerrarVentanasExplorer, !explorer);
        // Cancel asks for confirmation, which the default answers with Sí.
        v.bbtnCancelar->click();
    });
    // The call returns false because the dialog was cancelled, and conProgreso is false.
    QVERIFY(!TfrmConfiguracion::MostrarConfiguracion(EntornoVentanas{t.base.get(), nullptr}, app, false));
    QVERIFY(t.mensajes.confirmaciones.contains(
        u"¿Realmente desea salir? Si pulsa \"Sí\" se cerrará ésta pantalla y perderá los cambios realizados."_s));
    QVERIFY(!t.espera.textos.contains(u"Restaurando valores"_s));  // no progress asked
    TAppPermitidaList l(app.BaseDatos());
    l.Cargar(app.base(), 1);
    // The catalogue is back to exactly what was loaded: IDs 1 and 2 in order with their names and
    // paths, and no Tres.
    QCOMPARE(l.Count(), conEntradas ? 2 : 0);
    for (int i = 0; i < l.Count(); ++i) {
        QCOMPARE(l.Item(i).ID, i + 1);
        QCOMPARE(l.Item(i).Nombre, i == 0 ? u"Uno"_s : u"Dos"_s);
        QCOMPARE(l.Item(i).Aux().Ejecutable.Ruta(), i == 0 ? u"/bin/uno"_s : u"/bin/dos"_s);
    }
    QCOMPARE(app.Ini().CerrarVentanasExplorer, explorer);
}

void PruebaConfiguracion::catalogoOrden() {
    TerminalPrueba& t = terminal();
    TAplicacion& app = t.app();
    nuevaEntrada(app, u"Zeta"_s, u"/bin/zeta"_s);
    nuevaEntrada(app, u"Alfa"_s, u"/bin/alfa"_s);
    auto v = dialogo();
    v->rbOrdenAlfabetico->setChecked(true);
    // Alphabetical order puts Alfa first, although it was inserted second.
    QCOMPARE(v->dbgApps->item(0, 1)->text(), u"Alfa"_s);
    // Column 4 shows Edad 0 as +3, and column 5 shows No for an entry without a shortcut.
    QCOMPARE(v->dbgApps->item(0, 4)->text(), u"+3"_s);
    QCOMPARE(v->dbgApps->item(0, 5)->text(), u"No"_s);
    QCOMPARE(v->dbgApps->item(0, 0)->background().color(), QColor(43, 219, 100));
    v->rbOrdenEntrada->setChecked(true);
    QCOMPARE(v->dbgApps->item(0, 1)->text(), u"Zeta"_s);
    // In entry order, row 1 holds Alfa, which is then moved up.
    v->dbgApps->setCurrentCell(1, 1);
    v->SubirAplicacion();
    QCOMPARE(v->dbgApps->item(0, 1)->text(), u"Alfa"_s);
    QCOMPARE(v->IDSeleccionado(), 1);
    // No to the deletion question keeps both rows; Sí removes the selected entry.
    t.mensajes.respuestaConfirmar = mrNo;
    v->BorrarAplicacion();
    QCOMPARE(v->dbgApps->rowCount(), 2);
    t.mensajes.respuestaConfirmar = mrSi;
    v->BorrarAplicacion();
    QCOMPARE(v->dbgApps->rowCount(), 1);
    QCOMPARE(v->dbgApps->item(0, 1)->text(), u"Zeta"_s);
}

// Every caption of every page, and the status bar's date, shows whole.
void PruebaConfiguracion::textosEnteros() {
    terminal();
    auto v = dialogo();
    // The test waits until the window is exposed, so layout sizes and font metrics are final.
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    const QStringList cortados = TextosCortados(*v);
    QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(u'\n')));
    QLabel* fecha = v->Panel(0);
    // The date text's width must fit inside the label's contents rectangle.
    QVERIFY(fecha->fontMetrics().horizontalAdvance(fecha->text()) <= fecha->contentsRect().width());
}

void PruebaConfiguracion::elegiblesEnElSelector_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("ejecutable");
    QTest::addColumn<bool>("listado");
    QTest::newRow("programa sin extensión") << u"juego"_s << true << true;
    QTest::newRow("entrada de escritorio") << u"juego.desktop"_s << false << true;
    QTest::newRow("texto") << u"leeme.txt"_s << false << false;
    QTest::newRow("exe de Windows sin permiso") << u"viejo.exe"_s << false << false;
}

// On Linux the program chooser lists what can be started, not "*.exe".
void PruebaConfiguracion::elegiblesEnElSelector() {
    QFETCH(QString, nombre);
    QFETCH(bool, ejecutable);
    QFETCH(bool, listado);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(nombre);
    crearArchivo(ruta);
    // The owner-execute bit is added only in the executable row.
    if (ejecutable)
        QFile::setPermissions(ruta, QFile::permissions(ruta) | QFileDevice::ExeOwner);
    QCOMPARE(TFiltroProgramas::EsPrograma(ruta), listado);
    QVERIFY(TFiltroProgramas::EsPrograma(dir.path()));  // folders to walk through
}

void PruebaConfiguracion::programaDeEntradaDeEscritorio() {
    terminal();
    QTemporaryDir dir;
    const QString programa = dir.filePath(u"juego"_s);
    crearArchivo(programa);
    QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner);
    const QString icono = dir.filePath(u"juego.png"_s);
    QImage dibujo(32, 32, QImage::Format_RGB32);
    dibujo.fill(Qt::red);
    QVERIFY(dibujo.save(icono));
    const QString entrada = dir.filePath(u"juego.desktop"_s);
    QFile f(entrada);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The entry has an Exec with a quoted path, one argument and the %U field code, plus a
    // localized Name[es] and an action section with its own Name.
    f.write(u"[Desktop Entry]\nType=Application\nName=Space Game\nName[es]=Juego espacial\n"
            "Exec=\"%1\" --pantalla-completa %U\nIcon=%2\n\n[Desktop Action Nueva]\nName=Otra\n"_s
                .arg(programa, icono)
                .toUtf8());
    f.close();
    auto e = crearEditor();
    e->TomarPrograma(entrada);
    // The quotes and %U are dropped, and the remaining argument goes to the parameters.
    QCOMPARE(e->edtRuta->text(), programa);
    QCOMPARE(e->edtParams->text(), u"--pantalla-completa"_s);
    // Name[es] is expected rather than Name, and the Nueva action's Name is not used.
    QCOMPARE(e->edtNombre->text(), u"Juego espacial"_s);
    QCOMPARE(e->edtImagen->text(), icono);
    QVERIFY(e->imgExe->isVisibleTo(e.get()));
    // The icon is loaded and shown: the pixel at (8,8) has the red fill.
    QCOMPARE(e->imgExe->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
    // A name the owner typed stays.
    e->edtNombre->setText(u"Mío"_s);
    e->TomarPrograma(entrada);
    QCOMPARE(e->edtNombre->text(), u"Mío"_s);
}

void PruebaConfiguracion::avisoDesdeVentanaModal_data() {
    QTest::addColumn<bool>("editor");
    QTest::addColumn<int>("respuesta");
    QTest::newRow("configuración, clic") << false << int(Respuesta::Clic);
    QTest::newRow("configuración, Enter") << false << int(Respuesta::Enter);
    QTest::newRow("editor, clic") << true << int(Respuesta::Clic);
    QTest::newRow("editor, Enter") << true << int(Respuesta::Enter);
}

// The client's own notice window, raised while the window waits modally.
void PruebaConfiguracion::avisoDesdeVentanaModal() {
    QFETCH(bool, editor);
    QFETCH(int, respuesta);
    TerminalPrueba& t = terminal();
    TMensaje mensaje{EntornoVentanas{}};
    MensajesVentanas reales(mensaje);
    // The application's messages go to the real window for this test and are pointed back at the
    // fake at the end.
    t.c->mensajes = &reales;
    QString motivo;
    if (editor) {
        auto v = crearEditor();
        MostrarModal(*v);
        // A description without a name makes Aceptar fail with a notice.
        v->edtDescripcion->setText(u"sin nombre todavía"_s);
        QVERIFY(!v->Aceptar());
        QVERIFY2(ContestarAviso(*v, Respuesta(respuesta), &motivo), qPrintable(motivo));
        QCOMPARE(v->edtDescripcion->text(), u"sin nombre todavía"_s);
    } else {
        auto v = dialogo();
        v->hide();
        MostrarModal(*v);
        v->edtDirectorio->setText(u"/algo/a/medias"_s);
        v->lbxCarpetas->setCurrentRow(0);
        // Removing row 0, the downloads entry, is refused with a notice, as the carpetas test
        // shows.
        v->QuitarCarpeta();
        QVERIFY2(ContestarAviso(*v, Respuesta(respuesta), &motivo), qPrintable(motivo));
        QCOMPARE(v->edtDirectorio->text(), u"/algo/a/medias"_s);
    }
    t.c->mensajes = &t.mensajes;
}

void PruebaConfiguracion::carpetas() {
    TerminalPrueba& t = terminal();
    auto v = dialogo();
    const QString c = t.carpeta.archivo(u"Compartida"_s);
    QDir().mkpath(c);
    // Row 0 is the downloads entry; removing it gives the first notice, and the list keeps its one
    // row.
    v->lbxCarpetas->setCurrentRow(0);
    v->QuitarCarpeta();
    QCOMPARE(t.mensajes.avisos.value(0), u"Seleccione antes una carpeta."_s);
    QCOMPARE(v->lbxCarpetas->count(), 1);
    v->edtDirectorio->setText(c);
    v->AnadirCarpeta();
    // A successful add clears the field.
    QVERIFY(v->edtDirectorio->text().isEmpty());
    v->edtDirectorio->setText(c);
    v->AnadirCarpeta();
    // Adding the same folder again is refused, and the list keeps 2 rows.
    QCOMPARE(t.mensajes.avisos.value(1), u"El directorio \"%1\" ya está incluido en la lista."_s.arg(c));
    QCOMPARE(v->lbxCarpetas->count(), 2);
    v->edtDirectorio->clear();
    v->AnadirCarpeta();
    QCOMPARE(t.mensajes.avisos.value(2), u"El campo \"Nombre de carpeta o unidad de disco\" no puede estar vacío."_s);
    t.mensajes.respuestaConfirmar = mrNo;
    // A folder that does not exist is not added when the question is answered No.
    v->edtDirectorio->setText(u"/no/existe"_s);
    v->AnadirCarpeta();
    QCOMPARE(v->lbxCarpetas->count(), 2);
    v->lbxCarpetas->setCurrentRow(1);
    v->QuitarCarpeta();
    QCOMPARE(v->lbxCarpetas->count(), 1);
}

// "Editor Skins" starts the skin editor of "Bin" with the chosen skin's path.
void PruebaConfiguracion::editorSkins() {
    TerminalPrueba& t = terminal();
    crearArchivo(UnirRuta(t.base->CarpetaBin(), u"qveditor"_s));
    auto v = dialogo();
    // Only log lines written after this point are examined.
    const int antes = t.diario().size();
    v->bbtnMostrarEditor->click();
    // Exactly one shell launch is expected, naming both the Bin editor and the selected skin's
    // full path.
    const QStringList d = t.diario().mid(antes).filter(u"shell\tejecutar"_s);
    QCOMPARE(d.size(), 1);
    QVERIFY2(d[0].contains(UnirRuta(t.base->CarpetaBin(), u"qveditor"_s)), qPrintable(d[0]));
    QVERIFY2(d[0].contains(UnirRuta(t.base->CarpetaSkins(), v->cbSkins->currentText())), qPrintable(d[0]));
}

// "&Probar" shows the saver chosen in the controls, saved or not.
void PruebaConfiguracion::probarSalvapantallas() {
    TerminalPrueba& t = terminal();
    auto v = dialogo();
    const QString pagina = t.carpeta.archivo(u"anuncio.html"_s);
    crearArchivo(pagina);
    v->rbSalvapantallasWeb->setChecked(true);
    v->sedtSalvapantallasTiempo->setValue(7);
    v->edtPublicidadRuta->setText(pagina);
    t.fabrica.registro.clear();
    v->bbtnProbarSalvapantallas->click();
    // The record shows type 2, time 7 and the page, which are the control values not yet saved.
    QCOMPARE(t.fabrica.registro.filter(u"crear publicidad"_s), QStringList{u"crear publicidad 2 7 "_s + pagina});
    QVERIFY(t.app().Salvapantallas().mostrado());
    // The saver is closed so it does not outlive the test.
    t.app().Salvapantallas().CerrarPublicidad();
}

void PruebaConfiguracion::editor_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("respuesta");
    QTest::addColumn<QString>("mensaje");
    // pagina is the tab caption expected in front after the failure.
    QTest::addColumn<QString>("pagina");
    QTest::newRow("sin nombre") << u"sin nombre"_s << int(mrSi)
                                << u"El campo \"Nombre programa\" no puede estar vacío."_s << u"General"_s;
    QTest::newRow("programa inexistente, no")
        << u"programa inexistente"_s << int(mrNo) << u"El archivo \"/no/existe\" no existe. ¿Desea continuar?"_s
        << u"General"_s;
    QTest::newRow("programa inexistente, sí") << u"programa inexistente"_s << int(mrSi) << QString() << QString();
    QTest::newRow("imagen inexistente, no")
        << u"imagen inexistente"_s << int(mrNo) << u"El archivo \"/no/existe.jpg\" no existe. ¿Desea continuar?"_s
        << u"General"_s;
    QTest::newRow("sin edad") << u"sin edad"_s << int(mrSi) << u"El campo \"Para mayores de \" no puede estar vacío."_s
                              << u"General"_s;
    // Combo index 1 is position 2, which Otra already holds.
    QTest::newRow("posición de otra entrada")
        << u"posición ocupada"_s << int(mrSi)
        << u"La posición 2 de acceso directo está ya ocupada. Seleccione otra para continuar."_s << u"Acceso directo"_s;
    // posición propia loads Otra itself, so its own position 2 does not conflict.
    QTest::newRow("posición de la misma entrada") << u"posición propia"_s << int(mrSi) << QString() << QString();
    QTest::newRow("acceso sin texto") << u"acceso sin texto"_s << int(mrSi)
                                      << u"El campo \"Nombre acceso directo\" no puede estar vacío."_s
                                      << u"Acceso directo"_s;
}

void PruebaConfiguracion::editor() {
    QFETCH(QString, caso);
    QFETCH(int, respuesta);
    QFETCH(QString, mensaje);
    QFETCH(QString, pagina);
    TerminalPrueba& t = terminal();
    TAplicacion& app = t.app();
    const QString programa = t.carpeta.archivo(u"programa"_s);
    crearArchivo(programa);
    const int otra = nuevaEntrada(app, u"Otra"_s, programa, 2);
    const int propia = nuevaEntrada(app, u"Propia"_s, programa);
    t.mensajes.respuestaConfirmar = respuesta;
    auto e = crearEditor();
    TAppPermitida entrada(app.BaseDatos(), app.base());
    entrada.CargarPorID(caso == u"posición propia"_s ? otra : propia, nullptr);
    // A second argument of 0 gives the Editando caption; 1 gives Insertando, as editorRecoge
    // shows.
    e->CargarEntrada(entrada, 0);
    QCOMPARE(e->Panel(1)->text(), u"Editando"_s);
    if (caso == u"sin nombre"_s) {
        e->edtNombre->clear();
    } else if (caso == u"programa inexistente"_s) {
        e->edtRuta->setText(u"/no/existe"_s);
    } else if (caso == u"imagen inexistente"_s) {
        e->edtImagen->setText(u"/no/existe.jpg"_s);
    } else if (caso == u"sin edad"_s) {
        e->cbEdad->setCurrentIndex(-1);
    } else if (caso == u"posición ocupada"_s || caso == u"posición propia"_s) {
        e->chkAccesoMostrar->setChecked(true);
        e->edtAccesoTexto->setText(u"Atajo"_s);
        e->cbAccesoIdx->setCurrentIndex(1);
    } else if (caso == u"acceso sin texto"_s) {
        e->chkAccesoMostrar->setChecked(true);
        e->edtAccesoTexto->clear();
    }
    const bool aceptado = e->Aceptar();
    QCOMPARE(aceptado, mensaje.isEmpty());
    const QStringList dichos = t.mensajes.avisos + t.mensajes.confirmaciones;
    if (aceptado) {
        QVERIFY(t.mensajes.avisos.isEmpty());
        return;
    }
    QVERIFY2(dichos.contains(mensaje), qPrintable(dichos.join(u'\n')));
    // The tab holding the failing field is brought to the front.
    QCOMPARE(e->pcPaginas->tabText(e->pcPaginas->currentIndex()), pagina);
}

// What the editor hands back: trimmed launch data, a switched-off shortcut
// stored as position 0 with no text, and the fixed closing mode.
void PruebaConfiguracion::editorRecoge() {
    TerminalPrueba& t = terminal();
    TAplicacion& app = t.app();
    auto e = crearEditor();
    QCOMPARE(e->Panel(1)->text(), u"Normal"_s);
    QCOMPARE(e->cbEdad->currentText(), u"3+"_s);
    // There are 16 age choices, and 3+ is selected by default.
    QCOMPARE(e->cbEdad->count(), 16);
    QVERIFY(e->rbAplicacion->isChecked() && e->chkVisible->isChecked());
    QVERIFY(!e->edtAccesoTexto->isEnabled());
    e->chkAccesoMostrar->setChecked(true);
    QVERIFY(e->edtAccesoTexto->isEnabled() && e->cbAccesoIdx->isEnabled());
    // The shortcut is switched off again before its fields are filled, so the typed values must be
    // discarded.
    e->chkAccesoMostrar->setChecked(false);
    e->edtNombre->setText(u"Juego"_s);
    e->edtRuta->setText(u"  /opt/juego  "_s);
    e->edtParams->setText(u" -f "_s);
    e->edtAccesoTexto->setText(u"Texto"_s);
    e->cbAccesoIdx->setCurrentIndex(3);
    e->cbEdad->setCurrentIndex(15);
    e->rbJuego->setChecked(true);
    TAppPermitida a(app.BaseDatos(), app.base());
    // These preset values must be overwritten when the editor collects the entry.
    a.Aux().TipoCierre = 3;
    a.Aux().NombreVentana = u"ventana"_s;
    e->RecogerEntrada(a);
    QCOMPARE(a.Aux().Ejecutable.Ruta(), u"/opt/juego"_s);
    QCOMPARE(a.Aux().Ejecutable.Params(), u"-f"_s);
    // With the shortcut off, position 0 and an empty text are stored despite the values typed.
    QCOMPARE(a.AccesoDirectoIdx, 0);
    QVERIFY(a.AccesoDirectoTexto.isEmpty());
    QCOMPARE(a.Aux().TipoCierre, qint16(0));
    QVERIFY(a.Aux().NombreVentana.isEmpty());
    // The age is stored as the combo index, so index 15 gives 15.
    QCOMPARE(a.Aux().Edad, qint16(15));
    // The Juego radio button is stored as Tipo 1.
    QCOMPARE(a.Aux().Tipo, quint8(1));
    // An entry with position 0 shows position "1".
    a.AccesoDirectoMostrar = true;
    e->CargarEntrada(a, 1);
    QCOMPARE(e->cbAccesoIdx->currentText(), u"1"_s);
    QCOMPARE(e->Panel(1)->text(), u"Insertando"_s);
}

void PruebaConfiguracion::reaperturaTrasDialogo_data() {
    QTest::addColumn<bool>("conCliente");
    QTest::newRow("terminal libre") << false;
    QTest::newRow("cliente asignado") << true;
}

// After the accepted dialog the terminal re-opens locked with the new
// settings, and makes a back-up only when no customer is assigned.
void PruebaConfiguracion::reaperturaTrasDialogo() {
    QFETCH(bool, conCliente);
    FabricaConDialogo fabrica;
    OpcionesTerminal o;
    o.fabricaPropia = &fabrica;
    TerminalPrueba& t = terminal(o);
    fabrica.entorno = EntornoVentanas{t.base.get(), nullptr};
    // Assigns a customer through a command in the |@-separated form that the terminal receives.
    if (conCliente)
        t.orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s);
    const E antes = t.app().Estado();
    QCOMPARE(antes, conCliente ? E::eaClienteAsignado : E::eaLibre);
    // The copy is removed so that its existence afterwards shows a backup was made.
    const QString copia = t.carpeta.archivo(u"Copia QVTerminales"_s);
    QFile::remove(copia);
    E durante = E::eaArrancando;
    // Captures the state while the dialog is up, then accepts with auto-start switched on.
    fabrica.respuesta = [&](TfrmConfiguracion& v) {
        durante = t.app().Estado();
        v.chkEjecutarInicio->setChecked(true);
        QVERIFY(v.Aceptar());
    };
    // Cleared so the order of progress texts reflects only this run.
    t.espera.textos.clear();
    t.app().Configurar(false);
    QCOMPARE(durante, E::eaConfigurando);
    QVERIFY(!t.app().ErrorArranque());
    QVERIFY(!t.app().ConfiguracionAbierta);
    // An assigned customer's session opens again at once, as after a restart.
    QCOMPARE(t.app().Estado(), conCliente ? E::eaClienteTrabajando : E::eaLibre);
    QVERIFY(t.app().AceptaComandos());
    QVERIFY(t.app().Configuracion().AutoArrancar());
    // indexOf gives -1 for a missing text, which would pass this comparison; the contains check
    // below covers that case.
    QVERIFY(t.espera.textos.indexOf(u"Grabando los datos"_s) <
            t.espera.textos.indexOf(u"Reabriendo la pantalla de bloqueo"_s));
    QVERIFY(t.espera.textos.contains(u"Grabando los datos"_s));
    QVERIFY(!t.espera.Abierta());
    // A backup is made only for a free terminal.
    QCOMPARE(QFileInfo::exists(copia), !conCliente);
    QVERIFY(t.com().Socket().Escuchando());
    if (conCliente)
        QCOMPARE(t.est().NombreCliente(), u"Ana"_s);
    else
        QCOMPARE(t.diario().filter(u"ventanas\tbarra-escritorio"_s).last(), u"ventanas\tbarra-escritorio\t0"_s);
}

void PruebaConfiguracion::guardadoFallido_data() {
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("cuando");
    QTest::addColumn<bool>("guardada");  // the new password reached the database
    QTest::newRow("configuración rechazada") << u"Configuracion"_s << QString() << false;
    QTest::newRow("restricciones rechazadas tras la configuración") << u"Restriccion"_s << QString() << true;
    // The dialog's save passes; the application object's store after it fails.
    QTest::newRow("recarga rechazada") << u"Configuracion"_s << u"when old.Password = new.Password"_s << true;
}

// A save the database refuses half-way: the terminal locks again with what
// is stored, takes commands, and the registry copy of the password never
// holds one the database does not.
void PruebaConfiguracion::guardadoFallido() {
    QFETCH(QString, tabla);
    QFETCH(QString, cuando);
    QFETCH(bool, guardada);
    FabricaConDialogo fabrica;
    OpcionesTerminal o;
    o.fabricaPropia = &fabrica;
    TerminalPrueba& t = terminal(o);
    fabrica.entorno = EntornoVentanas{t.base.get(), nullptr};
    // The registry copy starts equal to the stored password.
    t.base->GuardarPassword(t.opciones.password);
    // The dialog flips this switch, so the database shows whether the restrictions were saved.
    const bool oculta = t.app().Restriccion().Valor(TRestriccion::chkBTOcultar);
    // The trigger is built from the row's table and its optional WHEN clause.
    TConsulta(t.app().BaseDatos(),
              u"create trigger rechazo before update on %1 %2 "
              "begin select raise(abort, 'disco lleno'); end"_s.arg(tabla, cuando))
        .Ejecutar();
    fabrica.respuesta = [&](TfrmConfiguracion& v) {
        v.edtPassword->setText(u"nueva1"_s);
        v.edtPassword2->setText(u"nueva1"_s);
        v.Casilla(TRestriccion::chkBTOcultar)->setChecked(!oculta);
        QVERIFY(v.Aceptar());
    };
    t.app().Configurar(false);
    QVERIFY(t.errorLog().contains(u"disco lleno"_s));
    QVERIFY(!t.app().ErrorArranque());
    QCOMPARE(t.app().Estado(), E::eaLibre);
    QVERIFY(t.app().AceptaComandos());
    QVERIFY(t.com().Socket().Escuchando());
    QCOMPARE(t.diario().filter(u"ventanas\tbarra-escritorio"_s).last(), u"ventanas\tbarra-escritorio\t0"_s);
    // Both the live object and the registry copy must equal what the database holds.
    const QString password = guardada ? u"nueva1"_s : t.opciones.password;
    QCOMPARE(t.app().Configuracion().Password(), password);
    QCOMPARE(t.base->LeerPassword(), password);
    TBDRestriccion r(t.app().BaseDatos());
    r.Cargar();
    // The live restriction must match the stored one, whichever step failed.
    QCOMPARE(t.app().Restriccion().Valor(TRestriccion::chkBTOcultar), r.Valor(TRestriccion::chkBTOcultar));
    // The switches are saved after the configuration row.
    const bool casillasGuardadas = guardada && tabla != u"Restriccion"_s;
    QCOMPARE(r.Valor(TRestriccion::chkBTOcultar), casillasGuardadas ? !oculta : oculta);
    // After the failure a customer can still be assigned, which moves the terminal to
    // eaClienteAsignado.
    t.orden(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@18|@"_s);
    QCOMPARE(t.app().Estado(), E::eaClienteAsignado);
}

void PruebaConfiguracion::capturas() {
    TerminalPrueba& t = terminal();
    const QString programa = t.carpeta.archivo(u"navegador"_s);
    crearArchivo(programa);
    nuevaEntrada(t.app(), u"Navegador web"_s, programa, 1);
    // An entry whose program is missing makes the programs capture show the red cell.
    nuevaEntrada(t.app(), u"Juego de ajedrez"_s, u"/no/existe/ajedrez"_s);
    auto v = dialogo();
    // Each button is paired with the file name its page is saved under.
    const QList<std::pair<QToolButton*, QString>> paginas = {{v->tbtnSeguridad, u"seguridad"_s},
                                                             {v->tbtnMonedero, u"monedero"_s},
                                                             {v->tbtnApariencia, u"apariencia"_s},
                                                             {v->tbtnUsuario, u"avisos"_s},
                                                             {v->tbtnSalvapantallas, u"salvapantallas"_s},
                                                             {v->tbtnComunicacion, u"comunicacion"_s},
                                                             {v->tbtnCarpetas, u"carpetas"_s}};
    for (const auto& [boton, nombre] : paginas) {
        boton->click();
        if (boton == v->tbtnMonedero)
            v->pcConfiguracion->setCurrentWidget(v->tsMonedero);
        capturar(*v, u"configuracion_"_s + nombre);
    }
    v->pcConfiguracionFicha->setCurrentWidget(v->tsRestricciones);
    const QList<std::pair<QToolButton*, QString>> restricciones = {{v->tbtnBarraTareas, u"barra"_s},
                                                                   {v->tbtnEscritorio, u"escritorio"_s},
                                                                   {v->tbtnExplorador, u"explorador"_s},
                                                                   {v->tbtnUnidadesDisco, u"unidades"_s},
                                                                   {v->tbtnIE, u"ie"_s},
                                                                   {v->tbtnMSOffice, u"office"_s},
                                                                   {v->tbtnIconos, u"iconos"_s}};
    for (const auto& [boton, nombre] : restricciones) {
        boton->click();
        capturar(*v, u"restricciones_"_s + nombre);
    }
    v->pcConfiguracionFicha->setCurrentWidget(v->tsProgramas);
    capturar(*v, u"configuracion_programas"_s);
    auto e = crearEditor();
    TAppPermitida a(t.app().BaseDatos(), t.app().base());
    // Loads the first inserted entry, the browser with shortcut position 1, for the editor
    // captures.
    a.CargarPorID(1, nullptr);
    e->CargarEntrada(a, 0);
    capturar(*e, u"editor_general"_s);
    e->pcPaginas->setCurrentWidget(e->tsAcceso);
    capturar(*e, u"editor_acceso"_s);
}

QTEST_MAIN(PruebaConfiguracion)
#include "prueba_configuracion.moc"
