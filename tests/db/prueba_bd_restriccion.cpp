// The restriction switches as seven strings, and the advertising row.
#include "EntornoBD.h"
#include "db/UBDPublicidad.h"
#include "db/UBDRestriccion.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// Pairs a switch's enumerator name, as text, with its value. The name doubles as the data tag in
// posiciones and must match the casilla that InfoRestriccion reports.
struct Casilla {
    const char* nombre;
    TRestriccion restriccion;
};
// One stored Restriccion row: id is its ID, and longitud is the number of characters its Valor
// string must have.
struct FilaEsperada {
    int id;
    int longitud;
    QList<Casilla> casillas;  // a switch's character is its place in this list
};

// Stringizing x and qualifying it from the same token keeps each name tied to its enumerator.
#define C(x) \
    Casilla { #x, TRestriccion::x }
// The stored layout as the dialog's pages list it, written out here rather
// than read from the accessor's own table: two switches that trade places
// there would change every terminal's meaning of its stored strings.
const QList<FilaEsperada>& Disposicion() {
    // Rows 1, 2, 3, 5, 6 and 7 hold 20 + 18 + 21 + 37 + 24 + 1 = 121 switches. The numbers in the
    // block comments mark 1-based positions in the stored string.
    static const QList<FilaEsperada> d = {
        {1,
         20,
         {
             /*  1 */ C(chkBTOcultar),
             C(chkBTOcultarSysTray),
             C(chkBTOcultarReloj),
             C(chkBTOcultarToolBar),
             /*  5 */ C(chkBTOcultarContextual),
             C(chkBTOcultarMenuInicio),
             C(chkBTOcultarMIMisImagenes),
             /*  8 */ C(chkBTOcultarMIMisDocumentos),
             C(chkBTOcultarMIDocsRecientes),
             C(chkBTOcultarMIFavoritos),
             /* 11 */ C(chkBTOcultarMIBuscar),
             C(chkBTOcultarMIEjecutar),
             C(chkBTOcultarMIProgramas),
             /* 14 */ C(chkBTOcultarMIConfiguracion),
             C(chkBTOcultarConfigBarraTareas),
             /* 16 */ C(chkBTOcultarConfigPanelControl),
             C(chkBTOcultarConfigWindowsUpdate),
             /* 18 */ C(chkBTOcultarConfigActiveDesktop),
             C(chkBTOcultarConfigOpcionesCarpeta),
             /* 20 */ C(chkBTOcultarMIMiMusica),
         }},
        {2,
         18,
         {
             /*  1 */ C(chkEscContextual),
             C(chkEscOcultarIconos),
             C(chkEscNoGuardar),
             C(chkEscDesactivarMSDOS),
             /*  5 */ C(chkEscAD),
             C(chkEscADComponentes),
             C(chkEscADAgregar),
             C(chkEscADCerrar),
             C(chkEscADEditar),
             /* 10 */ C(chkEscADEliminar),
             C(chkEscADCambios),
             C(chkEscADFondo),
             C(chkEscADHTML),
             C(chkEscPP),
             /* 15 */ C(chkEscPPConfiguracion),
             C(chkEscPPProtector),
             C(chkEscPPFondo),
             C(chkEscPPApariencia),
         }},
        {3,
         21,
         {
             /*  1 */ C(chkExpAutoEjecucionCDs),
             C(chkExpOcultarArchivo),
             C(chkExpOcultarOpciones),
             /*  4 */ C(chkExpOcultarConectar),
             C(chkExpOcultarPanelControl),
             C(chkExpAutocompletar),
             /*  7 */ C(chkExpPPAdministrador),
             C(chkExpPPMemoriaVirtual),
             C(chkExpPPPerfiles),
             /* 10 */ C(chkExpPPSistemaArchivos),
             C(chkExpDlgAccesosDirectos),
             C(chkExpDlgBotonAtras),
             /* 13 */ C(chkExpDlgArchivosRecientes),
             C(chkExpOcultarTodaRed),
             C(chkExpOcultarGruposTrabajo),
             /* 16 */ C(chkExpEquipos),
             C(chkExpCarpetasCompartidas),
             C(chkExpConfigRedDesactivar),
             /* 19 */ C(chkExpConfigRedControlAcceso),
             C(chkExpConfigRedCompartir),
             C(chkExpConfigRedIdentificacion),
         }},
        {5,
         37,
         {
             /*  1 */ C(chkIEDownload),
             C(chkIEArchivosLocales),
             C(chkIENuevaPantalla),
             C(chkIEContextual),
             /*  5 */ C(chkIEOcultarFavoritos),
             C(chkIEBotonIr),
             C(chkIEPantallaCompleta),
             C(chkIEVerCodigoFuente),
             /*  9 */ C(chkIEMenuAbrir),
             C(chkIEMenuNuevaVentana),
             C(chkIEMenuNuevo),
             C(chkIEMenuGuardarComo),
             /* 13 */ C(chkIEOpcionesInternet),
             C(chkIEAutocompletadoContrasenyas),
             C(chkIEAutocompletadoFormularios),
             /* 16 */ C(chkIEBHActualizar),
             C(chkIEBHAdelante),
             C(chkIEBHAtras),
             C(chkIEBHBusqueda),
             /* 20 */ C(chkIEBHCarpetas),
             C(chkIEBHCodificacion),
             C(chkIEBHConversar),
             C(chkIEBHCopiar),
             /* 24 */ C(chkIEBHCorreo),
             C(chkIEBHCortar),
             C(chkIEBHDetener),
             C(chkIEBHEditar),
             C(chkIEBHFavoritos),
             /* 29 */ C(chkIEBHHerramientas),
             C(chkIEBHHistorial),
             C(chkIEBHImprimir),
             C(chkIEBHInicio),
             /* 33 */ C(chkIEBHMultimedia),
             C(chkIEBHPantallaCompleta),
             C(chkIEBHPegar),
             C(chkIEBHTamanyo),
             /* 37 */ C(chkIEBHVistaPrevia),
         }},
        {6,
         24,
         {
             /*  1 */ C(chkIcoAccesoTelf),
             C(chkIcoArchivosTemp),
             C(chkIcoCarpetaSuscripciones),
             C(chkIcoCarpetas),
             /*  5 */ C(chkIcoConexiones),
             C(chkIcoEntorno),
             C(chkIcoEscaneres),
             C(chkIcoFavoritos),
             C(chkIcoFuentes),
             /* 10 */ C(chkIcoAdministrativas),
             C(chkIcoHistorial),
             C(chkIcoImpresoras),
             C(chkIcoIE),
             /* 14 */ C(chkIcoMenuInicio),
             C(chkIcoOutlook),
             C(chkIcoNetwork),
             C(chkIcoMiMaletin),
             C(chkIcoMiPC),
             /* 19 */ C(chkIcoMisDocumentos),
             C(chkIcoOrdenadoresRed),
             C(chkIcoPanelControl),
             C(chkIcoPapelera),
             /* 23 */ C(chkIcoProgramas),
             C(chkIcoTareas),
         }},
        {7,
         1,
         {
             /*  1 */ C(chkMSIconos),
         }},
    };
    // The list is built once, on the first call, and shared by every test.
    return d;
}
#undef C

// Row 4 holds drive letters, not switches.
constexpr int kLongitudUnidades = 26;

}  // namespace

