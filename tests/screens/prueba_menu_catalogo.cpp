// A customer of 12 on a catalogue of three programs for different ages,
// from the server's commands to a launch: the commands go through the real
// command handler, the session start builds the real session screen over a
// real database and the simulated platform, and what each menu offers and
// starts is read from its widgets and from the journal.
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "comm/Protocolo.h"
#include "comun/TerminalPrueba.h"
#include "db/BaseDatosInicial.h"
#include "db/Consulta.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBDConfiguracion.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"
#include "platform/simulada/Diario.h"
#include "screens/CrearSeleccion.h"
#include "screens/UdmIconos.h"
#include "screens/UfrmSeleccion.h"
#include "screens/UfrmSeleccionEscritorio.h"
#include "skins/UQVBevel.h"
#include "skins/UframeSkinSeleccion.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// The session screens are the real ones; the rest stays fake.
class FabricaSeleccionReal : public FabricaFalsa {
public:
    EntornoVentanas entorno;
    std::unique_ptr<PantallaSeleccion> CrearSeleccion(TAplicacion& a, bool escritorio) override {
        registro << u"crear seleccion"_s;
        return CrearPantallaSeleccion(entorno, a, escritorio);
    }
};

struct EntradaCatalogo {
    QString nombre;
    int edad;  // minimum age minus 3
    int tipo;  // 0 program, 1 game
};

// 3+, 12+ (just reached by the customer) and 16+; each one a quick access
// in its own slot, in entry order.
const QList<EntradaCatalogo> kCatalogo = {{u"Pintar"_s, 0, 0}, {u"Aventura"_s, 9, 1}, {u"Carreras"_s, 13, 1}};

}  // namespace

class PruebaMenuCatalogo : public QObject {
    Q_OBJECT

    std::unique_ptr<TerminalPrueba> t_;
    FabricaSeleccionReal fabrica_;
    std::unique_ptr<TdmIconos> iconos_;

    TAplicacion& app() { return *t_->c->aplicacion; }
    QString programa(const QString& nombre) const {
        return t_->carpeta.archivo(u"Apps/"_s + nombre.toLower() + u".sh"_s);
    }

    void preparar(int formato) {
        QDir().mkpath(t_->carpeta.archivo(u"Apps"_s));
        int slot = 1;
        for (const EntradaCatalogo& e : kCatalogo) {
            QFile f(programa(e.nombre));
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/sh\nexit 0\n");
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
            TAppPermitida a(app().BaseDatos(), *t_->base);
            a.Nombre = e.nombre;
            a.Descrip = u"Descripción de "_s + e.nombre;
            a.AccesoDirectoMostrar = true;
            a.AccesoDirectoIdx = slot++;
            a.AccesoDirectoTexto = e.nombre;
            a.Aux().Visible = true;
            a.Aux().Edad = qint16(e.edad);
            a.Aux().Tipo = quint8(e.tipo);
            a.Aux().Ejecutable.SetRuta(programa(e.nombre));
            a.Nuevo();
        }
        TConsulta(app().BaseDatos(), u"update Configuracion set Ordenacion = 1, FormatoSeleccion = :f"_s)
            .Parametro(u"f"_s, formato)
            .Ejecutar();
        // As at start-up: the catalogue and the settings come from the database.
        app().LeerBaseDatos();
        app().ForzarEstado(TEstadoAplicacion::eaLibre);
    }
    void comando(const QString& linea) {
        const TComando c = CortarLinea(linea);
        t_->c->comunicacion->ProcesarComando(c.nombre, c.parametros);
    }
    // Assigns the customer and opens the session as the server would.
    TfrmSeleccionBase* abrirSesion() {
        comando(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@12|@"_s);
        comando(u"Iniciar_Sesion_Usuario|@"_s);
        auto* s = dynamic_cast<TPantallaSeleccionVentana*>(t_->c->seleccion.get());
        return s ? s->ventana() : nullptr;
    }
    QList<QStringList> arranques() const {
        QList<QStringList> r;
        for (const QStringList& l : Diario::leer(t_->carpeta.diario()))
            if (l.size() == 6 && l[0] == u"shell"_s && l[1] == u"ejecutar"_s)
                r << l.mid(2);
        return r;
    }
    QStringList arranque(const QString& nombre) const {
        return {programa(nombre), QString(), QFileInfo(programa(nombre)).absolutePath(), u"normal"_s};
    }
    static QStringList filas(QTreeWidget* l) {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            r << l->topLevelItem(i)->text(0);
        return r;
    }

private slots:
    void init() {
        fabrica_.registro.clear();
        OpcionesTerminal o;
        o.arrancar = false;
        o.soloAplicacion = true;
        o.fabricaPropia = &fabrica_;
        t_ = std::make_unique<TerminalPrueba>(o);
        t_->base->fijarGeometria(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 738));
        iconos_ = std::make_unique<TdmIconos>();
        fabrica_.entorno = {t_->base.get(), iconos_.get()};
    }
    void cleanup() {
        if (t_) {
            QPointer<TfrmSeleccionBase> v;
            if (auto* s = dynamic_cast<TPantallaSeleccionVentana*>(t_->c->seleccion.get()))
                v = s->ventana();
            t_->c->seleccion.reset();
            delete v.data();  // the screen frees itself later; the test ends now
        }
        t_.reset();
        fabrica_.entorno = {};
        iconos_.reset();
    }

