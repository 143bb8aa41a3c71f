#pragma once
// Whether a process of a prepared account may run a file: decided while the
// kernel holds the exec, before one instruction of the new program runs.
//
// A file is known by what it is (device and inode), never by its name: a
// copy, a rename or a same-named file elsewhere is another file. The rules
// come from the account's client (its catalogue for the customer's age, the
// desktop's spared programs, the programs of the login session's first
// start) and from where the client lives; the account's mode from what the
// client last reported.
//
//   - Unknown (no client has reported in this login session yet): all runs.
//   - Locked: the client, what the client itself starts, and the desktop's
//     own programs (a spared pattern on a file out of the account's reach,
//     or a program of the first start) run; nothing else. Before the first
//     session of a login, which records what the desktop runs, any program
//     out of the account's reach runs too (the desktop is still starting).
//   - Session with the list: also the catalogue's programs, and what an
//     allowed program starts. An interpreter runs only when the client or an
//     allowed program starts it. A document opener runs, and what it starts
//     must be out of the account's reach. A script is judged by its own
//     file; the interpreter its first line names follows it.
//   - Session without the list: all runs.
// In a session, what runs for the customer (anything but the client's own
// folder and the desktop's programs) goes into the session's container, so
// that it ends with the session however it was started.
//
// Pure decisions: the machine is behind Resolver and Vivo; the exec gate
// calls Decidir from its own thread, holding the lock that Fijar takes.
#include <sys/types.h>

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv::guardian {

struct IdArchivo {
    quint64 dispositivo = 0;
    quint64 nodo = 0;
    bool valido() const { return nodo != 0; }
    bool operator==(const IdArchivo&) const = default;
};
inline size_t qHash(const IdArchivo& id, size_t semilla = 0) { return ::qHash(qMakePair(id.dispositivo, id.nodo), semilla); }

// Who the account is, for what it can write.
struct Alcance {
    uid_t uid = 0;
    gid_t gid = 0;
    QList<gid_t> grupos;
};

// A file as the guardian finds it.
struct ArchivoEjecutado {
    IdArchivo id;
    // The path in the guardian's view, naming this very file; empty when
    // the file has none there (another mount namespace, removed).
    QString ruta;
    // Out of the account's reach: it can change neither the file nor any
    // folder on its path, so it did not put the file there.
    bool protegido = false;
    // The account can change its contents.
    bool escribible = false;
    qint64 cambio = 0;  // status change time, ns: moves with every write
};

// The process that asks to run a file, as it is before the exec.
struct ProcesoEjecutor {
    pid_t pid = 0;
    uid_t uid = 0;  // real
    gid_t gidEfectivo = 0;
    quint64 inicio = 0;  // start time: with pid, tells a reused id apart
    IdArchivo imagen;    // what it runs until the exec is done
    pid_t padre = 0;
    gid_t gidEfectivoPadre = 0;
    quint64 inicioPadre = 0;
    QString grupoControl;  // its cgroup v2 path, from the hierarchy's root
};

enum class ModoCuenta { Desconocido, Bloqueado, Sesion, SesionLibre };
inline bool EsSesion(ModoCuenta m) { return m == ModoCuenta::Sesion || m == ModoCuenta::SesionLibre; }

struct ReglasCuenta {
    ModoCuenta modo = ModoCuenta::Desconocido;
    Alcance alcance;
    QString carpeta;          // the client's folder, out of the account's reach
    gid_t grupoCliente = 0;   // the client's effective group
    QStringList programas;    // the catalogue's allowed programs, by path
    QStringList interpretes;  // file-name patterns ("python3*")
    QStringList respetados;   // file-name patterns of the desktop's own programs
    QStringList iniciales;    // paths of the programs of the session's first start
    // The guarded login session's XDG_SESSION_ID: what runs in another login
    // session of the account (the owner over SSH) is not judged.
    QString sesion;
    // Until the first customer session of a login the desktop is still
    // starting: while locked, what is out of the account's reach may run.
    bool inicialesConocidos = false;
};

struct Decision {
    bool permitir = true;
    bool contener = false;  // a customer's: into the session's container
    bool abridor = false;   // ... into its part for document openers
    QString motivo;         // for a denial's log line
};

class ReglasEjecucion {
public:
    using Resolver = std::function<std::optional<ArchivoEjecutado>(const QString& ruta, const Alcance& alcance)>;
    using Vivo = std::function<bool(pid_t pid, quint64 inicio)>;

    ReglasEjecucion(Resolver resolver, Vivo vivo);

    // New rules for the account: its paths are resolved now. A change of
    // mode forgets what the last one trusted.
    void Fijar(const ReglasCuenta& reglas);
    void FijarModo(uid_t uid, ModoCuenta modo);
    // The session's container, as a cgroup path from the hierarchy's root:
    // a process inside descends from an allowed program, however it was
    // started; one in its openers' part descends from a document opener.
    void FijarContenedor(uid_t uid, const QString& grupoControl);
    static QString ParteAbridores() { return QStringLiteral("abridores"); }
    void Quitar(uid_t uid);
    bool Vigila(uid_t uid) const;
    ModoCuenta Modo(uid_t uid) const;

    Decision Decidir(const ProcesoEjecutor& p, const ArchivoEjecutado& a, qint64 ahoraMs);

    // The follow-up opens of one exec (the program's loader, a script's
    // interpreter) come within this and are at most this many.
    static constexpr qint64 ContinuacionMs = 2000;
    static constexpr int Continuaciones = 3;

private:
    struct Conocido {
        IdArchivo id;
        bool escribible = false;
        qint64 cambio = 0;
    };
    struct Continuacion {
        quint64 inicio = 0;
        IdArchivo imagen;
        qint64 momento = 0;
        int restantes = 0;
    };
    enum class Confianza { Ninguna, Lanzador, Plena };
    struct EstadoCuenta {
        ReglasCuenta reglas;
        QString carpeta;  // links resolved
        QString contenedor;
        QHash<QString, Conocido> programas;
        QHash<QString, Conocido> iniciales;
        QList<QRegularExpression> interpretes;
        QList<QRegularExpression> respetados;
        QList<QRegularExpression> lanzadores;
        QList<QRegularExpression> terminales;
        // Processes allowed as the customer's programs, and openers, by
        // pid and start time.
        QHash<pid_t, quint64> confiables;
        QHash<pid_t, quint64> abridores;
        QHash<pid_t, Continuacion> continuaciones;
    };

    Decision juzgar(EstadoCuenta& c, const ProcesoEjecutor& p, const ArchivoEjecutado& a);
    bool coincide(QHash<QString, Conocido>& mapa, const ArchivoEjecutado& a, const Alcance& alcance);
    Confianza confianza(const EstadoCuenta& c, const ProcesoEjecutor& p) const;
    void recordar(QHash<pid_t, quint64>& mapa, const ProcesoEjecutor& p);
    QHash<QString, Conocido> resolver(const QStringList& rutas, const Alcance& alcance) const;

    Resolver resolver_;
    Vivo vivo_;
    QHash<uid_t, EstadoCuenta> cuentas_;
};

// What the client's state (its ESTADO line) means for the gate. A client that
// starts again in the middle of a session keeps the session's mode until it
// says where it is: its customer's programs must not end because it
// restarted. One closing by choice, or reconfigured by the staff in the
// middle of a session, leaves them be as well. Anything else is locked.
ModoCuenta ModoDeEstadoCliente(const QByteArray& estado, bool lista, ModoCuenta actual);

// The file name matches one of the patterns ("gvfsd*", "python3"), case ignored.
bool CoincideNombre(const QList<QRegularExpression>& patrones, const QString& ruta);
QList<QRegularExpression> CompilarPatrones(const QStringList& patrones);

}  // namespace qv::guardian
