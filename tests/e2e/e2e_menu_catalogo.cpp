// A session for a customer of 12 on a terminal whose catalogue holds three
// programs for different ages, driven over TCP. The menu lives inside the
// client and offers no remote control, so this test checks what the server
// side can see: the session opens for that customer, the age the menus
// filter by is the one the server sent, the catalogue comes through the
// client's start and the session untouched, and nothing is started by
// itself. What the menu offers and starts is checked in-process by
// prueba_menu_catalogo, on the same catalogue and customer.
#include "db/Consulta.h"
#include "e2e/TerminalE2E.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

struct EntradaCatalogo {
    QString nombre;
    int edad;  // minimum age minus 3
    int tipo;  // 0 program, 1 game
};

// 3+, 12+ (just reached by the customer) and 16+.
const QList<EntradaCatalogo> kCatalogo = {{u"Pintar"_s, 0, 0}, {u"Aventura"_s, 9, 1}, {u"Carreras"_s, 13, 1}};

class Terminal {
public:
    TerminalE2E t;

    QString programa(const QString& nombre) const { return t.archivo(u"Apps/"_s + nombre.toLower() + u".sh"_s); }

    void preparar() {
        QDir().mkpath(t.archivo(u"Apps"_s));
        const BaseDatosE2E b = t.baseDatos();
        TConsulta(b, u"update Configuracion set EsNecesarioConfigurar = 0"_s).Ejecutar();
        int id = 1;
        for (const EntradaCatalogo& e : kCatalogo) {
            QFile f(programa(e.nombre));
            f.open(QIODevice::WriteOnly);
            f.write("#!/bin/sh\nexit 0\n");
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
            TConsulta(b,
                      u"insert into Aplicacion (ID, Nombre, Descrip, ImagenRuta, AccesoDirectoMostrar, "
                      "AccesoDirectoIdx, AccesoDirectoTexto) values (:id, :n, :d, '', -1, :id, :n)"_s)
                .Parametro(u"id"_s, id)
                .Parametro(u"n"_s, e.nombre)
                .Parametro(u"d"_s, u"Descripción de "_s + e.nombre)
                .Ejecutar();
            TConsulta(b,
                      u"insert into AplicacionAux (ID, IDAplicacion, NombreVentana, RutaExe, TipoCierre, "
                      "Visible, Edad, Tipo, Params) values (:id, :id, '', :r, 0, -1, :e, :t, '')"_s)
                .Parametro(u"id"_s, id)
                .Parametro(u"r"_s, programa(e.nombre))
                .Parametro(u"e"_s, e.edad)
                .Parametro(u"t"_s, e.tipo)
                .Ejecutar();
            ++id;
        }
    }
    // The catalogue as stored: name, program, age and visibility per entry.
    QStringList catalogo() const {
        const BaseDatosE2E b = t.baseDatos();
        TConsulta q(b,
                    u"select a.Nombre, aa.RutaExe, aa.Edad, aa.Visible from Aplicacion a "
                    "left join AplicacionAux aa on a.ID = aa.IDAplicacion order by a.ID"_s);
        QStringList r;
        while (q.Siguiente())
            r << u"%1 %2 %3 %4"_s.arg(q.Texto(u"Nombre"_s), q.Texto(u"RutaExe"_s))
                     .arg(q.Entero(u"Edad"_s))
                     .arg(q.Booleano(u"Visible"_s));
        return r;
    }
};

}  // namespace

class E2EMenuCatalogo : public QObject {
    Q_OBJECT
private slots:
    void sesionDeUnClienteDe12();
};

void E2EMenuCatalogo::sesionDeUnClienteDe12() {
    Terminal s;
    s.preparar();
    const QStringList antes = s.catalogo();
    QCOMPARE(antes.size(), 3);

    QVERIFY(s.t.arrancarYEsperar());
    QVERIFY(s.t.conectar());

    s.t.enviar(u"AsignarTerminal500|@Cafe|@12|@Ana|@60|@3|@4|@12|@"_s);
    s.t.enviar(u"Iniciar_Sesion_Usuario|@"_s);
    // Estado (field 3) 1 with a start time (field 4): the session is open.
    const QStringList e =
        s.t.esperarEstado([](const QStringList& c) { return c.value(3) == u"1"_s && !c.value(4).isEmpty(); });
    QVERIFY2(!e.isEmpty(), qPrintable(s.t.diario().join(u'\n')));
    QCOMPARE(e.value(1), u"12"_s);
    QCOMPARE(e.value(2), u"Ana"_s);
    QVERIFY(s.t.esperarDiario(u"ventanas\tbarra-escritorio\t1"_s));

    // The menus filter by the age kept in the session record.
    {
        const BaseDatosE2E b = s.t.baseDatos();
        TConsulta q(b, u"select Edad, NombreCliente from EstadoConexion"_s);
        QVERIFY(q.Siguiente());
        QCOMPARE(q.Entero(u"Edad"_s), qint64(12));
        QCOMPARE(q.Texto(u"NombreCliente"_s), u"Ana"_s);
    }
    // Opening the session neither rewrote the catalogue nor started any of it.
    QCOMPARE(s.catalogo(), antes);
    QVERIFY(s.t.diario().filter(u"shell\tejecutar\t"_s).isEmpty());
    QVERIFY(s.t.proceso().state() == QProcess::Running);
}

QTEST_MAIN(E2EMenuCatalogo)
#include "e2e_menu_catalogo.moc"
