// The process engine and the whitelist's watch against the machine's real
// processes. Every signal goes through a gate that lets through only those
// meant for processes this test started; the others are written down and
// refused, so the engines' choices show without any process of anyone else
// being touched. The test's programs are copies of sleep with names of
// their own, so no process elsewhere on the machine shares them.
#include "MundoRestricciones.h"

#include "base/Utilidades.h"
#include "lockdown/UCerrarExes.h"
#include "lockdown/URestriccionEjecutables.h"

#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QtTest>

#include <sys/prctl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace qv;
using prueba::MundoRestricciones;

namespace {

struct Puerta {
    QSet<qint64> propios;
    QList<QPair<qint64, int>> pedidas;  // every signal asked for
    EnviarSenal funcion() {
        return [this](pid_t pid, int senal) {
            pedidas.append({qint64(pid), senal});
            if (propios.contains(pid))
                return ::kill(pid, senal);
            errno = EPERM;
            return -1;
        };
    }
    bool pedida(qint64 pid) const {
        for (const auto& p : pedidas)
            if (p.first == pid)
                return true;
        return false;
    }
};

// A child that dies with the test, whatever happens to the test.
std::unique_ptr<QProcess> iniciar(const QString& programa, const QStringList& argumentos) {
    auto p = std::make_unique<QProcess>();
    p->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    p->start(programa, argumentos);
    return p;
}

// The executable of a running process, once it has replaced the one it started as.
QString exeDe(qint64 pid) { return QFile::symLinkTarget(u"/proc/%1/exe"_s.arg(pid)); }

}  // namespace

class PruebaProcesosSesion : public QObject {
    Q_OBJECT

    std::unique_ptr<MundoRestricciones> m_;
    Puerta puerta_;

    // A copy of sleep under a name of this run.
    QString copia(const QString& nombre) {
        const QString ruta = m_->carpeta.archivo(u"%1-%2"_s.arg(nombre).arg(getpid()));
        if (!QFile::copy(u"/usr/bin/sleep"_s, ruta))
            return {};
        QFile::setPermissions(
            ruta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther | QFile::ReadOther);
        return ruta;
    }

private slots:
    void init() {
        puerta_ = {};
        m_ = std::make_unique<MundoRestricciones>(puerta_.funcion());
    }
    void cleanup() { m_.reset(); }

    void terminanLosDeLaSesion();
    void comoRootNoTerminaNada();
    void laListaBlancaTerminaLoNoPermitido();
    void ayudanteDelNavegador_data();
    void ayudanteDelNavegador();
};

// What the customer started ends with the session; the client, a spared
// process and another user's process are not even asked to end.
void PruebaProcesosSesion::terminanLosDeLaSesion() {
    const QString sesion = copia(u"qvp-sesion"_s);
    const QString respetado = copia(u"qvp-respetado"_s);
    QVERIFY(!sesion.isEmpty() && !respetado.isEmpty());
    m_->ini.ProcesosRespetados << QFileInfo(respetado).fileName();
    m_->r.GuardarProcesosIniciales();

    auto deSesion = iniciar(sesion, {u"60"_s});
    auto deDemonio = iniciar(respetado, {u"60"_s});
    std::unique_ptr<QProcess> ajeno;
    const bool raiz = geteuid() == 0;
    if (raiz)
        ajeno = iniciar(u"setpriv"_s,
                        {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"/usr/bin/sleep"_s, u"60"_s});
    for (QProcess* p : {deSesion.get(), deDemonio.get(), ajeno.get()}) {
        if (!p)
            continue;
        QVERIFY(p->waitForStarted(30000));
        puerta_.propios.insert(p->processId());
    }
    if (ajeno)  // setpriv has become sleep under the other user
        QTRY_COMPARE_WITH_TIMEOUT(exeDe(ajeno->processId()), u"/usr/bin/sleep"_s, 30000);

    const qint64 pidSesion = deSesion->processId();
    m_->r.CerrarProcesosSesion();
    QTRY_COMPARE_WITH_TIMEOUT(deSesion->state(), QProcess::NotRunning, 30000);
    QVERIFY(puerta_.pedidas.contains(qMakePair(pidSesion, SIGTERM)));
    QCOMPARE(deDemonio->state(), QProcess::Running);
    QVERIFY(!puerta_.pedida(deDemonio->processId()));
    QVERIFY(!puerta_.pedida(getpid()));
    if (ajeno) {
        QCOMPARE(ajeno->state(), QProcess::Running);
        QVERIFY(!puerta_.pedida(ajeno->processId()));
    }
    for (QProcess* p : {deDemonio.get(), ajeno.get()}) {
        if (p) {
            p->kill();
            p->waitForFinished(30000);
        }
    }
    if (!raiz)
        QSKIP("Not root: no process of another user could be started; the rest was checked");
}

