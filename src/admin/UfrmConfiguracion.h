#pragma once
// The administrator's editor of everything the terminal stores: the
// configuration record, the lockdown switches, the allowed-application
// catalogue and the Config.ini settings. Changes count only once "Aceptar"
// passes every check; the catalogue is changed in the database at once and
// written back from the list loaded at start when the window is left.
#include "db/UBDRestriccion.h"
#include "screens/UfrmMaestro.h"

#include <QList>
#include <array>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace qv {

class Mensajes;
class TAplicacion;
class TAppPermitidaList;
class TBDConfiguracion;

class TfrmConfiguracion : public TfrmMaestro {
    Q_OBJECT

public:
    TfrmConfiguracion(const EntornoVentanas& entorno, TAplicacion& aplicacion, QWidget* parent = nullptr);
    ~TfrmConfiguracion() override;

    TAplicacion& Aplicacion() const { return aplicacion_; }

    // Shows the window modally; on "Aceptar" the controls are saved through
    // the application object, otherwise the catalogue and Config.ini are put
    // back. conProgreso: the wait window reports those steps and stays open
    // for the re-open that follows. True when accepted.
    static bool MostrarConfiguracion(const EntornoVentanas& entorno, TAplicacion& aplicacion, bool conProgreso);

    // The first item of the folder list.
    static QString TextoCarpetaDescargas();
    // Written into an empty start-page edit.
    static QString PaginaInicioPorDefecto();

    QLabel* lblSistema;
    QTabWidget* pcConfiguracionFicha;
    QWidget* tsConfiguracion;
    QWidget* tsRestricciones;
    QWidget* tsProgramas;
    QPushButton* bbtnAceptar;
    QPushButton* bbtnCancelar;

    // "&Configuración"
    QFrame* tbrConfiguracion;
    QToolButton* tbtnSeguridad;
    QToolButton* tbtnMonedero;
    QToolButton* tbtnApariencia;
    QToolButton* tbtnUsuario;
    QToolButton* tbtnSalvapantallas;
    QToolButton* tbtnComunicacion;
    QToolButton* tbtnCarpetas;
    QStackedWidget* pcConfiguracion;
    QWidget* tsSeguridad;
    QWidget* tsMonedero;
    QWidget* tsApariencia;
    QWidget* tsUsuario;
    QWidget* tsSalvapantallas;
    QWidget* tsComunicacion;
    QWidget* tsCarpetas;

    QCheckBox* chkEjecutarInicio;
    QCheckBox* chkCerrarAppsAbiertas;
    QCheckBox* chkCerrarVentanasExplorer;
    QCheckBox* chkApagarEquipo;
    QLineEdit* edtPassword;
    QLineEdit* edtPassword2;
    QCheckBox* chkProtegerDesktop;
    QCheckBox* chkProtegerFavorites;
    QCheckBox* chkProtegerStartMenu;
    QCheckBox* chkProtegerQuickLaunch;

    QCheckBox* chkMonedero;
    QComboBox* cbPuertoSerie;
    QCheckBox* chkBloquear;
    QRadioButton* rbMonederoDejar;
    QRadioButton* rbMonederoCerrarApps;
    QRadioButton* rbMonederoCerrarSesion;
    QRadioButton* rbMonederoReiniciar;
    QSpinBox* sedtMonederoTiempo;

    QComboBox* cbSkins;
    QRadioButton* rbAparienciaSkin;
    QRadioButton* rbAparienciaEscritorio;
    QCheckBox* chkMostrarListaProgramas;
    QCheckBox* chkAccDirectoVolumen;
    QCheckBox* chkAccDirectoDescargas;
    QCheckBox* chkMinimizarInicio;
    QPushButton* bbtnMostrarEditor;

    QCheckBox* chkAvisoSonoro;
    QLineEdit* edtArchivoSonido;
    QPushButton* bbtnArchivoSonido;
    QPushButton* bbtnReproducirSonido;
    QSpinBox* sedtAvisoSonoroTiempo;
    QCheckBox* chkAvisoVisual;
    QSpinBox* sedtAvisoVisualTiempo;

    QLineEdit* edtPuertoComunicacion;
    QPushButton* bbtnPuertoDefecto;

    QRadioButton* rbSalvapantallasDesactivado;
    QRadioButton* rbSalvapantallasWindows;
    QRadioButton* rbSalvapantallasWeb;
    QRadioButton* rbSalvapantallasFlash;
    QSpinBox* sedtSalvapantallasTiempo;
    QLineEdit* edtPublicidadRuta;
    QPushButton* bbtnPublicidadRuta;
    QPushButton* bbtnProbarSalvapantallas;

