// The allowed-application catalogue: orders, moves, deletion, shortcuts and
// rewriting, with each entry's launch data kept beside it.
#include "EntornoBD.h"
#include "base/Utilidades.h"
#include "db/UAplicacionPermitida.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

// Runs each private slot as a test against a fresh `EntornoApp`, so no slot sees rows left by
// another.
class PruebaCatalogo : public QObject {
    Q_OBJECT

    // Entries named as given, in order of entry; the launch path is
    // "/juegos/<name>.exe" so that each pair can be checked.
    static void alta(EntornoApp& e, const QStringList& nombres, const QList<bool>& visibles = {}) {
        // Enters the names one at a time, each with its own `Nuevo()`; the tests below rely on the
        // entries taking IDs 1, 2, 3… in this order.
        for (int i = 0; i < nombres.size(); ++i) {
            TAppPermitida a(*e.bd, *e.base);
            a.Nombre = nombres[i];
            // Positions past the end of `visibles` count as visible, so the default empty list
            // makes every entry visible.
            a.Aux().Visible = visibles.value(i, true);
            a.Aux().Edad = 0;
            a.Aux().Ejecutable.SetRuta(u"/juegos/"_s + nombres[i] + u".exe"_s);
            a.Nuevo();
        }
    }
    // Reads the names in the list's own order, which is the order `Cargar` chose.
    static QStringList nombres(const TAppPermitidaList& l) {
        QStringList r;
        for (int i = 0; i < l.Count(); ++i)
            r << l.Item(i).Nombre;
        return r;
    }
    // Each entry's launch data still names its own program.
    static bool parejasIntactas(EntornoApp& e) {
        // A left join, so an application with no launch row gives a null `RutaExe` and fails the
        // comparison below.
        TConsulta q(
            *e.bd,
            u"select a.Nombre, aa.RutaExe from Aplicacion a left join AplicacionAux aa on a.ID = aa.IDAplicacion"_s);
        int n = 0;
        while (q.Siguiente()) {
            ++n;
            if (q.Texto(u"RutaExe"_s) != u"/juegos/"_s + q.Texto(u"Nombre"_s) + u".exe"_s)
                return false;
        }
        // The joined rows are counted against every launch row, so a launch row left behind with
        // no application makes this false.
        return n == Escalar(*e.bd, u"select count(*) from AplicacionAux"_s);
    }

private slots:
    void ordenes_data() {
        QTest::addColumn<int>("orden");
        QTest::addColumn<QStringList>("esperado");
        // Alphabetical order puts the three visible names first; Buscaminas, hidden, comes last
        // even though it sorts before Word and Zelda.
        QTest::newRow("alfabético") << 0 << QStringList{u"Ajedrez"_s, u"Word"_s, u"Zelda"_s, u"Buscaminas"_s};
        // Entry order keeps Zelda, Ajedrez, Word as entered, with the hidden Buscaminas still
        // moved to the end.
        QTest::newRow("de entrada") << 1 << QStringList{u"Zelda"_s, u"Ajedrez"_s, u"Word"_s, u"Buscaminas"_s};
    }
    void ordenes() {
        QFETCH(int, orden);
        QFETCH(QStringList, esperado);
        EntornoApp e;
        // Only the third name entered, Buscaminas, is hidden.
        alta(e, {u"Zelda"_s, u"Ajedrez"_s, u"Buscaminas"_s, u"Word"_s}, {true, true, false, true});
        TAppPermitidaList l(*e.bd);
        l.Cargar(*e.base, orden);
        QCOMPARE(nombres(l), esperado);  // visible entries first
        // One image per entry; the icon index follows the position in the loaded list, so the
        // fourth entry uses image 3.
        QCOMPARE(l.Imagenes().size(), 4);
        QCOMPARE(l.Item(3).IndiceIcono, 3);
        QVERIFY(!l.Item(3).Aux().Visible);
        // The launch data moves with its entry: whichever name comes first, its own path comes
        // with it.
        QCOMPARE(l.Item(0).Aux().Ejecutable.Ruta(), u"/juegos/"_s + esperado[0] + u".exe"_s);
    }

