#pragma once
// The restart policy of the client's user unit (paquete/qvterminales.service)
// applied by a small supervisor of our own, for machines without a user
// service manager (CI containers): the unit's Restart=on-failure,
// RestartSec=, RestartPreventExitStatus=, RestartForceExitStatus= and
// Environment= lines are read from the file and followed as systemd follows
// them; ExecStart's program is the test's own program folder's client.
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <memory>

namespace qv::prueba {

struct PoliticaReinicio {
    QString reinicio;     // Restart=
    int esperaMs = 100;   // RestartSec=
    QSet<int> evitan;     // exit codes and (as 1000 + n) signals never restarted
    QSet<int> fuerzan;    // always restarted
    QStringList entorno;  // Environment= "K=V"
    QString execStart;

    // Raises nothing: a key that is missing keeps systemd's default.
    static PoliticaReinicio LeerUnidad(const QString& archivo);
    // Whether systemd restarts a main process that ended so (senal 0: exited
    // with codigo).
    bool Reinicia(int codigo, int senal) const;
};

class SupervisorUnidad {
public:
    SupervisorUnidad(PoliticaReinicio politica, QString programa, QProcessEnvironment entorno, QString carpeta);
    ~SupervisorUnidad();

    void Arrancar();
    // The client's process id now; 0 while none runs.
    qint64 Pid() const;
    int Reinicios() const { return reinicios_; }
    // The way the last client ended: exit code, or signal number (senal).
    int UltimoCodigo() const { return ultimoCodigo_; }
    int UltimaSenal() const { return ultimaSenal_; }
    // Waits (pumping events) for the end of the running client.
    bool EsperarFin(int esperaMs);
    // Waits for a client started after the one with this pid.
    bool EsperarOtro(qint64 pidAnterior, int esperaMs);

private:
    void iniciar();
    void alTerminar(int codigo, QProcess::ExitStatus estado);

    PoliticaReinicio politica_;
    QString programa_;
    QProcessEnvironment entorno_;
    QString carpeta_;
    std::unique_ptr<QProcess> proceso_;
    int reinicios_ = 0;
    int ultimoCodigo_ = -1;
    int ultimaSenal_ = 0;
    bool parado_ = false;
};

}  // namespace qv::prueba
