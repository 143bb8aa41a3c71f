// The browsers' start page and download folder on a scratch home: the
// Firefox profiles' user.js block, what lifting takes away, and the machine
// policy files when their folder is there.
#include "lockdown/PreferenciasNavegador.h"
#include "comun/ArchivosPrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// Returns the file's bytes, or the marker "<ninguno>" when it cannot be opened, so a missing file
// never compares equal to an empty one.
QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
}

// A missing or unparsable file gives an empty object, because QJsonDocument::fromJson yields a
// null document for the marker text and object() of that is empty.
QJsonObject json(const QString& ruta) { return QJsonDocument::fromJson(leer(ruta)).object(); }

}  // namespace

// QtTest runs each private slot as a test, and it runs bloqueos once per row that bloqueos_data
// adds.
class PruebaNavegador : public QObject {
    Q_OBJECT

private slots:
    void firefoxYPoliticas();
    void bloqueos_data();
    void bloqueos();
};

// Two Firefox profiles on a scratch home are checked across one apply and one lift. The first
// profile holds the owner's own user.js and a prefs.js that already has a homepage; the second is
// empty.
void PruebaNavegador::firefoxYPoliticas() {
    QTemporaryDir home;
    QTemporaryDir politicas;
    const QString ff = home.filePath(u".mozilla/firefox"_s);
    // Profile0 is relative, so its path resolves under the firefox folder. Profile1 is absolute
    // and lies outside it. The expected list keeps the order of the profiles in profiles.ini.
    escribirArchivo(ff + u"/profiles.ini"_s,
             "[General]\nStartWithLastProfile=1\n\n[Profile0]\nName=default\nIsRelative=1\n"
             "Path=abc.default\n\n[Profile1]\nName=otro\nIsRelative=0\nPath=" +
                 home.filePath(u"perfil-aparte"_s).toUtf8() + "\n");
    const QString uno = ff + u"/abc.default"_s;
    const QString otro = home.filePath(u"perfil-aparte"_s);
    const QByteArray propio = "user_pref(\"general.smoothScroll\", false);\n";
    escribirArchivo(uno + u"/user.js"_s, propio);
    const QByteArray prefs =
        "// Mozilla User Preferences\n"
        "user_pref(\"browser.startup.homepage\", \"http://viejo/\");\n"
        "user_pref(\"browser.tabs.warnOnClose\", false);\n";
    escribirArchivo(uno + u"/prefs.js"_s, prefs);
    // This profile folder starts empty, so any user.js in it comes from Aplicar, and after Quitar
    // it must be gone.
    QDir().mkpath(otro);

    TPreferenciasNavegador n(home.path(), politicas.path());
    QCOMPARE(n.PerfilesFirefox(), QStringList({uno, otro}));
    // The homepage holds double quotes to test escaping. In user.js each quote becomes \" inside
    // the pref string, while both JSON files keep the raw text.
    n.Aplicar(u"http://cafe.example/\"x\""_s, u"/home/cafe/Descargas"_s);
    n.Aplicar(u"http://cafe.example/\"x\""_s, u"/home/cafe/Descargas"_s);  // one block, not two
    // The expected block sits between the "inicio" and "fin" marker lines. It is appended after
    // the owner's lines, and applying twice must leave exactly one copy.
    const QByteArray bloque =
        "// QVCyber: inicio\n"
        "user_pref(\"browser.startup.homepage\", \"http://cafe.example/\\\"x\\\"\");\n"
        "user_pref(\"browser.startup.page\", 1);\n"
        "user_pref(\"browser.download.dir\", \"/home/cafe/Descargas\");\n"
        "user_pref(\"browser.download.folderList\", 2);\n"
        "user_pref(\"browser.download.useDownloadDir\", true);\n"
        "// QVCyber: fin\n";
    QCOMPARE(leer(uno + u"/user.js"_s), propio + bloque);
    QCOMPARE(leer(otro + u"/user.js"_s), bloque);
    const QJsonObject f = json(politicas.filePath(u"firefox.json"_s))[u"policies"_s].toObject();
    QCOMPARE(f[u"Homepage"_s].toObject()[u"URL"_s].toString(), u"http://cafe.example/\"x\""_s);
    QCOMPARE(f[u"DownloadDirectory"_s].toString(), u"/home/cafe/Descargas"_s);
    const QJsonObject c = json(politicas.filePath(u"chromium.json"_s));
    QCOMPARE(c[u"HomepageLocation"_s].toString(), u"http://cafe.example/\"x\""_s);
    QCOMPARE(c[u"RestoreOnStartup"_s].toInt(), 4);
    QCOMPARE(c[u"DownloadDirectory"_s].toString(), u"/home/cafe/Descargas"_s);
    // The browsers read them as the customer, outside the client's group.
    for (const QString& archivo : {u"firefox.json"_s, u"chromium.json"_s})
        QVERIFY2(QFileInfo(politicas.filePath(archivo)).permissions() & QFileDevice::ReadOther, qPrintable(archivo));

    // Lifting returns user.js to the owner's line alone and deletes the file the block created. It
    // also drops the stale homepage line from prefs.js while keeping the other pref. The policy
    // files stay but are emptied.
    n.Quitar();
    QCOMPARE(leer(uno + u"/user.js"_s), propio);
    QVERIFY(!QFile::exists(otro + u"/user.js"_s));
    QCOMPARE(leer(uno + u"/prefs.js"_s),
             QByteArray("// Mozilla User Preferences\nuser_pref(\"browser.tabs.warnOnClose\", false);\n"));
    QCOMPARE(json(politicas.filePath(u"firefox.json"_s)), QJsonObject({{u"policies"_s, QJsonObject()}}));
    QCOMPARE(json(politicas.filePath(u"chromium.json"_s)), QJsonObject());

    // Without the package's folder nothing is written there.
    TPreferenciasNavegador sinPaquete(home.path(), home.filePath(u"no-existe"_s));
    // The policy folder does not exist, so it must not be created. The profile still gets its
    // homepage lines, and an empty download folder leaves out the download.dir line.
    sinPaquete.Aplicar(u"http://a/"_s, {});
    QVERIFY(!QFile::exists(home.filePath(u"no-existe"_s)));
    QVERIFY(leer(uno + u"/user.js"_s).contains("browser.startup.homepage"));
    QVERIFY(!leer(uno + u"/user.js"_s).contains("browser.download.dir"));
}

