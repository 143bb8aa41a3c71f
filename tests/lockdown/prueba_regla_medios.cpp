// The package's polkit rule, evaluated by a JavaScript engine as polkitd
// would (with its polkit object played by the test), against the flag the
// client writes in a scratch folder: removable media refused to the cafe's
// group while the lock says so, the lock's logind inhibitor granted to it,
// and every other answer of the rule as it was. Nothing of this machine's polkit is read or changed.
#include "comun/ArchivosPrueba.h"

#include "lockdown/MediosExtraibles.h"

#include <QJSEngine>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

// What the rule's helper would find: the flag's fixed path, looked up in
// the test's own folder; argv is kept to be checked.
class Sistema : public QObject {
    Q_OBJECT
public:
    explicit Sistema(QString carpeta) : carpeta_(std::move(carpeta)) {}
    Q_INVOKABLE bool ejecutar(const QStringList& argv) {
        llamadas << argv;
        const QString fija = TMediosExtraibles::CarpetaPorDefecto() + u'/' + TMediosExtraibles::NombreMarca();
        return argv.size() == 3 && argv[0] == u"/usr/bin/test"_s && argv[1] == u"-e"_s && argv[2] == fija &&
               QFile::exists(carpeta_ + u'/' + TMediosExtraibles::NombreMarca());
    }
    QList<QStringList> llamadas;

private:
    QString carpeta_;
};

}  // namespace

class PruebaReglaMedios : public QObject {
    Q_OBJECT

private slots:
    void respuestas_data();
    void respuestas();
};

void PruebaReglaMedios::respuestas_data() {
    QTest::addColumn<QString>("accion");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<bool>("bloqueado");
    QTest::addColumn<QString>("respuesta");  // "" for none: polkit's defaults decide
    const QString montar = u"org.freedesktop.udisks2.filesystem-mount"_s;
    QTest::newRow("bloqueado") << montar << u"qvcyber"_s << true << u"no"_s;
    QTest::newRow("desbloqueado") << montar << u"qvcyber"_s << false << QString();
    QTest::newRow("otra cuenta") << montar << u"users"_s << true << QString();
    QTest::newRow("imagen de disco") << u"org.freedesktop.udisks2.loop-setup"_s << u"qvcyber"_s << true << u"no"_s;
    QTest::newRow("cifrado") << u"org.freedesktop.udisks2.encrypted-unlock"_s << u"qvcyber"_s << true << u"no"_s;
    QTest::newRow("expulsar") << u"org.freedesktop.udisks2.eject-media"_s << u"qvcyber"_s << true << QString();
    QTest::newRow("inhibidor del bloqueo") << u"org.freedesktop.login1.inhibit-block-shutdown"_s << u"qvcyber"_s
                                           << false << u"yes"_s;
    QTest::newRow("inhibidor de otra cuenta") << u"org.freedesktop.login1.inhibit-handle-power-key"_s << u"users"_s
                                              << false << QString();
    QTest::newRow("la hora sigue") << u"org.freedesktop.timedate1.set-time"_s << u"qvcyber"_s << true << u"yes"_s;
    QTest::newRow("la red sigue") << u"org.freedesktop.NetworkManager.network-control"_s << u"qvcyber-red"_s
                                  << true << u"yes"_s;
}

void PruebaReglaMedios::respuestas() {
    QFETCH(QString, accion);
    QFETCH(QString, grupo);
    QFETCH(bool, bloqueado);
    QFETCH(QString, respuesta);
    QTemporaryDir estado;
    // The client's own side writes the flag the rule asks for.
    QVERIFY(TMediosExtraibles(estado.path()).Aplicar(bloqueado));

    const QString regla = QString::fromUtf8(
        prueba::leerArchivo(qEnvironmentVariable("QV_FUENTES") + u"/paquete/50-qvcyber.rules"_s));
    QVERIFY(!regla.isEmpty());
    Sistema sistema(estado.path());
    QJSEngine js;
    QJSEngine::setObjectOwnership(&sistema, QJSEngine::CppOwnership);
    js.globalObject().setProperty(u"sistema"_s, js.newQObject(&sistema));
    // polkitd's object as polkit(8) describes it: spawn returns the helper's
    // output, or throws when it fails.
    js.evaluate(u"var polkit = { Result: { YES: 'yes', NO: 'no', AUTH_ADMIN: 'auth_admin' }, reglas: [],"
                u" addRule: function (f) { this.reglas.push(f); },"
                u" spawn: function (argv) { if (!sistema.ejecutar(argv)) throw new Error('fallo'); return ''; } };"_s);
    const QJSValue cargada = js.evaluate(regla, u"50-qvcyber.rules"_s);
    QVERIFY2(!cargada.isError(), qPrintable(cargada.toString()));
    js.globalObject().setProperty(u"accion"_s, accion);
    js.globalObject().setProperty(u"grupo"_s, grupo);
    const QJSValue r = js.evaluate(
        u"(function () { var action = { id: accion }; var subject = { user: 'cafe', isInGroup: function (g) {"
        u" return g === grupo; } }; for (var i = 0; i < polkit.reglas.length; ++i) { var r = polkit.reglas[i]"
        u"(action, subject); if (r !== undefined && r !== null) return r; } return ''; })()"_s);
    QVERIFY2(!r.isError(), qPrintable(r.toString()));
    QCOMPARE(r.toString(), respuesta);
    // The helper the rule names exists where polkitd runs it.
    for (const QStringList& argv : std::as_const(sistema.llamadas))
        QVERIFY(QFileInfo(argv.constFirst()).isExecutable());
}

QTEST_GUILESS_MAIN(PruebaReglaMedios)
#include "prueba_regla_medios.moc"
