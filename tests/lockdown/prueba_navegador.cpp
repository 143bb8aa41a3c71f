// The browsers' start page and download folder on a scratch home: the
// Firefox profiles' user.js block, what lifting takes away, and the machine
// policy files when their folder is there.
#include "lockdown/PreferenciasNavegador.h"
#include "comun/ArchivosPrueba.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
}

QJsonObject json(const QString& ruta) { return QJsonDocument::fromJson(leer(ruta)).object(); }

}  // namespace

class PruebaNavegador : public QObject {
    Q_OBJECT

private slots:
    void firefoxYPoliticas();
};

void PruebaNavegador::firefoxYPoliticas() {
    QTemporaryDir home;
    QTemporaryDir politicas;
    const QString ff = home.filePath(u".mozilla/firefox"_s);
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
    QDir().mkpath(otro);

    TPreferenciasNavegador n(home.path(), politicas.path());
    QCOMPARE(n.PerfilesFirefox(), QStringList({uno, otro}));
    n.Aplicar(u"http://cafe.example/\"x\""_s, u"/home/cafe/Descargas"_s);
    n.Aplicar(u"http://cafe.example/\"x\""_s, u"/home/cafe/Descargas"_s);  // one block, not two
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

    n.Quitar();
    QCOMPARE(leer(uno + u"/user.js"_s), propio);
    QVERIFY(!QFile::exists(otro + u"/user.js"_s));
    QCOMPARE(leer(uno + u"/prefs.js"_s),
             QByteArray("// Mozilla User Preferences\nuser_pref(\"browser.tabs.warnOnClose\", false);\n"));
    QCOMPARE(json(politicas.filePath(u"firefox.json"_s)), QJsonObject({{u"policies"_s, QJsonObject()}}));
    QCOMPARE(json(politicas.filePath(u"chromium.json"_s)), QJsonObject());

    // Without the package's folder nothing is written there.
    TPreferenciasNavegador sinPaquete(home.path(), home.filePath(u"no-existe"_s));
    sinPaquete.Aplicar(u"http://a/"_s, {});
    QVERIFY(!QFile::exists(home.filePath(u"no-existe"_s)));
    QVERIFY(leer(uno + u"/user.js"_s).contains("browser.startup.homepage"));
    QVERIFY(!leer(uno + u"/user.js"_s).contains("browser.download.dir"));
}

QTEST_GUILESS_MAIN(PruebaNavegador)
#include "prueba_navegador.moc"
