// The session record: write-through, batches, reset and loading.
#include "EntornoBD.h"
#include "db/UBDEstadoConexion.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

class PruebaEstado : public QObject {
    Q_OBJECT

    static qint64 filas(EntornoBD& e) { return Escalar(*e.bd, u"select count(*) from EstadoConexion"_s); }

private slots:
    void cargarTablaVacia() {
        EntornoBD e;
        TBDEstadoConexion s(*e.bd);
        s.SetEstado(2);  // written through: a row now exists
        e.sql(u"delete from EstadoConexion"_s);
        s.Cargar();
        QCOMPARE(s.Estado(), quint8(0));
        QCOMPARE(s.IDCliente(), -1);
        QCOMPARE(s.IDTarifa(), -1);
        QCOMPARE(s.TipoAsignacion(), qint8(-1));
        QCOMPARE(s.ModoEscritura(), TBDAcceso::kEscrituraNormal);
        QCOMPARE(filas(e), 0);  // loading never writes
    }

    void escrituraInmediata() {
        EntornoBD e;
        TBDEstadoConexion s(*e.bd);
        s.SetNombreCliente(u"Begoña"_s);
        s.SetTiempoUsado(17);
        QCOMPARE(filas(e), 1);
        e.reabrir();
        TBDEstadoConexion leido(*e.bd);
        leido.Cargar();
        QCOMPARE(leido.NombreCliente(), u"Begoña"_s);
        QCOMPARE(leido.TiempoUsado(), 17);
        QCOMPARE(filas(e), 1);
    }

    void lote() {
        EntornoBD e;
        TBDEstadoConexion s(*e.bd);
        s.LimpiarYGuardar();
        s.Lote([&] {
            s.SetIDCliente(12);
            s.SetNombreCliente(u"Ana"_s);
            s.SetEstado(1);
            s.SetTiempoMaximo(60);
            s.SetTipoAsignacion(3);
            s.SetEdad(16);
            // Nothing reaches the table in the middle of the batch.
            QCOMPARE(Escalar(*e.bd, u"select IDCliente from EstadoConexion"_s), -1);
        });
        QCOMPARE(s.ModoEscritura(), TBDAcceso::kEscrituraNormal);
        QCOMPARE(filas(e), 1);
        TConsulta q(*e.bd, u"select IDCliente, NombreCliente, Estado, TiempoMaximo, TipoAsignacion, Edad from EstadoConexion"_s);
        QVERIFY(q.Siguiente());
        QCOMPARE(q.Entero(u"IDCliente"_s), 12);
        QCOMPARE(q.Texto(u"NombreCliente"_s), u"Ana"_s);
        QCOMPARE(q.Entero(u"Estado"_s), 1);
        QCOMPARE(q.Entero(u"TiempoMaximo"_s), 60);
        QCOMPARE(q.Entero(u"TipoAsignacion"_s), 3);
        QCOMPARE(q.Entero(u"Edad"_s), 16);
    }

    void loteFallidoVuelveANormal() {
        EntornoBD e;
        TBDEstadoConexion s(*e.bd);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, s.Lote([] { throw std::runtime_error("parámetro"); }));
        QCOMPARE(s.ModoEscritura(), TBDAcceso::kEscrituraNormal);
        s.SetEstado(1);
        QCOMPARE(Escalar(*e.bd, u"select Estado from EstadoConexion"_s), 1);
    }

    void limpiarEscribeMenosUno() {
        EntornoBD e;
        TBDEstadoConexion s(*e.bd);
        s.SetIDCliente(5);
        s.SetIDTarifa(9);
        s.Limpiar();
        QCOMPARE(Escalar(*e.bd, u"select IDCliente from EstadoConexion"_s), 5);  // Limpiar writes nothing
        s.Guardar();
        TConsulta q(*e.bd, u"select IDCliente, IDTarifa, TipoAsignacion, Estado from EstadoConexion"_s);
        QVERIFY(q.Siguiente());
        QCOMPARE(q.Entero(u"IDCliente"_s), -1);
        QCOMPARE(q.Entero(u"IDTarifa"_s), -1);
        QCOMPARE(q.Entero(u"TipoAsignacion"_s), -1);
        QCOMPARE(q.Entero(u"Estado"_s), 0);
    }
};

QTEST_GUILESS_MAIN(PruebaEstado)
#include "prueba_bd_estado.moc"