class PruebaRestriccion : public QObject {
    Q_OBJECT

    static QString valor(EntornoBD& e, int id) {
        // Returns the whole Valor string of the row with this ID.
        return TextoEscalar(*e.bd, u"select Valor from Restriccion where ID = %1"_s.arg(id));
    }
    // Falls back to the 26 drive letters for kFilaUnidades and to 0 for an ID found in neither
    // place, so an expected string can be built for every row ID.
    static int longitud(int id) {
        for (const auto& f : Disposicion())
            if (f.id == id)
                return f.longitud;
        return id == TBDRestriccion::kFilaUnidades ? kLongitudUnidades : 0;
    }

    // One database for the 121 rows of posiciones: each row rewrites all seven strings.
    std::unique_ptr<EntornoBD> comun_;

private slots:
    // Only posiciones uses the shared database; the other tests build their own EntornoBD.
    void initTestCase() { comun_ = std::make_unique<EntornoBD>(); }
    void cleanupTestCase() { comun_.reset(); }

    void disposicionCompleta() {
        QSet<int> vistas;
        for (const auto& f : Disposicion()) {
            // Each row's list, its declared length and TBDRestriccion::LongitudFila must all
            // agree.
            QCOMPARE(f.casillas.size(), f.longitud);
            QCOMPARE(TBDRestriccion::LongitudFila(f.id), f.longitud);
            for (const Casilla& c : f.casillas) {
                // A switch listed twice fails, with its name as the message.
                QVERIFY2(!vistas.contains(int(c.restriccion)), c.nombre);
                vistas.insert(int(c.restriccion));
            }
        }
        // With no duplicates, this count shows the layout holds as many distinct switches as
        // kNumRestricciones.
        QCOMPARE(vistas.size(), kNumRestricciones);
        // The drive row is not in the layout, so its length is checked on its own.
        QCOMPARE(TBDRestriccion::LongitudFila(TBDRestriccion::kFilaUnidades), kLongitudUnidades);
    }

