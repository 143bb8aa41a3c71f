// The news line: the feed reader's rules, the download that never replaces
// good headlines with a bad answer, and the start-up's use of Config.ini.
#include "aplicacion/Contexto.h"
#include "aplicacion/DescargaNoticias.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UNoticias.h"
#include "comun/ServidorHttpPrueba.h"
#include "comun/TerminalPrueba.h"
#include "entorno/UAplicacionBase.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// Builds an RSS 2.0 channel from (title, categories) pairs; every item gets the same pubDate,
// which is why the expected lines in lineas_data all start with 03/06/2025. Titles and categories
// go in as given, with no escaping.
QByteArray rss(const QList<std::pair<QString, QStringList>>& items) {
    QByteArray r = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Blog</title>";
    for (const auto& [titulo, cats] : items) {
        r += "<item><title>" + titulo.toUtf8() + "</title><pubDate>Tue, 03 Jun 2025 10:00:00 +0000</pubDate>";
        for (const QString& c : cats)
            r += "<category>" + c.toUtf8() + "</category>";
        r += "</item>";
    }
    return r + "</channel></rss>";
}

// The first entry has both published and updated, and the expected line carries the published day
// (01/07/2025), not the updated one; the second entry's "varios" term is not one the reader keeps.
const QByteArray kAtom =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Blog</title>"
    "<entry><title>Liga de verano</title><published>2025-07-01T09:00:00Z</published>"
    "<updated>2025-07-05T09:00:00Z</updated><category term=\"torneos\"/></entry>"
    "<entry><title>Otra cosa</title><updated>2025-07-02T09:00:00Z</updated><category term=\"varios\"/></entry>"
    "</feed>";

}  // namespace

// init gives each test function, and each data row, a fresh terminal; cleanup destroys it, so
// files and clock state never carry over.
class PruebaNoticias : public QObject {
    Q_OBJECT

    std::unique_ptr<TerminalPrueba> t_;

    // archivo is the single path both sides share: ActualizarNoticias reads it and
    // DescargaNoticias writes it.
    TNoticias& noticias() { return t_->c->aplicacion->Noticias(); }
    QString archivo() { return noticias().archivo(); }
    // A failed open records the failure and returns from this helper only, so the calling test
    // keeps running.
    void escribir(const QByteArray& datos) {
        QFile f(archivo());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(datos);
    }
    // An unopenable or missing file reads as an empty array.
    QByteArray leerArchivo() {
        QFile f(archivo());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Overwrites Config.ini with a single [Configuracion] section using CRLF line ends; an empty
    // direccion writes the key with an empty value.
    void configIni(const QString& direccion) {
        QFile f(t_->carpeta.archivo(u"Config.ini"_s));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Configuracion]\r\nNoticiasDireccion=" + direccion.toUtf8() + "\r\n");
    }

private slots:
    // The manual clock pins "today", which supplies the date on the fallback notice line
    // (09/08/2025).
    void init() {
        OpcionesTerminal o;
        o.arrancar = false;
        o.soloAplicacion = true;
        o.relojManual = true;
        t_ = std::make_unique<TerminalPrueba>(o);
        t_->reloj.poner(QDateTime(QDate(2025, 8, 9), QTime(12, 0)));
    }
    void cleanup() { t_.reset(); }

    // The rows show the rules: only the exact-case categories "torneos" and "juegos" are kept, in
    // feed order, and an item with both appears once. A parsed feed whose items all miss them
    // gives no lines, while no items, broken XML, non-feed markup or an empty file give the single
    // notice line.
    void lineas_data() {
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QStringList>("lineas");
        const QString dia = u"03/06/2025\n"_s;
        QTest::newRow("categorías exactas, en orden")
            << rss({{u"Torneo de ajedrez"_s, {u"varios"_s, u"torneos"_s}},
                    {u"Juego nuevo"_s, {u"juegos"_s}},
                    {u"Solo Juegos"_s, {u"Juegos"_s}},
                    {u"En ambas"_s, {u"torneos"_s, u"juegos"_s}}})
            << QStringList{dia + u"Torneo de ajedrez\n"_s, dia + u"Juego nuevo\n"_s, dia + u"En ambas\n"_s};
        QTest::newRow("items sin las categorías: nada") << rss({{u"Otra"_s, {u"varios"_s}}}) << QStringList();
        QTest::newRow("Atom: término y fecha de publicación")
            << kAtom << QStringList{u"01/07/2025\nLiga de verano\n"_s};
        const QStringList aviso{u"09/08/2025\nLea nuestras noticias en nuestro blog.\n"_s};
        QTest::newRow("sin items") << rss({}) << aviso;
        QTest::newRow("roto") << QByteArray("<rss><channel><item><title>a") << aviso;
        QTest::newRow("no es un feed") << QByteArray("<html><body>hola</body></html>") << aviso;
        QTest::newRow("vacío") << QByteArray() << aviso;
    }
    // Each line is the day as dd/MM/yyyy, a newline, the title and a newline.
    void lineas() {
        QFETCH(QByteArray, feed);
        QFETCH(QStringList, lineas);
        escribir(feed);
        noticias().ActualizarNoticias();
        QCOMPARE(noticias().lineas(), lineas);
    }

