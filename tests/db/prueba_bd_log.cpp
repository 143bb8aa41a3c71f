// The event log: pruning, the report query and its reason column.
#include "EntornoBD.h"
#include "db/UBDEstadoConexion.h"
#include "db/UBDLog.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

// Each test builds its own EntornoBD, so no rows carry over from one test to the next.
class PruebaLog : public QObject {
    Q_OBJECT

    // n rows with IDs from 1, all of type 1.
    static void llenar(EntornoBD& e, int n) {
        // All n inserts go through one transaction and one prepared statement. Only the ID is
        // bound; the date, type and notes are fixed in the SQL.
        TTransaccion t(*e.bd);
        TConsulta q(*e.bd,
                    u"insert into Log (ID, FechaHora, Tipo, Notas) values (?, '2024-03-01T08:00:00.000', 1, 'x')"_s);
        for (int i = 1; i <= n; ++i) {
            q.Parametro(1, i);
            q.Ejecutar();
            // Reiniciar readies the same statement to run again with the next ID.
            q.Reiniciar();
        }
        t.Confirmar();
    }

private slots:
    void poda_data() {
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("quedan");
        QTest::addColumn<int>("menor");
        // With 50000 rows, RegistrarInicio prunes nothing and adds ID 50001. That leaves 50001
        // rows, the lowest with ID 1.
        QTest::newRow("50000: solo se añade") << 50000 << 50001 << 1;
        // With 50001 rows, the oldest 2001 (IDs 1 to 2001) go and the start entry is added: 50002
        // - 2001 = 48001 rows, the lowest with ID 2002.
        QTest::newRow("50001: se poda el bloque más viejo") << 50001 << 50001 - 2001 + 1 << 2002;
    }
    void poda() {
        QFETCH(int, filas);
        QFETCH(int, quedan);
        QFETCH(int, menor);
        EntornoBD e;
        llenar(e, filas);
        TBDLog log(*e.bd);
        log.RegistrarInicio();
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Log"_s), quedan);
        QCOMPARE(Escalar(*e.bd, u"select min(ID) from Log"_s), menor);
        // The start entry takes the ID after the highest one, so max is filas + 1 in both rows.
        QCOMPARE(Escalar(*e.bd, u"select max(ID) from Log"_s), filas + 1);
    }

    // The prune goes by the number of rows, not by the span of their IDs.
    void podaConHuecos() {
        EntornoBD e;
        llenar(e, 50000);
        // IDs 25001 to 50000 are first negated, then mapped by 10000 - ID to 35001 to 60000. There
        // are still 50000 rows, but they span 1 to 60000 with no rows from 25001 to 35000.
        e.sql(u"update Log set ID = -ID where ID > 25000; update Log set ID = 10000 - ID where ID < 0"_s);
        TBDLog log(*e.bd);
        log.RegistrarInicio();
        // Had the prune gone by the ID span of 60000, this first call would already have removed
        // rows. By count, 50000 is not over the limit, and only ID 60001 is added.
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Log"_s), 50001);
        QCOMPARE(Escalar(*e.bd, u"select min(ID) from Log"_s), 1);
        // Now 50001 rows are present, the same case as the second row of poda.
        log.RegistrarInicio();
        // IDs 1 to 2001 go; the gap holds no rows.
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Log"_s), 50002 - 2001);
        QCOMPARE(Escalar(*e.bd, u"select min(ID) from Log"_s), 2002);
    }