// Each browser switch alone: the whole of both policy files, and nothing
// left of it after lifting.
void PruebaNavegador::bloqueos_data() {
    // The interruptor column is an index into the campos array in bloqueos, so each row's number
    // must match that array's order.
    QTest::addColumn<int>("interruptor");
    QTest::addColumn<QJsonObject>("firefox");
    QTest::addColumn<QJsonObject>("chromium");
    QTest::newRow("opciones") << 0
                              << QJsonObject{{u"BlockAboutConfig"_s, true},
                                             {u"BlockAboutAddons"_s, true},
                                             {u"BlockAboutProfiles"_s, true},
                                             {u"BlockAboutSupport"_s, true}}
                              << QJsonObject{{u"URLBlocklist"_s, QJsonArray{u"chrome://settings"_s, u"chrome://flags"_s,
                                                                            u"chrome://extensions"_s}}};
    QTest::newRow("codigo fuente") << 1 << QJsonObject{{u"DisableDeveloperTools"_s, true}}
                                   << QJsonObject{{u"DeveloperToolsAvailability"_s, 2},
                                                  {u"URLBlocklist"_s, QJsonArray{u"view-source:*"_s}}};
    QTest::newRow("archivos locales") << 2
                                      << QJsonObject{{u"WebsiteFilter"_s,
                                                      QJsonObject{{u"Block"_s, QJsonArray{u"file:///*"_s}}}}}
                                      << QJsonObject{{u"URLBlocklist"_s, QJsonArray{u"file://*"_s}}};
    QTest::newRow("contrasenyas") << 3
                                  << QJsonObject{{u"PasswordManagerEnabled"_s, false}, {u"OfferToSaveLogins"_s, false}}
                                  << QJsonObject{{u"PasswordManagerEnabled"_s, false}};
    QTest::newRow("formularios") << 4 << QJsonObject{{u"DisableFormHistory"_s, true}}
                                 << QJsonObject{{u"AutofillAddressEnabled"_s, false},
                                                {u"AutofillCreditCardEnabled"_s, false}};
    QTest::newRow("imprimir") << 5 << QJsonObject{{u"PrintingEnabled"_s, false}}
                              << QJsonObject{{u"PrintingEnabled"_s, false}};
}

void PruebaNavegador::bloqueos() {
    QFETCH(int, interruptor);
    QFETCH(QJsonObject, firefox);
    QFETCH(QJsonObject, chromium);
    TBloqueosNavegador b;
    // The six switches are listed in the same order as the rows' numbers. For example, row
    // "imprimir" with 5 turns on b.imprimir only.
    bool* const campos[] = {&b.opciones,     &b.codigoFuente, &b.archivosLocales,
                            &b.contrasenyas, &b.formularios,  &b.imprimir};
    *campos[interruptor] = true;
    QTemporaryDir home;
    QTemporaryDir politicas;
    TPreferenciasNavegador n(home.path(), politicas.path());
    // Homepage and download folder are empty here, so the whole content of both policy files comes
    // from the one switch. The comparisons cover whole objects, so any extra key fails.
    n.Aplicar({}, {}, b);
    QCOMPARE(json(politicas.filePath(u"firefox.json"_s)), QJsonObject({{u"policies"_s, firefox}}));
    QCOMPARE(json(politicas.filePath(u"chromium.json"_s)), chromium);
    n.Quitar();
    // After lifting, firefox.json keeps its "policies" key with an empty object, and chromium.json
    // is an empty object.
    QCOMPARE(json(politicas.filePath(u"firefox.json"_s)), QJsonObject({{u"policies"_s, QJsonObject()}}));
    QCOMPARE(json(politicas.filePath(u"chromium.json"_s)), QJsonObject());
}

// Builds a main that runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(PruebaNavegador)
#include "prueba_navegador.moc"