    // A missing file is treated like an empty one: the notice line.
    void sinArchivo() {
        QFile::remove(archivo());
        noticias().ActualizarNoticias();
        QCOMPARE(noticias().lineas(), QStringList{u"09/08/2025\nLea nuestras noticias en nuestro blog.\n"_s});
    }

    // Each bad answer leaves the last good headlines as they were.
    void descarga_data() {
        // modo picks how the test server answers; ok says whether the body should replace the
        // file.
        QTest::addColumn<int>("modo");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<bool>("ok");
        QTest::newRow("RSS") << int(ServidorHttpPrueba::Modo::Entero) << rss({{u"Nuevo"_s, {u"juegos"_s}}}) << true;
        QTest::newRow("Atom") << int(ServidorHttpPrueba::Modo::Entero) << kAtom << true;
        QTest::newRow("roto") << int(ServidorHttpPrueba::Modo::Entero) << QByteArray("<rss><channel><item>") << false;
        QTest::newRow("no es un feed") << int(ServidorHttpPrueba::Modo::Entero) << QByteArray("Not found") << false;
        // A 40000-character title alone passes the 32 KiB (32768-byte) limit set in descarga.
        QTest::newRow("enorme") << int(ServidorHttpPrueba::Modo::Entero) << rss({{QString(40000, u'x'), {u"juegos"_s}}})
                                << false;
        QTest::newRow("lento") << int(ServidorHttpPrueba::Modo::Goteo) << rss({{u"Tarde"_s, {u"juegos"_s}}}) << false;
        QTest::newRow("mudo") << int(ServidorHttpPrueba::Modo::Mudo) << QByteArray() << false;
    }
    // The file is seeded with a good feed first, so each failing row can prove the file was left
    // as it was.
    void descarga() {
        QFETCH(int, modo);
        QFETCH(QByteArray, cuerpo);
        QFETCH(bool, ok);
        const QByteArray bueno = rss({{u"Anterior"_s, {u"torneos"_s}}});
        escribir(bueno);
        ServidorHttpPrueba servidor;
        servidor.modo = ServidorHttpPrueba::Modo(modo);
        servidor.cuerpo = cuerpo;
        DescargaNoticias d(QUrl(servidor.direccion()), archivo());
        // These limits are what make the "lento", "mudo" and "enorme" rows fail well within the 10
        // s wait below.
        d.espera = 700;
        d.tamanoMaximo = 32 * 1024;
        QSignalSpy fin(&d, &DescargaNoticias::terminada);
        QVERIFY(d.iniciar());
        QVERIFY(fin.wait(10000));
        // The signal's first argument is the success flag; motivo must be empty exactly when it is
        // true.
        QCOMPARE(fin.first().first().toBool(), ok);
        QCOMPARE(servidor.peticiones, 1);
        QCOMPARE(leerArchivo(), ok ? cuerpo : bueno);
        QCOMPARE(d.motivo().isEmpty(), ok);
    }

    // Non-HTTP schemes and schemeless addresses must make iniciar return false; no server is
    // started for them.
    void soloHttp_data() {
        QTest::addColumn<QString>("direccion");
        QTest::newRow("archivo") << u"file:///etc/passwd"_s;
        QTest::newRow("ftp") << u"ftp://127.0.0.1/feed"_s;
        QTest::newRow("sin esquema") << u"blog/feed"_s;
    }
    void soloHttp() {
        QFETCH(QString, direccion);
        DescargaNoticias d(QUrl(direccion), archivo());
        QVERIFY(!d.iniciar());
    }

    // Config.ini names the feed; without it no request goes out at all.
    void desdeConfigIni() {
        // An empty address must start nothing and leave direccionNoticias empty; a real one runs a
        // single request and updates the file.
        ServidorHttpPrueba servidor;
        servidor.cuerpo = rss({{u"Campeonato"_s, {u"torneos"_s}}});
        TAplicacion& app = *t_->c->aplicacion;
        configIni(QString());
        app.descargarNoticias();
        QVERIFY(!app.descargandoNoticias());
        QCOMPARE(app.direccionNoticias(), QString());

        configIni(servidor.direccion(u"/blog/feed"_s));
        app.descargarNoticias();
        QVERIFY(app.descargandoNoticias());
        QTRY_VERIFY_WITH_TIMEOUT(!app.descargandoNoticias(), 10000);
        QCOMPARE(servidor.peticiones, 1);
        noticias().ActualizarNoticias();
        QCOMPARE(noticias().lineas(), QStringList{u"03/06/2025\nCampeonato\n"_s});
        // direccionNoticias is compared with the server address built with an empty path, not the
        // /blog/feed address written to Config.ini.
        QCOMPARE(app.direccionNoticias(), servidor.direccion(QString()));
    }
};

// Runs the tests under a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(PruebaNoticias)
#include "prueba_noticias.moc"
