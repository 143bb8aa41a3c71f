// The client as a whole: startup on a folder laid out by the installer, the
// single instance, a start without a database, and a power command.
#include "db/Consulta.h"
#include "e2e/TerminalE2E.h"
#include "lockdown/URestricciones.h"
#include "platform/Plataforma.h"
#include "platform/Registro.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

int indice(const QStringList& d, const QString& inicio, int desde = 0) {
    for (int i = desde; i < d.size(); ++i)
        if (d[i].startsWith(inicio))
            return i;
    return -1;
}

const QString kFinArranque = u"procesos\tprioridad\t1"_s;

}  // namespace

class E2EArranque : public QObject {
    Q_OBJECT
private slots:
    void arrancaBloqueadoYEscuchando();
    void segundoArranque();
    void sinBaseDatos();
    void apagarPorComando();
};

void E2EArranque::arrancaBloqueadoYEscuchando() {
    TerminalE2E t;
    t.arrancar();
    QVERIFY(t.esperarDiario(kFinArranque));
    QVERIFY(t.esperarEscucha());
    const QStringList d = t.diario();
    const int bloquea = indice(d, u"entrada\tbloquear\t1"_s);
    const int tiempoReal = indice(d, u"procesos\tprioridad\t3"_s);
    const int libera = indice(d, u"entrada\tbloquear\t0"_s, tiempoReal);
    const int normal = indice(d, kFinArranque, libera);
    // Nothing but making the client's own windows topmost comes before input is blocked.
    for (int i = 0; i < bloquea; ++i)
        QVERIFY2(d[i].startsWith(u"ventanas\tencima\t"_s), qPrintable(d.join(u'\n')));
    QVERIFY2(bloquea >= 0 && tiempoReal > bloquea && libera > tiempoReal && normal > libera, qPrintable(d.join(u'\n')));
    QVERIFY(indice(d, u"ventanas\tbarra-escritorio\t0"_s) > 0);

    // Started with the system: the Run value names the installed program.
    QCOMPARE(t.registro()
                 .leerTexto(RaizRegistro::UsuarioActual, TRestricciones::ClaveRun(), u"QuelvoCyber"_s)
                 .value_or(QString()),
             t.archivo(u"qvterminales"_s));
    QCOMPARE(t.proceso().state(), QProcess::Running);
}

void E2EArranque::segundoArranque() {
    TerminalE2E t;
    t.arrancar();
    QVERIFY(t.esperarDiario(kFinArranque));
    const int lineas = t.diario().size();
    QCOMPARE(t.arrancarOtraVez(), 0);
    // The second process did nothing of its own: the first came to the front.
    QVERIFY(t.esperarDiario(u"ventanas\tfrente"_s, 5000));
    const QStringList nuevas = t.diario().mid(lineas);
    QCOMPARE(indice(nuevas, u"entrada\tbloquear"_s), -1);
    QCOMPARE(t.proceso().state(), QProcess::Running);
}

void E2EArranque::sinBaseDatos() {
    TerminalE2E t;
    QVERIFY(QFile::remove(t.archivo(u"QVTerminales"_s)));
    t.arrancar();
    // The start stops at the database and shows its error window, which a
    // person reads with keyboard and mouse free; the rest of the way out (the
    // unlock and the end) is covered where the windows can be answered.
    QVERIFY(t.esperarDiario(u"entrada\tbloquear\t1"_s, 60000));
    const auto libre = [&t] {
        const QStringList d = t.diario();
        return d.lastIndexOf(QRegularExpression(u"^entrada\tbloquear\t0"_s)) >
               d.indexOf(QRegularExpression(u"^entrada\tbloquear\t1"_s));
    };
    QTRY_VERIFY_WITH_TIMEOUT(libre(), 60000);
    QVERIFY(!t.esperarEscucha(500));
}

void E2EArranque::apagarPorComando() {
    TerminalE2E t;
    t.arrancar();
    QVERIFY(t.esperarDiario(kFinArranque));
    QVERIFY(t.esperarEscucha());
    QVERIFY(t.conectar());
    t.enviar(u"Apagar_Terminal|@"_s);
    QVERIFY(t.esperarFin(30000));
    QCOMPARE(t.proceso().exitCode(), 0);
    const QStringList d = t.diario();
    const int apaga = indice(d, u"energia\tapagar"_s);
    QVERIFY2(apaga > 0, qPrintable(d.join(u'\n')));
    QVERIFY(indice(d, u"entrada\tbloquear\t0"_s) < apaga);

    // The log ends with the close entry of the power-off (exit action 4).
    const BaseDatosE2E bd = t.baseDatos();
    TConsulta q(bd, u"select Tipo, Notas from Log order by ID desc"_s);
    QVERIFY(q.Siguiente());
    QCOMPARE(q.Entero(u"Tipo"_s), 3);
}

QTEST_GUILESS_MAIN(E2EArranque)
#include "e2e_arranque.moc"