    // A Spanish reader's order, whatever the machine's own language: case and
    // accents do not count, "ñ" is a letter of its own after "n".
    void ordenAlfabetico_data() {
        QTest::addColumn<QString>("idiomaDelSistema");
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QStringList>("esperado");
        // Accents and case are ignored at first: "Ábaco" goes before "ajedrez" because b sorts
        // before j.
        const QStringList mezcla = {u"Buscaminas"_s, u"Word"_s, u"ajedrez"_s, u"zorro"_s, u"Ábaco"_s};
        const QStringList esperado = {u"Ábaco"_s, u"ajedrez"_s, u"Buscaminas"_s, u"Word"_s, u"zorro"_s};
        QTest::newRow("mayúsculas y acentos") << u"es_ES"_s << mezcla << esperado;
        // Under the C locale a code-point order would put every capital before every lower-case
        // letter; the expected order stays the Spanish one.
        QTest::newRow("sistema en C") << u"C"_s << mezcla << esperado;
        // Swedish puts "Ä" after "z".
        QTest::newRow("sistema en sueco") << u"sv_SE"_s << QStringList{u"zorro"_s, u"Árbol"_s, u"Äbaco"_s}
                                          << QStringList{u"Äbaco"_s, u"Árbol"_s, u"zorro"_s};
        QTest::newRow("eñe") << u"es_ES"_s << QStringList{u"Oca"_s, u"Ñandú"_s, u"Nube"_s, u"nutria"_s}
                             << QStringList{u"Nube"_s, u"nutria"_s, u"Ñandú"_s, u"Oca"_s};
        // Names that differ only in case keep the stored order between them;
        // the unaccented one comes before the accented.
        QTest::newRow("casi iguales") << u"es_ES"_s << QStringList{u"papá"_s, u"papa"_s, u"Papa"_s}
                                      << QStringList{u"Papa"_s, u"papa"_s, u"papá"_s};
    }
    void ordenAlfabetico() {
        QFETCH(QString, idiomaDelSistema);
        QFETCH(QStringList, entradas);
        QFETCH(QStringList, esperado);
        // Keeps the current default locale so it can be put back after the load.
        const QLocale anterior;
        QLocale::setDefault(QLocale(idiomaDelSistema));
        EntornoApp e;
        alta(e, entradas);
        // The hidden entry's name would sort first, but hidden entries still go after all visible
        // ones.
        alta(e, {u"aaa oculta"_s}, {false});
        TAppPermitidaList l(*e.bd);
        l.Cargar(*e.base, 0);
        // Restored before any `QCOMPARE`, because a failing compare returns from the slot and
        // would leave the changed locale for the following rows.
        QLocale::setDefault(anterior);
        QCOMPARE(nombres(l), esperado + QStringList{u"aaa oculta"_s});
        QVERIFY(parejasIntactas(e));
        QCOMPARE(l.Item(0).Aux().Ejecutable.Ruta(), u"/juegos/"_s + esperado[0] + u".exe"_s);
    }

    void subirYBajar_data() {
        QTest::addColumn<bool>("subir");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("nuevo");
        QTest::addColumn<QStringList>("esperado");
        // The return value is the new 1-based position: the first entry cannot go up, so it stays
        // at 1.
        QTest::newRow("subir el primero") << true << 1 << 1 << QStringList{u"a"_s, u"b"_s, u"c"_s};
        // Moving c up one swaps it with b, leaving c at position 2.
        QTest::newRow("subir el último") << true << 3 << 2 << QStringList{u"a"_s, u"c"_s, u"b"_s};
        QTest::newRow("bajar el primero") << false << 1 << 2 << QStringList{u"b"_s, u"a"_s, u"c"_s};
        // The last entry cannot go down and stays at 3.
        QTest::newRow("bajar el último") << false << 3 << 3 << QStringList{u"a"_s, u"b"_s, u"c"_s};
    }
    void subirYBajar() {
        QFETCH(bool, subir);
        QFETCH(int, id);
        QFETCH(int, nuevo);
        QFETCH(QStringList, esperado);
        EntornoApp e;
        alta(e, {u"a"_s, u"b"_s, u"c"_s});
        TAppPermitida a(*e.bd, *e.base);
        a.CargarPorID(id, nullptr);
        QCOMPARE(subir ? a.Subir() : a.Bajar(), nuevo);
        TAppPermitidaList l(*e.bd);
        // Order 1 is the stored order, so it shows the effect of the move.
        l.Cargar(*e.base, 1);
        QCOMPARE(nombres(l), esperado);
        QVERIFY(parejasIntactas(e));
        // After the move, no application row is left with ID 0.
        QCOMPARE(Escalar(*e.bd, u"select count(*) from Aplicacion where ID = 0"_s), 0);
    }

    void borrarSeLlevaSusDatos() {
        EntornoApp e;
        alta(e, {u"a"_s, u"b"_s, u"c"_s});
        TAppPermitida b(*e.bd, *e.base);
        b.CargarPorID(3, nullptr);
        // Deleting entry c must also delete c's launch row.
        b.Borrar();
        // Had c's launch row stayed, d would pair with "/juegos/c.exe" and `parejasIntactas` would
        // fail.
        alta(e, {u"d"_s});  // receives ID 3 again
        QVERIFY(parejasIntactas(e));
        // Three launch rows remain: those of a, b and d.
        QCOMPARE(Escalar(*e.bd, u"select count(*) from AplicacionAux"_s), 3);
    }

