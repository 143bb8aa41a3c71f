/*
 * Runs a program and restarts it the way a systemd unit would, for end-to-end tests.
 * PoliticaReinicio::LeerUnidad reads the unit's restart keys, environment and ExecStart, and
 * Reinicia decides from an exit code or signal whether to start again. SupervisorUnidad starts the
 * program in a QProcess with the unit's environment added. On each finish it asks the policy and,
 * after esperaMs, starts a fresh process. Tests poll Pid through EsperarFin and EsperarOtro, which
 * run the event loop so that finish signals and restart timers can fire.
 */
#include "e2e/SupervisorUnidad.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace Qt::StringLiterals;

namespace qv::prueba {

namespace {

// "100ms", "0.5s", "2" (seconds), "1s 500ms".
int duracionMs(const QString& texto) {
    double total = 0;
    for (const QString& parte : texto.split(u' ', Qt::SkipEmptyParts)) {
        QString p = parte;
        double factor = 1000;
        // "ms" is checked before the bare "s" it ends with. "1s 500ms" sums to 1000 + 500 = 1500,
        // and an unparsable number adds 0.
        if (p.endsWith(u"ms"_s)) {
            factor = 1;
            p.chop(2);
        } else if (p.endsWith(u"min"_s)) {
            factor = 60000;
            p.chop(3);
        } else if (p.endsWith(u's')) {
            p.chop(1);
        }
        total += p.toDouble() * factor;
    }
    return int(total);
}

// Exit codes as they are; signals by name as 1000 + their number.
QSet<int> estados(const QString& texto) {
    static const QMap<QString, int> senales = {
        {u"SIGHUP"_s, SIGHUP},   {u"SIGINT"_s, SIGINT},   {u"SIGTERM"_s, SIGTERM}, {u"SIGPIPE"_s, SIGPIPE},
        {u"SIGKILL"_s, SIGKILL}, {u"SIGABRT"_s, SIGABRT}, {u"SIGSEGV"_s, SIGSEGV}};
    QSet<int> r;
    for (const QString& e : texto.split(u' ', Qt::SkipEmptyParts))
        r.insert(senales.contains(e) ? 1000 + senales.value(e) : e.toInt());
    return r;
}

}  // namespace

PoliticaReinicio PoliticaReinicio::LeerUnidad(const QString& archivo) {
    PoliticaReinicio p;
    // An unreadable file gives a policy that never restarts. Without a Restart key, the mode stays
    // no.
    p.reinicio = u"no"_s;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return p;
    for (const QString& bruta : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString linea = bruta.trimmed();
        // Section headers such as [Service] have no '=' and are skipped, so keys from every
        // section are read alike.
        if (linea.startsWith(u'#') || !linea.contains(u'='))
            continue;
        // Splitting at the first '=' keeps any later ones in the value, as in Environment=A=B.
        const QString clave = linea.section(u'=', 0, 0);
        const QString valor = linea.section(u'=', 1);
        if (clave == u"Restart"_s)
            p.reinicio = valor;
        else if (clave == u"RestartSec"_s)
            p.esperaMs = duracionMs(valor);
        else if (clave == u"RestartPreventExitStatus"_s)
            p.evitan += estados(valor);
        else if (clave == u"RestartForceExitStatus"_s)
            p.fuerzan += estados(valor);
        else if (clave == u"Environment"_s)
            p.entorno << valor;
        else if (clave == u"ExecStart"_s)
            p.execStart = valor;
    }
    return p;
}

bool PoliticaReinicio::Reinicia(int codigo, int senal) const {
    const int estado = senal ? 1000 + senal : codigo;
    // A status found in both lists is prevented, since this check comes first.
    if (evitan.contains(estado))
        return false;
    if (fuerzan.contains(estado))
        return true;
    // The signals systemd counts as a clean end.
    const bool limpio =
        senal ? (senal == SIGHUP || senal == SIGINT || senal == SIGTERM || senal == SIGPIPE) : codigo == 0;
    if (reinicio == u"always"_s)
        return true;
    if (reinicio == u"on-failure"_s)
        return !limpio;
    // SIGKILL restarts under on-failure, but exit code 1 does not restart under on-abnormal. "no"
    // and unknown modes fall through to false.
    if (reinicio == u"on-abnormal"_s)
        return senal && !limpio;
    return false;
}

SupervisorUnidad::SupervisorUnidad(PoliticaReinicio politica, QString programa, QProcessEnvironment entorno,
                                   QString carpeta)
    : politica_(std::move(politica)),
      programa_(std::move(programa)),
      entorno_(std::move(entorno)),
      carpeta_(std::move(carpeta)) {
    // Unit Environment entries override variables of the same name in the passed environment.
    for (const QString& kv : politica_.entorno)
        entorno_.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
}

SupervisorUnidad::~SupervisorUnidad() {
    // This is set before killing so the finish handler schedules no restart; the wait lasts at
    // most 10 s.
    parado_ = true;
    if (proceso_ && proceso_->state() != QProcess::NotRunning) {
        proceso_->kill();
        proceso_->waitForFinished(10000);
    }
}

void SupervisorUnidad::Arrancar() { iniciar(); }

void SupervisorUnidad::iniciar() {
    if (parado_)
        return;
    // Each start makes a new QProcess that replaces the last one. The process is the connection's
    // context, so the connection ends with it.
    proceso_ = std::make_unique<QProcess>();
    proceso_->setProcessEnvironment(entorno_);
    proceso_->setWorkingDirectory(carpeta_);
    proceso_->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(proceso_.get(), &QProcess::finished, proceso_.get(),
                     [this](int codigo, QProcess::ExitStatus estado) { alTerminar(codigo, estado); });
    proceso_->start(programa_, {});
}

void SupervisorUnidad::alTerminar(int codigo, QProcess::ExitStatus estado) {
    // On a crash QProcess gives the signal's number as the code.
    ultimaSenal_ = estado == QProcess::CrashExit ? codigo : 0;
    ultimoCodigo_ = estado == QProcess::CrashExit ? -1 : codigo;
    // After a crash the code is -1, and Reinicia goes by the signal alone.
    if (parado_ || !politica_.Reinicia(ultimoCodigo_, ultimaSenal_))
        return;
    // Each scheduled restart bumps reinicios_. A timer whose generation is no longer current does
    // nothing, so only the latest pending restart starts a process.
    QTimer::singleShot(politica_.esperaMs, [this, generacion = ++reinicios_] {
        if (generacion == reinicios_)
            iniciar();
    });
}

qint64 SupervisorUnidad::Pid() const {
    // Any state other than Running, including a process still starting, reads as 0.
    return proceso_ && proceso_->state() == QProcess::Running ? proceso_->processId() : 0;
}

bool SupervisorUnidad::EsperarFin(int esperaMs) {
    QDeadlineTimer plazo(esperaMs);
    // qWait runs events, which lets the finished signal and restart timers fire while waiting.
    while (Pid() != 0 && !plazo.hasExpired())
        QTest::qWait(5);
    return Pid() == 0;
}

bool SupervisorUnidad::EsperarOtro(qint64 pidAnterior, int esperaMs) {
    QDeadlineTimer plazo(esperaMs);
    // Succeeds only once a running process has a PID other than pidAnterior, that is, after a
    // restart.
    while ((Pid() == 0 || Pid() == pidAnterior) && !plazo.hasExpired())
        QTest::qWait(2);
    return Pid() != 0 && Pid() != pidAnterior;
}

}  // namespace qv::prueba
