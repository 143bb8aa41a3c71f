// The restriction switches as seven strings, and the advertising row.
#include "EntornoBD.h"
#include "db/UBDPublicidad.h"
#include "db/UBDRestriccion.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

class PruebaRestriccion : public QObject {
    Q_OBJECT

    static QString valor(EntornoBD& e, int id) {
        return TextoEscalar(*e.bd, u"select Valor from Restriccion where ID = %1"_s.arg(id));
    }

private slots:
    void tablaDeCasillas() {
        // Every switch has its own character, and each row is filled exactly.
        QSet<QPair<int, int>> usadas;
        int porFila[8] = {};
        for (int i = 0; i < kNumRestricciones; ++i) {
            const auto& info = InfoRestriccion(TRestriccion(i));
            QVERIFY(info.fila >= 1 && info.fila <= 7 && info.fila != TBDRestriccion::kFilaUnidades);
            QVERIFY(info.posicion >= 1 && info.posicion <= TBDRestriccion::LongitudFila(info.fila));
            QVERIFY(!usadas.contains({info.fila, info.posicion}));
            usadas.insert({info.fila, info.posicion});
            ++porFila[info.fila];
        }
        for (int id : {1, 2, 3, 5, 6, 7})
            QCOMPARE(porFila[id], TBDRestriccion::LongitudFila(id));
    }

    void cadaCasillaEnSuSitio() {
        EntornoBD e;
        for (int i = 0; i < kNumRestricciones; ++i) {
            TBDRestriccion r(*e.bd);
            r.SetValor(TRestriccion(i), true);
            r.GuardarRestricciones();
            const auto& info = InfoRestriccion(TRestriccion(i));
            const QString v = valor(e, info.fila);
            QCOMPARE(v.count(u'1'), 1);
            QCOMPARE(v.indexOf(u'1'), info.posicion - 1);
            TBDRestriccion leida(*e.bd);
            leida.Cargar();
            for (int j = 0; j < kNumRestricciones; ++j)
                QCOMPARE(leida.Valor(TRestriccion(j)), i == j);
        }
    }

    void unidades() {
        EntornoBD e;
        TBDRestriccion r(*e.bd);
        r.SetUnidadOculta(u'E', true);
        r.SetUnidadOculta(u'C', true);
        r.GuardarRestricciones();
        QCOMPARE(valor(e, 4), u"CE"_s + QString(24, u'0'));
        QCOMPARE(r.MascaraUnidades(), (1u << 3) | (1u << 5));
        // A zero between two letters is skipped; the set is added to.
        e.sql(u"update Restriccion set Valor = 'A0Z%1' where ID = 4"_s.arg(QString(23, u'0')));
        TBDRestriccion leida(*e.bd);
        leida.SetUnidadOculta(u'M', true);
        leida.Cargar();
        QCOMPARE(leida.UnidadesOcultas(), u"AMZ"_s);
    }

    void longitudErroneaSeIgnora() {
        EntornoBD e;
        e.sql(u"update Restriccion set Valor = '%1' where ID = 1"_s.arg(QString(19, u'1')));
        e.sql(u"update Restriccion set Valor = '%1' where ID = 2"_s.arg(QString(18, u'1')));
        TBDRestriccion r(*e.bd);
        r.SetValor(TRestriccion::chkBTOcultar, true);
        r.Cargar();
        QVERIFY(r.Valor(TRestriccion::chkBTOcultar));          // row 1 ignored: kept
        QVERIFY(!r.Valor(TRestriccion::chkBTOcultarSysTray));  // still as it was
        QVERIFY(r.Valor(TRestriccion::chkEscPPApariencia));    // row 2 read
    }

    void guardarComoCualquierRegistro() {
        EntornoBD e;
        TBDRestriccion r(*e.bd);
        r.SetValor(TRestriccion::chkMSIconos, false);
        r.SetValor(TRestriccion::chkBTOcultar, true);
        r.Guardar();
        QCOMPARE(valor(e, 7), u"0"_s);
        QCOMPARE(valor(e, 1), u"1"_s + QString(19, u'0'));
    }

    void filaQueFaltaSeSalta() {
        EntornoBD e;
        e.sql(u"delete from Restriccion where ID = 3"_s);
        TBDRestriccion r(*e.bd);
        r.AsignarTodas(true);
        r.GuardarRestricciones();
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Restriccion"_s), 6);
        QCOMPARE(valor(e, 7), u"1"_s);
    }

    void publicidad() {
        EntornoBD e;
        TBDPublicidad p(*e.bd);
        p.Cargar();
        p.Texto = u"¡Café gratis!"_s;
        p.Color = 0xFF00;
        p.Velocidad = 3;
        p.Estado = 1;
        p.TipoLetra = 2;
        p.Modificar();
        e.reabrir();
        TBDPublicidad leida(*e.bd);
        leida.Cargar();
        QCOMPARE(leida.Texto, u"¡Café gratis!"_s);
        QCOMPARE(leida.Color, 0xFF00);
        QCOMPARE(leida.Velocidad, 3);
        QCOMPARE(leida.Estado, 1);
        QCOMPARE(leida.TipoLetra, 2);
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Publicidad"_s), 1);
    }
};

QTEST_GUILESS_MAIN(PruebaRestriccion)
#include "prueba_bd_restriccion.moc"