// Run as root on the real machine, the user's processes are the system's: the
// end of a session asks none of them to end, and the error log says why once.
void PruebaProcesosSesion::comoRootNoTerminaNada() {
    m_ = std::make_unique<MundoRestricciones>(puerta_.funcion(), 1000, 0, true);
    const QString log = m_->carpeta.archivo(u"errores.log"_s);
    fijarArchivoErrores(log);
    const QString programa = copia(u"qvp-raiz"_s);
    QVERIFY(!programa.isEmpty());
    m_->r.GuardarProcesosIniciales();
    auto hijo = iniciar(programa, {u"60"_s});
    QVERIFY(hijo->waitForStarted(30000));
    puerta_.propios.insert(hijo->processId());
    InfoProceso propio;
    propio.pid = hijo->processId();
    propio.usuario = 0;
    propio.nombre = QFileInfo(programa).fileName();
    QVERIFY(m_->r.CerrarExes().Respetado(propio));
    m_->r.CerrarProcesosSesion();
    m_->r.CerrarProcesosSesion();
    QCOMPARE(hijo->state(), QProcess::Running);
    QVERIFY(puerta_.pedidas.isEmpty());
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()).count(u"corre como root"_s), 1);
    hijo->kill();
    hijo->waitForFinished(30000);
}

// A program that is not allowed ends within a deadline and the error log
// names it; an allowed application keeps running until the session ends.
// The browser engine's helpers of the client's own screen saver are spared;
// a program that only takes their name is not.
void PruebaProcesosSesion::ayudanteDelNavegador_data() {
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QString>("ruta");
    QTest::addColumn<bool>("respetado");
    const QString qt = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath);
    QTest::newRow("el de Qt") << u"QtWebEngineProcess"_s << qt + u"/QtWebEngineProcess"_s << true;
    QTest::newRow("mismo nombre, otra carpeta") << u"QtWebEngineProcess"_s << u"/tmp/QtWebEngineProcess"_s << false;
    QTest::newRow("otro programa de esa carpeta") << u"qmlcachegen"_s << qt + u"/qmlcachegen"_s << false;
}

void PruebaProcesosSesion::ayudanteDelNavegador() {
    QFETCH(QString, nombre);
    QFETCH(QString, ruta);
    QFETCH(bool, respetado);
    InfoProceso p;
    p.pid = 4242;
    p.nombre = nombre;
    p.ruta = ruta;
    QCOMPARE(TCerrarExe::EsAyudanteNavegador(p), respetado);
}

void PruebaProcesosSesion::laListaBlancaTerminaLoNoPermitido() {
    const QString log = m_->carpeta.archivo(u"errores.log"_s);
    fijarArchivoErrores(log);
    const QString permitido = copia(u"qvp-permitido"_s);
    const QString prohibido = copia(u"qvp-prohibido"_s);
    m_->anadirAplicacion(permitido);
    m_->r.BloquearEjecutables(18);
    m_->r.GuardarProcesosIniciales();
    QVERIFY(m_->r.Ejecutables().Vigilando());

    auto bueno = iniciar(permitido, {u"60"_s});
    auto malo = iniciar(prohibido, {u"60"_s});
    for (QProcess* p : {bueno.get(), malo.get()}) {
        QVERIFY(p->waitForStarted(30000));
        puerta_.propios.insert(p->processId());
    }
    QTRY_COMPARE_WITH_TIMEOUT(malo->state(), QProcess::NotRunning, 30000);
    QTest::qWait(3 * TRestriccionEjecutables::kPeriodoMs);
    QCOMPARE(bueno->state(), QProcess::Running);
    QVERIFY(!puerta_.pedida(bueno->processId()));
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    QVERIFY2(texto.contains(prohibido), qPrintable(texto));
    fijarArchivoErrores(QString());

    // The allowed application ends with the session.
    // (Its end may already have been seen while the engine pumped events.)
    const qint64 pidBueno = bueno->processId();
    m_->r.CerrarProcesosSesion();
    QTRY_COMPARE_WITH_TIMEOUT(bueno->state(), QProcess::NotRunning, 30000);
    QVERIFY(puerta_.pedidas.contains(qMakePair(pidBueno, SIGTERM)));
}

QTEST_GUILESS_MAIN(PruebaProcesosSesion)
#include "prueba_procesos_sesion.moc"