    void posicionLibre() {
        EntornoApp e;
        alta(e, {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s});
        TAppPermitidaList l(*e.bd);
        // Entry 7 takes shortcut position 2 with the label "Siete".
        l.ActualizarAcceso(7, 2, true, u"Siete"_s);
        // Position 2 is held by entry 7, so it is not free for entry 5.
        QVERIFY(!l.PosicionLibre(5, 2));
        // An entry's own slot counts as free for itself.
        QVERIFY(l.PosicionLibre(7, 2));
        // Clearing entry 7's shortcut frees position 2.
        l.ActualizarAcceso(7, 0, false, QString());
        l.ActualizarAcceso(5, 2, true, u"Cinco"_s);
        QVERIFY(l.PosicionLibre(5, 2));
        QVERIFY(!l.PosicionLibre(5, 0));  // the others sit at 0
        // Shortcut changes neither add nor remove entries.
        QCOMPARE(l.Contar(), 7);
        // `NombrePorID` returns the entry's name, not the shortcut label "Cinco".
        QCOMPARE(l.NombrePorID(5), u"5"_s);
    }

    void reescribir() {
        EntornoApp e;
        alta(e, {u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        // Removes b and its launch row, which has aux ID 2; entry c is then given ID 9, with its
        // launch row following.
        e.sql(u"delete from Aplicacion where ID = 2"_s);
        e.sql(u"delete from AplicacionAux where ID = 2"_s);
        e.sql(u"update Aplicacion set ID = 9 where ID = 3"_s);
        e.sql(u"update AplicacionAux set IDAplicacion = 9 where IDAplicacion = 3"_s);
        TAppPermitidaList l(*e.bd);
        l.Cargar(*e.base, 0);  // a, c, d
        // Renumbers in the loaded order, so application and launch IDs become 1, 2, 3 again and
        // stay paired: "11a" is ID 1, aux ID 1, name a.
        l.Reescribir();
        TConsulta q(
            *e.bd,
            u"select a.ID, aa.ID as IDAux, a.Nombre from Aplicacion a join AplicacionAux aa on a.ID = aa.IDAplicacion order by a.ID"_s);
        QStringList filas;
        while (q.Siguiente())
            filas << u"%1%2%3"_s.arg(q.Entero(u"ID"_s)).arg(q.Entero(u"IDAux"_s)).arg(q.Texto(u"Nombre"_s));
        QCOMPARE(filas, (QStringList{u"11a"_s, u"22c"_s, u"33d"_s}));
        QVERIFY(parejasIntactas(e));
    }

    void imagenDelPrograma_data() {
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<bool>("relativa");
        // Only a path starting with "Imagenes/", in that exact case, is joined to the program
        // folder; absolute, drive-letter and lower-case paths are kept as stored.
        QTest::newRow("en Imagenes") << u"Imagenes/ajedrez.jpg"_s << true;
        QTest::newRow("ruta completa") << u"/fotos/ajedrez.jpg"_s << false;
        QTest::newRow("unidad de Windows") << u"C:\\Imagenes\\a.jpg"_s << false;
        QTest::newRow("minúsculas") << u"imagenes/a.jpg"_s << false;
    }
    void imagenDelPrograma() {
        QFETCH(QString, guardada);
        QFETCH(bool, relativa);
        EntornoApp e;
        alta(e, {u"a"_s});
        e.sql(u"update Aplicacion set ImagenRuta = '%1'"_s.arg(guardada));
        TAppPermitida a(*e.bd, *e.base);
        a.CargarPorID(1, nullptr);
        QCOMPARE(a.ImagenRuta, relativa ? UnirRuta(e.base->CarpetaPrograma(), guardada) : guardada);
    }

    void sinDatosDeLanzamiento() {
        EntornoApp e;
        // An application row with no launch row.
        e.sql(u"insert into Aplicacion (ID, Nombre) values (1, 'huérfana')"_s);
        TAppPermitida a(*e.bd, *e.base);
        a.CargarPorID(1, nullptr);
        QCOMPARE(a.Nombre, u"huérfana"_s);
        // With no launch row, the launch data loads as defaults: ID 0, hidden, empty path.
        QCOMPARE(a.Aux().ID, 0);
        QVERIFY(!a.Aux().Visible);
        QVERIFY(a.Aux().Ejecutable.Ruta().isEmpty());
    }
};

// `QTEST_MAIN` creates a full application object, unlike the GUI-less mains of the other test
// files.
QTEST_MAIN(PruebaCatalogo)
#include "prueba_bd_catalogo.moc"