    QListWidget* lbxCarpetas;
    QLineEdit* edtDirectorio;
    QPushButton* bbtnAddDir;
    QPushButton* bbtnBuscarDir;
    QPushButton* bbtnDropDir;

    // "&Restricciones"
    QFrame* tbrRestricciones;
    QToolButton* tbtnBarraTareas;
    QToolButton* tbtnEscritorio;
    QToolButton* tbtnExplorador;
    QToolButton* tbtnUnidadesDisco;
    QToolButton* tbtnIE;
    QToolButton* tbtnMSOffice;
    QToolButton* tbtnIconos;
    QPushButton* bbtnTodas;
    QPushButton* bbtnNinguna;
    QPushButton* bbtnPorDefecto;
    QStackedWidget* pcRestricciones;
    // Pages by the row that stores their switches (1..7).
    QWidget* PaginaRestriccion(int fila) const { return paginasRestriccion_.value(fila - 1); }
    QCheckBox* Casilla(TRestriccion r) const { return casillas_[size_t(r)]; }
    // 'A' to 'Z'.
    QCheckBox* CasillaUnidad(QChar letra) const;
    QLineEdit* edtIEPaginaInicio;
    QPushButton* bbtnPagInicioVer;
    QLineEdit* edtIERutaDescargas;
    QPushButton* bbtnDescargasBuscar;

    // "&Programas permitidos"
    QTableWidget* dbgApps;
    QPushButton* bbtnNuevo;
    QPushButton* bbtnEditar;
    QPushButton* bbtnBorrar;
    QPushButton* bbtnSubir;
    QPushButton* bbtnBajar;
    QGroupBox* rgOrdenacion;
    QRadioButton* rbOrdenAlfabetico;
    QRadioButton* rbOrdenEntrada;
    QMenu* pmApps;

    // The checks of "Aceptar"; closes the window when they all pass.
    bool Aceptar();
    // Copies the controls into the application's configuration, Config.ini
    // object and switches (the password excepted: SalvarDatos saves it).
    void RecogerDatos();
    // Saves through the application object, the registry copy of the
    // password after the database holds it.
    void SalvarDatos();

    // Catalogue actions on the selected row.
    void NuevaAplicacion();
    void EditarAplicacion();
    void BorrarAplicacion();
    void SubirAplicacion();
    void BajarAplicacion();
    // Fills the grid from the database in the chosen order, on entry id.
    void AbrirCatalogo(int id = 0);
    // ID of the entry of the grid's current row; 0 when none.
    int IDSeleccionado() const;
    // Entries shown by the grid, in its order.
    const TAppPermitidaList& Catalogo() const { return *catalogo_; }

    // Restriction buttons.
    void MarcarTodas(bool activo);
    void PorDefecto();

    // Folder list buttons.
    void AnadirCarpeta();
    void QuitarCarpeta();

    void MostrarEditorSkins();
    void ProbarSalvapantallas();

protected:
    void CargarImagenes() override {}
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

public:
    // Closing other than by "Aceptar" asks first.
    void reject() override;

private:
    Mensajes* mensajes() const;
    void crearConfiguracion();
    void crearSeguridad();
    void crearMonedero();
    void crearApariencia();
    void crearAvisos();
    void crearSalvapantallas();
    void crearComunicacion();
    void crearCarpetas();
    void crearRestricciones();
    void crearProgramas();
    void cargarDatos();
    void actualizarDependientes();
    void irAPagina(QWidget* pagina);
    void irARestriccion(int fila);
    bool comprobarCarpeta(const QString& carpeta, bool preguntar);
    bool validarConfiguracion();
    bool comprobarCatalogo();
    void llenarConfiguracion(TBDConfiguracion& c) const;
    void buscarSonido();
    void buscarPublicidad();
    void buscarDescargas();
    void buscarDirectorio();
    int tipoPublicidad() const;
    QString rutaSkin() const;

    TAplicacion& aplicacion_;
    std::array<QCheckBox*, kNumRestricciones> casillas_{};
    std::array<QCheckBox*, 26> unidades_{};
    QList<QWidget*> paginasRestriccion_;
    std::unique_ptr<TAppPermitidaList> catalogo_;
    bool mostrada_ = false;
};

}  // namespace qv