    void posiciones_data() {
        QTest::addColumn<int>("restriccion");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("posicion");
        for (const auto& f : Disposicion())
            for (int i = 0; i < f.casillas.size(); ++i)
                QTest::newRow(f.casillas[i].nombre) << int(f.casillas[i].restriccion) << f.id << i + 1;
    }
    void posiciones() {
        QFETCH(int, restriccion);
        QFETCH(int, fila);
        QFETCH(int, posicion);
        const auto r = TRestriccion(restriccion);
        // The data tag is the enumerator name from the C macro, so this ties InfoRestriccion's
        // casilla to the stored position.
        QCOMPARE(QString::fromUtf16(InfoRestriccion(r).casilla), QString::fromLatin1(QTest::currentDataTag()));
        EntornoBD& e = *comun_;
        // The accessor is fresh and never loaded, so only the one switch set below is on and no
        // drives are hidden.
        TBDRestriccion escrita(*e.bd);
        escrita.SetValor(r, true);
        // GuardarRestricciones rewrites all seven rows, which clears whatever the previous data
        // row left in the shared database.
        escrita.GuardarRestricciones();
        for (int id = 1; id <= TBDRestriccion::kNumFilas; ++id) {
            // The expected string is all zeros of the row's length with a single '1'. For
            // chkBTOcultarReloj, row 1 becomes 00100000000000000000 and row 4 is 26 zeros.
            QString esperado(longitud(id), u'0');
            if (id == fila)
                esperado[posicion - 1] = u'1';
            QCOMPARE(valor(e, id), esperado);
        }
        // Read back from that string alone, the switch and no other is on.
        TBDRestriccion leida(*e.bd);
        // Cargar reads the seven strings just written into a second, separate accessor.
        leida.Cargar();
        for (int j = 0; j < kNumRestricciones; ++j)
            QVERIFY2(leida.Valor(TRestriccion(j)) == (j == restriccion),
                     qPrintable(QString::fromUtf16(InfoRestriccion(TRestriccion(j)).casilla)));
    }

