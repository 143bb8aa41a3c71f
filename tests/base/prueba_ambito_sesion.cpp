// Whose a process is, by its control group: the table of the groups a
// systemd desktop makes, and the text the kernel gives for them.
#include "base/AmbitoSesion.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

Q_DECLARE_METATYPE(qv::Ambito)

class PruebaAmbitoSesion : public QObject {
    Q_OBJECT
private slots:
    void ambito_data();
    void ambito();
    void sinGrupos();
    void otraSesion();
    void grupoDelTexto_data();
    void grupoDelTexto();
};

namespace {
const QString Usuario = u"/user.slice/user-1000.slice/"_s;
const QString Gestor = Usuario + u"user@1000.service/"_s;
}  // namespace

void PruebaAmbitoSesion::ambito_data() {
    QTest::addColumn<QString>("propio");
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<Ambito>("ambito");
    const QString guardian = u"/system.slice/qvguardian.service"_s;
    const QString unidad = Gestor + u"app.slice/qvterminales.service"_s;
    // clang-format off
    QTest::newRow("la sesión de la entrada")   << guardian << Usuario + u"session-7.scope"_s << Ambito::Cliente;
    QTest::newRow("otra sesión de la cuenta")  << guardian << Usuario + u"session-8.scope"_s << Ambito::Fuera;
    QTest::newRow("una sesión de nombre parecido") << guardian << Usuario + u"session-77.scope"_s << Ambito::Fuera;
    QTest::newRow("aplicación en su scope")    << guardian << Gestor + u"app.slice/app-firefox-12.scope"_s << Ambito::Cliente;
    QTest::newRow("shell de un terminal")      << guardian << Gestor + u"app.slice/app-org.gnome.Terminal.slice/vte-spawn-1.scope"_s << Ambito::Cliente;
    QTest::newRow("servicio del escritorio")   << guardian << Gestor + u"app.slice/xdg-desktop-portal.service"_s << Ambito::Servicio;
    QTest::newRow("activado por D-Bus")        << guardian << Gestor + u"app.slice/dbus-:1.2-org.gnome.Calculator@0.service"_s << Ambito::Servicio;
    QTest::newRow("el propio gestor")          << guardian << Gestor + u"init.scope"_s << Ambito::Servicio;
    QTest::newRow("lo que arranca el cliente") << guardian << guardian + u"/sesion-1000"_s << Ambito::Cliente;
    QTest::newRow("el cliente bajo el gestor") << unidad << unidad << Ambito::Cliente;
    QTest::newRow("servicio junto al cliente") << unidad << Gestor + u"app.slice/pipewire.service"_s << Ambito::Servicio;
    QTest::newRow("prefijo sin ser hijo")      << guardian << guardian + u"-otro"_s << Ambito::Fuera;
    QTest::newRow("del sistema")               << guardian << u"/system.slice/cron.service"_s << Ambito::Fuera;
    QTest::newRow("la raíz")                   << guardian << u"/"_s << Ambito::Fuera;
    QTest::newRow("grupo desconocido")         << guardian << QString() << Ambito::Desconocido;
    // clang-format on
}

void PruebaAmbitoSesion::ambito() {
    QFETCH(QString, propio);
    QFETCH(QString, grupo);
    QFETCH(Ambito, ambito);
    QCOMPARE(TAmbitoSesion(propio, u"7"_s).De(grupo), ambito);
    // The client's own group counts as the customer's wherever it lies.
    if (!grupo.startsWith(propio))
        QCOMPARE(EsServicioDeUsuario(grupo), ambito == Ambito::Servicio);
}

// Without a group of its own (no systemd: everything in the root) the
// groups tell nothing, and the owner alone decides.
void PruebaAmbitoSesion::sinGrupos() {
    for (const QString& propio : {QString(), u"/"_s}) {
        const TAmbitoSesion a(propio, u"7"_s);
        QVERIFY(!a.Conocido());
        QCOMPARE(a.De(Usuario + u"session-8.scope"_s), Ambito::Desconocido);
    }
    // No session id: only the client's own group and the manager's scopes count.
    QCOMPARE(TAmbitoSesion(u"/system.slice/q.service"_s, QString()).De(Usuario + u"session-.scope"_s), Ambito::Fuera);
}

// Another login of the account is one logind made; the account can make
// groups of any name under its own service manager, never beside it.
void PruebaAmbitoSesion::otraSesion() {
    QVERIFY(EsOtraSesion(Usuario + u"session-8.scope"_s, u"7"_s));
    QVERIFY(EsOtraSesion(Usuario + u"session-8.scope/sub"_s, u"7"_s));
    QVERIFY(!EsOtraSesion(Usuario + u"session-7.scope"_s, u"7"_s));
    QVERIFY(!EsOtraSesion(Gestor + u"session-8.scope"_s, u"7"_s));
    QVERIFY(!EsOtraSesion(Gestor + u"app.slice/session-8.scope"_s, u"7"_s));
    QVERIFY(!EsOtraSesion(u"/system.slice/session-8.scope"_s, u"7"_s));
}

void PruebaAmbitoSesion::grupoDelTexto_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<QString>("grupo");
    QTest::newRow("solo unificada") << QByteArray("0::/user.slice/a.scope\n") << u"/user.slice/a.scope"_s;
    QTest::newRow("híbrida") << QByteArray("12:pids:/x\n1:name=systemd:/user.slice/b.scope\n0::/user.slice/b.scope\n")
                            << u"/user.slice/b.scope"_s;
    QTest::newRow("híbrida con la unificada en la raíz")
        << QByteArray("1:name=systemd:/user.slice/c.scope\n0::/\n") << u"/user.slice/c.scope"_s;
    QTest::newRow("solo v1 sin systemd") << QByteArray("4:memory:/docker/1\n") << QString();
    QTest::newRow("vacío") << QByteArray() << QString();
}

void PruebaAmbitoSesion::grupoDelTexto() {
    QFETCH(QByteArray, texto);
    QFETCH(QString, grupo);
    QCOMPARE(GrupoDeControl(texto), grupo);
}

QTEST_GUILESS_MAIN(PruebaAmbitoSesion)
#include "prueba_ambito_sesion.moc"
