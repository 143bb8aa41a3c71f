// The session record: write-through, batches, reset and loading.
#include "EntornoBD.h"
#include "db/Motor.h"
#include "db/UBDEstadoConexion.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// Each setter, handed a number (as text for the text properties).
struct Propiedad {
    // This string is also used as the row name in mismoValorNoEscribe_data.
    const char* nombre;
    void (*fijar)(TBDEstadoConexion&, int);
};
// Each property gets one entry. Text setters receive the number as text, and the byte setters
// receive a cast, so the 7 and 8 used in the tests fit every type.
const Propiedad kPropiedades[] = {
    {"Estado", [](TBDEstadoConexion& s, int v) { s.SetEstado(quint8(v)); }},
    {"IDCliente", [](TBDEstadoConexion& s, int v) { s.SetIDCliente(v); }},
    {"NombreCliente", [](TBDEstadoConexion& s, int v) { s.SetNombreCliente(QString::number(v)); }},
    {"Edad", [](TBDEstadoConexion& s, int v) { s.SetEdad(quint8(v)); }},
    {"HoraInicio", [](TBDEstadoConexion& s, int v) { s.SetHoraInicio(QString::number(v)); }},
    {"HoraFin", [](TBDEstadoConexion& s, int v) { s.SetHoraFin(QString::number(v)); }},
    {"ProgramaActual", [](TBDEstadoConexion& s, int v) { s.SetProgramaActual(QString::number(v)); }},
    {"TiempoMaximo", [](TBDEstadoConexion& s, int v) { s.SetTiempoMaximo(v); }},
    {"TiempoUsado", [](TBDEstadoConexion& s, int v) { s.SetTiempoUsado(v); }},
    {"IDTarifa", [](TBDEstadoConexion& s, int v) { s.SetIDTarifa(v); }},
    {"TipoAsignacion", [](TBDEstadoConexion& s, int v) { s.SetTipoAsignacion(qint8(v)); }},
};

}  // namespace

class PruebaEstado : public QObject {
    Q_OBJECT

    static qint64 filas(EntornoBD& e) { return Escalar(*e.bd, u"select count(*) from EstadoConexion"_s); }
    // Rows written through this connection so far.
    static int escrituras(EntornoBD& e) { return sqlite3_total_changes(e.bd->conexion()); }

private slots:
    // Loading from an empty table gives the defaults: Estado 0, IDCliente, IDTarifa and
    // TipoAsignacion -1, and normal write mode.
    void cargarTablaVacia() {
        EntornoBD e;
        TBDEstadoConexion s(*e.bd);
        s.SetEstado(2);  // written through: a row now exists
        // The row is deleted behind the object's back, so Cargar meets an empty table.
        e.sql(u"delete from EstadoConexion"_s);
        s.Cargar();
        QCOMPARE(s.Estado(), quint8(0));
        QCOMPARE(s.IDCliente(), -1);
        QCOMPARE(s.IDTarifa(), -1);
        QCOMPARE(s.TipoAsignacion(), qint8(-1));
        QCOMPARE(s.ModoEscritura(), TBDAcceso::kEscrituraNormal);
        QCOMPARE(filas(e), 0);  // loading never writes
    }

    // Each setter writes at once, and later setters update the same row instead of adding one; the
    // count stays at 1 after two setters and after reopening.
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

    // The usage tick sets the minutes every few seconds; they change once a
    // minute, and only a change may cost a write.
    void mismoValorNoEscribe_data() {
        QTest::addColumn<int>("propiedad");
        for (int i = 0; i < int(std::size(kPropiedades)); ++i)
            QTest::newRow(kPropiedades[i].nombre) << i;
    }
    void mismoValorNoEscribe() {
        QFETCH(int, propiedad);
        const Propiedad& p = kPropiedades[propiedad];
        EntornoBD e;
        TBDEstadoConexion s(*e.bd);
        // LimpiarYGuardar first makes sure the row exists and nothing is pending, so the baseline
        // counts only the setter calls that follow.
        s.LimpiarYGuardar();
        const int antes = escrituras(e);
        // Worked sequence: setting 7 writes one row (antes + 1), setting 7 again writes nothing
        // (still antes + 1), and setting 8 writes again (antes + 2).
        p.fijar(s, 7);
        QCOMPARE(escrituras(e), antes + 1);
        p.fijar(s, 7);
        QCOMPARE(escrituras(e), antes + 1);
        p.fijar(s, 8);
        QCOMPARE(escrituras(e), antes + 2);
        // Loaded from the table, the record is known to match it.
        TBDEstadoConexion leido(*e.bd);
        leido.Cargar();
        // The table already holds 8, so a freshly loaded record set to 8 must not write.
        p.fijar(leido, 8);
        QCOMPARE(escrituras(e), antes + 2);
    }

    // Values held in memory but not yet in the table are written by the next
    // setter, even one that changes nothing itself.
    void pendienteSeEscribeAunSinCambio() {
        EntornoBD e;
        TBDEstadoConexion s(*e.bd);
        // This writes 5. Limpiar then resets memory without writing, and SetEstado(0) leaves
        // Estado at 0 but still writes the pending cleared record, so the table shows -1.
        s.SetIDCliente(5);
        s.Limpiar();
        s.SetEstado(0);
        QCOMPARE(Escalar(*e.bd, u"select IDCliente from EstadoConexion"_s), -1);
        const int antes = escrituras(e);
        // The batch writes once at its end, and the repeated 3 afterwards writes nothing, so the
        // total is antes + 1.
        s.Lote([&] { s.SetTiempoUsado(3); });
        s.SetTiempoUsado(3);
        QCOMPARE(escrituras(e), antes + 1);
        // A batch that ends without its write leaves the record pending.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, s.Lote([&] {
            s.SetTiempoUsado(4);
            throw std::runtime_error("parámetro");
        }));
        // The 4 set inside the failed batch was never written, so setting 4 again still writes it.
        s.SetTiempoUsado(4);
        QCOMPARE(Escalar(*e.bd, u"select TiempoUsado from EstadoConexion"_s), 4);
    }

    void lote() {
        EntornoBD e;
        TBDEstadoConexion s(*e.bd);
        // Saving first gives the batch a row whose IDCliente is -1, which the check inside the
        // batch relies on.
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
        // After the batch the record is back in normal write mode, and the row count shows that
        // the batch updated the row rather than adding one.
        QCOMPARE(s.ModoEscritura(), TBDAcceso::kEscrituraNormal);
        QCOMPARE(filas(e), 1);
        TConsulta q(
            *e.bd,
            u"select IDCliente, NombreCliente, Estado, TiempoMaximo, TipoAsignacion, Edad from EstadoConexion"_s);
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
        // Even an empty batch that throws must restore normal write mode, so the next setter
        // writes at once.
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
        // Guardar writes the cleared values: -1 for both IDs and TipoAsignacion, and 0 for Estado.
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