    void calcNotas_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("notas");
        QTest::addColumn<QString>("esperado");
        // A close note ends in "= " and a digit. CalcNotas drops those two characters and, for
        // digits 1 to 4, appends the action's word, so "...cierre = 4" becomes "...cierre
        // Apagado".
        const QString cierre = u"Cerrando programa Tipo de cierre = "_s;
        const QString sinAccion = u"Cerrando programa Tipo de cierre "_s;
        QTest::newRow("ninguna") << 3 << cierre + u"0"_s << sinAccion;
        QTest::newRow("desbloquear") << 3 << cierre + u"1"_s << sinAccion + u"Desbloqueado"_s;
        QTest::newRow("cerrar sesión") << 3 << cierre + u"2"_s << sinAccion + u"Cerrada la sesión"_s;
        QTest::newRow("reiniciar") << 3 << cierre + u"3"_s << sinAccion + u"Reiniciado"_s;
        QTest::newRow("apagar") << 3 << cierre + u"4"_s << sinAccion + u"Apagado"_s;
        // A digit outside 1 to 4, such as 0 or 9, leaves the trailing space and adds no word.
        QTest::newRow("cifra desconocida") << 3 << cierre + u"9"_s << sinAccion;
        // Notes without the "= digit" ending pass through unchanged, and a null string stays null.
        QTest::newRow("sin cifra") << 3 << u"Cerrando"_s << u"Cerrando"_s;
        QTest::newRow("vacío") << 3 << QString() << QString();
        QTest::newRow("inicio") << 0 << u"Iniciando programa"_s << u"Iniciando programa"_s;
        // In these rows, session entries of types 1 and 2 give a null string whatever their notes
        // say.
        QTest::newRow("sesión") << 1 << u"Iniciando sesión."_s << QString();
        QTest::newRow("fin de sesión") << 2 << u"Finalizando sesión."_s << QString();
    }
    void calcNotas() {
        QFETCH(int, tipo);
        QFETCH(QString, notas);
        QFETCH(QString, esperado);
        QCOMPARE(TBDLog::CalcNotas(tipo, notas), esperado);
    }

    void informe() {
        EntornoBD e;
        TBDLog log(*e.bd);
        TBDEstadoConexion s(*e.bd);
        s.SetNombreCliente(u"Luis"_s);
        log.RegistrarInicio();
        log.RegistrarInicioSesion(s);
        log.RegistrarFinSesion(s);
        // Four entries of types 0, 1, 2 and 3 are written today, in that order.
        log.RegistrarCierre(TAccionSalir::asApagar);
        // Written on another day: outside a one-day report.
        e.sql(u"insert into Log (ID, FechaHora, Tipo, Notas) values (99, '2001-01-01T00:00:00.000', 0, 'viejo')"_s);
        const QDate hoy = QDate::currentDate();
        // The range is in whole days, and the same day as start and end covers that day.
        const auto filas = log.AbrirInforme(hoy, hoy);
        QCOMPARE(filas.size(), 2);  // session entries never appear
        QCOMPARE(filas[0].Tipo, 0);
        QCOMPARE(filas[0].CalcNotas, u"Iniciando programa"_s);
        QCOMPARE(filas[1].Tipo, 3);
        QCOMPARE(filas[1].CalcNotas, u"Cerrando programa Tipo de cierre Apagado"_s);
        QCOMPARE(filas[1].FechaHora.date(), hoy);
        // A start date after the end date yields no rows.
        QVERIFY(log.AbrirInforme(hoy.addDays(1), hoy).isEmpty());
        QCOMPARE(log.AbrirInforme(QDate(2001, 1, 1), QDate(2001, 1, 1)).size(), 1);  // midnight is inside
    }

    void notasDeSesion() {
        EntornoBD e;
        TBDLog log(*e.bd);
        TBDEstadoConexion s(*e.bd);
        // All six fields are set in one Lote call before either entry is written, so both notes
        // see the same state.
        s.Lote([&] {
            s.SetIDCliente(4);
            s.SetNombreCliente(u"Marta"_s);
            s.SetEstado(1);
            s.SetHoraInicio(u"01/03/2024 10:00:00"_s);
            s.SetTipoAsignacion(3);
            s.SetEdad(20);
        });
        log.RegistrarInicioSesion(s);
        log.RegistrarFinSesion(s);
        TConsulta q(*e.bd, u"select Tipo, Notas from Log order by ID"_s);
        QVERIFY(q.Siguiente());
        // The start note lists seven fields in a fixed order, with the unset HoraFin left empty.
        QCOMPARE(q.Texto(u"Notas"_s),
                 u"Iniciando sesión. IDCliente: 4, Nombre: Marta, Estado: 1, HoraInicio: "
                 "01/03/2024 10:00:00, HoraFin: , TipoAsignacion: 3, Edad: 20."_s);
        QVERIFY(q.Siguiente());
        QCOMPARE(q.Entero(u"Tipo"_s), 2);
        // The end note carries the same fields except Edad.
        QCOMPARE(q.Texto(u"Notas"_s),
                 u"Finalizando sesión. IDCliente: 4, Nombre: Marta, Estado: 1, HoraInicio: "
                 "01/03/2024 10:00:00, HoraFin: , TipoAsignacion: 3."_s);
    }
};

QTEST_GUILESS_MAIN(PruebaLog)
#include "prueba_bd_log.moc"