    // The skinned menu: games and programs for 12, the quick accesses of
    // the allowed entries only, and what the list and the slots start.
    void menu() {
        preparar(0);
        auto* m = qobject_cast<TfrmSeleccion*>(abrirSesion());
        QVERIFY2(m, qPrintable(t_->mensajes.errores.join(u'\n')));
        QCOMPARE(int(app().EstadoConexion().Edad()), 12);
        QCOMPARE(app().Estado(), TEstadoAplicacion::eaClienteTrabajando);
        QCOMPARE(m->NombreCliente(), u"Ana"_s);

        auto* lista = m->frameSkinSeleccion->lvwApps();
        m->frameSkinSeleccion->boton(u"btnJuegos"_s)->clic();
        QCOMPARE(filas(lista), QStringList{u"Aventura"_s});
        m->frameSkinSeleccion->boton(u"btnProgramas"_s)->clic();
        QCOMPARE(filas(lista), QStringList{u"Pintar"_s});

        QCOMPARE(m->Acceso(1) ? m->Acceso(1)->Ruta() : QString(), programa(u"Pintar"_s));
        QCOMPARE(m->Acceso(2) ? m->Acceso(2)->Ruta() : QString(), programa(u"Aventura"_s));
        QVERIFY(!m->Acceso(3));

        QVERIFY(arranques().isEmpty());
        m->frameSkinSeleccion->boton(u"btnJuegos"_s)->clic();
        lista->setCurrentItem(lista->topLevelItem(0));
        m->frameSkinSeleccion->boton(u"btnIniciar"_s)->clic();
        // The slot of the 16+ entry starts nothing; the others their own.
        for (int i : {3, 1})
            m->frameSkinSeleccion->boton(u"btnApp%1"_s.arg(i))->clic();
        QCOMPARE(arranques(), (QList<QStringList>{arranque(u"Aventura"_s), arranque(u"Pintar"_s)}));
        QVERIFY(t_->mensajes.errores.isEmpty());
    }

    // The desktop-style window has no filter: both allowed kinds, in entry order.
    void escritorio() {
        preparar(1);
        auto* e = qobject_cast<TfrmSeleccionEscritorio*>(abrirSesion());
        QVERIFY2(e, qPrintable(t_->mensajes.errores.join(u'\n')));
        QStringList ofrecidas;
        for (int i = 0; i < e->cbApps->count(); ++i)
            ofrecidas << e->cbApps->itemText(i);
        QCOMPARE(ofrecidas, (QStringList{u"Pintar"_s, u"Aventura"_s}));
        e->cbApps->setCurrentIndex(1);
        e->bbtnInicio->click();
        QCOMPARE(arranques(), QList<QStringList>{arranque(u"Aventura"_s)});
    }
};

QTEST_MAIN(PruebaMenuCatalogo)
#include "prueba_menu_catalogo.moc"