    // What a new terminal's database holds: the "Por defecto" profile.
    void valoresIniciales_data() {
        QTest::addColumn<bool>("familia95");
        QTest::addColumn<QString>("explorador");
        // Explorer positions 15 to 17 stay off for NT, while position 14 is on in both rows.
        QTest::newRow("NT") << false << u"101111111111110001000"_s;
        // Workgroups, computers and shared folders hidden as well.
        QTest::newRow("95") << true << u"101111111111111111000"_s;
    }
    void valoresIniciales() {
        QFETCH(bool, familia95);
        QFETCH(QString, explorador);
        OpcionesBaseDatosInicial o;
        o.familia95 = familia95;
        // The database is built with o, so familia95 decides the explorer row.
        EntornoBD e(true, o);
        // Expected strings are in row ID order. Row 4 lists all 26 letters, so every drive starts
        // hidden, and row 6 has all 24 icons on.
        const QStringList esperado = {
            u"01111100000000000000"_s,
            u"101110000000010000"_s,
            explorador,
            u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s,
            u"0101111100001110001111111011111011111"_s,
            QString(24, u'1'),
            u"1"_s,
        };
        // Each row's Descripcion is the name of its dialog page, in the same ID order.
        const QStringList paginas = {u"Barra de tareas"_s,   u"Escritorio"_s,        u"Explorador"_s,
                                     u"Unidades de disco"_s, u"Internet explorer"_s, u"Iconos especiales"_s,
                                     u"Microsoft Office"_s};
        for (int id = 1; id <= 7; ++id) {
            QCOMPARE(valor(e, id), esperado[id - 1]);
            QCOMPARE(TextoEscalar(*e.bd, u"select Descripcion from Restriccion where ID = %1"_s.arg(id)),
                     paginas[id - 1]);
        }
    }

    void unidades() {
        EntornoBD e;
        TBDRestriccion r(*e.bd);
        r.SetUnidadOculta(u'E', true);
        r.SetUnidadOculta(u'C', true);
        r.GuardarRestricciones();
        // Letters are stored alphabetically from the start of the string, whatever order they were
        // set in, and padded with zeros to 26.
        QCOMPARE(valor(e, 4), u"CE"_s + QString(24, u'0'));
        // Mask bits count from 1 for A, so C is bit 3 and E is bit 5: 8 | 32 = 40.
        QCOMPARE(r.MascaraUnidades(), (1u << 3) | (1u << 5));
        // A zero between two letters is skipped; the set is added to.
        e.sql(u"update Restriccion set Valor = 'A0Z%1' where ID = 4"_s.arg(QString(23, u'0')));
        TBDRestriccion leida(*e.bd);
        // M is set before Cargar, so the result shows that loading adds A and Z to it and returns
        // all three sorted.
        leida.SetUnidadOculta(u'M', true);
        leida.Cargar();
        QCOMPARE(leida.UnidadesOcultas(), u"AMZ"_s);
    }

    void longitudErroneaSeIgnora() {
        EntornoBD e;
        // Row 1 gets 19 characters, one short of its 20. Row 2 gets its correct 18, all on.
        e.sql(u"update Restriccion set Valor = '%1' where ID = 1"_s.arg(QString(19, u'1')));
        e.sql(u"update Restriccion set Valor = '%1' where ID = 2"_s.arg(QString(18, u'1')));
        TBDRestriccion r(*e.bd);
        // This is set before Cargar, so if row 1 is ignored the switch keeps the value set here.
        r.SetValor(TRestriccion::chkBTOcultar, true);
        r.Cargar();
        QVERIFY(r.Valor(TRestriccion::chkBTOcultar));          // row 1 ignored: kept
        QVERIFY(!r.Valor(TRestriccion::chkBTOcultarSysTray));  // still as it was
        QVERIFY(r.Valor(TRestriccion::chkEscPPApariencia));    // row 2 read
    }

    void guardarComoCualquierRegistro() {
        EntornoBD e;
        TBDRestriccion r(*e.bd);
        // Guardar writes the same strings as GuardarRestricciones. With chkMSIconos off it stores
        // "0", where the default profile has "1".
        r.SetValor(TRestriccion::chkMSIconos, false);
        r.SetValor(TRestriccion::chkBTOcultar, true);
        r.Guardar();
        QCOMPARE(valor(e, 7), u"0"_s);
        QCOMPARE(valor(e, 1), u"1"_s + QString(19, u'0'));
    }

    void filaQueFaltaSeSalta() {
        EntornoBD e;
        // With row 3 deleted, saving must neither recreate it nor stop. So six rows remain, and
        // row 7 after the gap is still written.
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
        // Modificar updates the one existing row. After reopening, the count stays 1 and every
        // field, including the accented text, reads back unchanged.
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
