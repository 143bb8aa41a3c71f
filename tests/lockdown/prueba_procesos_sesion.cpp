// The process engine and the whitelist's watch against the machine's real
// processes. Every signal goes through a gate that lets through only those
// meant for processes this test started; the others are written down and
// refused, so the engines' choices show without any process of anyone else
// being touched. The test's programs are copies of sleep with names of
// their own, so no process elsewhere on the machine shares them.
#include "MundoRestricciones.h"

#include "base/AmbitoSesion.h"
#include "base/Utilidades.h"
#include "lockdown/UCerrarExes.h"
#include "lockdown/URestriccionEjecutables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QLibraryInfo>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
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
    void soloLosDeLaSesionDelCliente();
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

namespace {

// Scratch control groups in the machine's unified hierarchy, below the
// test's own: the test moves itself into one (the client's) and back, and
// starts its children straight into the others. All of it, and whatever
// still runs inside, goes at the end.
struct GruposPrueba {
    QString raiz;      // the hierarchy's mount point
    QString original;  // the test's own group
    QString base;      // below raiz
    bool listo = false;

    GruposPrueba() {
        QFile montajes(u"/proc/self/mountinfo"_s);
        if (!montajes.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray& l : montajes.readAll().split('\n')) {
            const QList<QByteArray> c = l.split(' ');
            const qsizetype guion = c.indexOf("-");
            if (guion > 4 && guion + 1 < c.size() && c[guion + 1] == "cgroup2")
                raiz = QString::fromUtf8(c[4]);
        }
        QFile propio(u"/proc/self/cgroup"_s);
        if (raiz.isEmpty() || !propio.open(QIODevice::ReadOnly))
            return;
        original = GrupoDeControl(propio.readAll());
        if (!original.startsWith(u'/'))
            return;
        base = (original == u"/"_s ? QString() : original) + u"/qvprueba-%1"_s.arg(getpid());
        listo = QDir().mkpath(raiz + base) && mover(getpid(), crear(u"cliente"_s));
    }
    ~GruposPrueba() {
        if (base.isEmpty())
            return;
        mover(getpid(), original);
        // Everything still inside ends with its group.
        QFile matar(raiz + base + u"/cgroup.kill"_s);
        if (matar.open(QIODevice::WriteOnly))
            matar.write("1");
        matar.close();
        QDirIterator it(raiz + base, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        QStringList grupos;
        while (it.hasNext())
            grupos << it.next();
        std::sort(grupos.begin(), grupos.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (int intento = 0; intento < 50; ++intento) {
            bool todo = true;
            for (const QString& g : grupos)
                todo = (QDir().rmdir(g) || !QFileInfo::exists(g)) && todo;
            if (todo && QDir().rmdir(raiz + base))
                break;
            QThread::msleep(100);
        }
    }
    // The group's path as the kernel names it.
    QString crear(const QString& relativo) {
        QDir().mkpath(raiz + base + u'/' + relativo);
        return base + u'/' + relativo;
    }
    bool mover(qint64 pid, const QString& grupo) {
        QFile procs(raiz + grupo + u"/cgroup.procs"_s);
        return procs.open(QIODevice::WriteOnly) && procs.write(QByteArray::number(pid)) > 0;
    }
};

}  // namespace

// With control groups to go by, the end of a session ends only what belongs
// to the client's login session: what the session and the desktop's app
// scopes run, and what a service of the desktop runs that is the
// customer's (a shell, a program of the account's own); never the
// desktop's services, another login session of the account, or the system.
// The processes run as a made-up account in scratch groups laid out as a
// systemd desktop lays them out.
void PruebaProcesosSesion::soloLosDeLaSesionDelCliente() {
    if (geteuid() != 0)
        QSKIP("Needs root: control groups and a made-up account");
    constexpr qint64 cuenta = 64917;
    GruposPrueba grupos;
    if (!grupos.listo)
        QSKIP("No writable unified control-group hierarchy here");
    const QByteArray sesionAnterior = qgetenv("XDG_SESSION_ID");
    qputenv("XDG_SESSION_ID", "qv9");
    auto restaurar = qScopeGuard([&] { qputenv("XDG_SESSION_ID", sesionAnterior); });
    m_ = std::make_unique<MundoRestricciones>(puerta_.funcion(), 1000, cuenta);
    m_->r.GuardarProcesosIniciales();

    // A program of the account's own, where it can write.
    QTemporaryDir suya(u"/tmp/qvp-cuenta-XXXXXX"_s);
    QVERIFY(suya.isValid());
    const QString propio = suya.filePath(u"juego"_s);
    QVERIFY(QFile::copy(u"/usr/bin/sleep"_s, propio));
    QVERIFY(chmod(QFile::encodeName(suya.path()).constData(), 0755) == 0);
    QVERIFY(chown(QFile::encodeName(propio).constData(), uid_t(cuenta), gid_t(cuenta)) == 0);
    QVERIFY(chmod(QFile::encodeName(propio).constData(), 0755) == 0);

    const QString usuario = u"user.slice/user-%1.slice/"_s.arg(cuenta);
    const QString gestor = usuario + u"user@%1.service/app.slice/"_s.arg(cuenta);
    struct Caso {
        const char* nombre;
        QString grupo;
        QStringList orden;
        bool termina;
        std::unique_ptr<QProcess> proceso = {};
    };
    const QString sleep = u"/usr/bin/sleep"_s;
    Caso casos[] = {
        {"sesión de la entrada", usuario + u"session-qv9.scope"_s, {sleep, u"60"_s}, true},
        {"aplicación en su scope", gestor + u"app-qv-1.scope"_s, {sleep, u"60"_s}, true},
        {"shell como servicio", gestor + u"qv-terminal.service"_s, {u"/bin/sh"_s, u"-c"_s, u"sleep 60; true"_s}, true},
        {"programa suyo como servicio", gestor + u"qv-juego.service"_s, {propio, u"60"_s}, true},
        {"servicio del escritorio", gestor + u"qv-ayudante.service"_s, {sleep, u"60"_s}, false},
        {"otra sesión de la cuenta", usuario + u"session-otra.scope"_s, {sleep, u"60"_s}, false},
        {"del sistema", u"system.slice/qv.service"_s, {sleep, u"60"_s}, false},
    };
    for (Caso& c : casos) {
        const QByteArray procs = QFile::encodeName(grupos.raiz + grupos.crear(c.grupo) + u"/cgroup.procs"_s);
        auto p = std::make_unique<QProcess>();
        p->setChildProcessModifier([procs] {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int fd = ::open(procs.constData(), O_WRONLY);
            if (fd < 0 || ::write(fd, "0", 1) != 1)
                ::_exit(125);
            ::close(fd);
        });
        p->start(u"setpriv"_s, QStringList{u"--reuid=%1"_s.arg(cuenta), u"--regid=%1"_s.arg(cuenta),
                                           u"--clear-groups"_s} + c.orden);
        QVERIFY2(p->waitForStarted(30000), c.nombre);
        puerta_.propios.insert(p->processId());
        c.proceso = std::move(p);
    }
    for (Caso& c : casos)  // each has become its program, as the account
        QTRY_VERIFY2_WITH_TIMEOUT(m_->plataforma().procesos().usuarioDe(c.proceso->processId()) == cuenta &&
                                      !exeDe(c.proceso->processId()).endsWith(u"setpriv"_s),
                                  c.nombre, 30000);

    m_->r.CerrarProcesosSesion();
    for (Caso& c : casos) {
        if (c.termina) {
            QTRY_VERIFY2_WITH_TIMEOUT(c.proceso->state() == QProcess::NotRunning, c.nombre, 30000);
        } else {
            QVERIFY2(c.proceso->state() == QProcess::Running, c.nombre);
            QVERIFY2(!puerta_.pedida(c.proceso->processId()), c.nombre);
        }
    }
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
