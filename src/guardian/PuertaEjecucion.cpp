/*
 * Holds every exec on the marked filesystems with fanotify permission events and answers each one.
 * Three threads share the work. bucle reads events, allows at once the execs of unwatched users,
 * and places a watched account's exec in a fixed ring of slots and a queue. decidir takes the
 * queue in order, gathers the facts, asks the rules, moves allowed processes into the session's
 * control group, and answers. vigilar denies any slot that waits past limiteMs. A slot's state
 * word keeps two phase bits with a use counter above them, and compare-and-swap on it lets only
 * one of decidir and vigilar answer a slot. Rules, scopes and containers sit under mutex_. The
 * watched uids have their own mutex, so that bucle never waits on a decision.
 */
#include "guardian/PuertaEjecucion.h"

#include "base/Mountinfo.h"
#include "guardian/Diario.h"
#include "guardian/HechosEjecucion.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

using namespace Qt::StringLiterals;

namespace qv::guardian {

namespace {

qint64 AhoraMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    // Monotonic, so changes to the wall clock do not alter measured waits.
    return static_cast<qint64>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Filesystems nothing is run from: the kernel's own views and tables.
bool SinProgramas(const QString& tipo) {
    static const QSet<QString> tipos = {
        u"proc"_s, u"sysfs"_s, u"cgroup"_s, u"cgroup2"_s, u"devpts"_s, u"mqueue"_s, u"debugfs"_s, u"tracefs"_s,
        u"securityfs"_s, u"pstore"_s, u"bpf"_s, u"configfs"_s, u"fusectl"_s, u"hugetlbfs"_s, u"autofs"_s,
        u"binfmt_misc"_s, u"efivarfs"_s, u"rpc_pipefs"_s, u"nsfs"_s, u"selinuxfs"_s};
    return tipos.contains(tipo);
}

}  // namespace

PuertaEjecucion::PuertaEjecucion(Opciones opciones)
    : opciones_(opciones), reglas_(ArchivoDeRuta, ProcesoVivo) {}

PuertaEjecucion::~PuertaEjecucion() { Detener(); }

bool PuertaEjecucion::Iniciar(QString* error) {
    // FAN_CLASS_CONTENT is needed for permission events. The unlimited queue avoids dropped
    // events, and nonblocking keeps a read after poll from hanging.
    fan_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK | FAN_UNLIMITED_QUEUE,
                         O_RDONLY | O_LARGEFILE | O_CLOEXEC);
    if (fan_ < 0) {
        *error = u"fanotify no está disponible: %1"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Writing to this eventfd is how Detener wakes bucle's poll.
    parar_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // mountinfo reports POLLPRI when the mount table changes, which makes bucle mark new mounts.
    montajesFd_ = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    marcar();
    if (marcados_.isEmpty()) {
        *error = u"no se pudo marcar ningún sistema de archivos"_s;
        Detener();
        return false;
    }
    // The threads start only after at least one mark succeeded.
    hilo_ = std::thread([this] { bucle(); });
    decisor_ = std::thread([this] { decidir(); });
    perro_ = std::thread([this] { vigilar(); });
    return true;
}

void PuertaEjecucion::Detener() {
    // Steps in order: fin_ is set, the eventfd wakes bucle, and the empty lock guarantees decidir
    // is either already waiting or will see fin_ before it waits, so the notify is not lost.
    fin_ = true;
    if (parar_ >= 0) {
        const uint64_t uno = 1;
        [[maybe_unused]] const ssize_t n = write(parar_, &uno, sizeof uno);
    }
    {
        std::lock_guard l(mutexCola_);
    }
    avisoCola_.notify_all();
    // Any value other than 0 releases vigilar from activas_.wait(0).
    activas_.store(-1);
    activas_.notify_all();
    if (hilo_.joinable())
        hilo_.join();
    if (decisor_.joinable())
        decisor_.join();
    // Descriptors are closed only after every thread has been joined, so none uses a closed
    // number.
    if (perro_.joinable())
        perro_.join();
    // Closing the descriptor lets every exec still waiting go on.
    for (int* fd : {&fan_, &parar_, &montajesFd_})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

void PuertaEjecucion::marcar() {
    // A filesystem mark covers a filesystem once, however many times it is mounted; a mount mark
    // covers one mount.
    const unsigned tipoMarca = opciones_.montajes ? FAN_MARK_MOUNT : FAN_MARK_FILESYSTEM;
    for (const Montaje& m : montajesPropios()) {
        if (m.sinEjecucion() || SinProgramas(m.tipo))
            continue;
        if (!opciones_.soloEn.isEmpty() && !opciones_.soloEn.contains(m.punto))
            continue;
        // The key matches the mark kind: device for filesystem marks, mount id for mount marks. A
        // filesystem mounted twice is thus marked once.
        const QByteArray& clave = opciones_.montajes ? m.id : m.dispositivo;
        if (marcados_.contains(clave))
            continue;
        const QByteArray punto = m.punto.toUtf8();
        // A failed filesystem mark falls back to a mount mark on the same point. The warning
        // follows only when both fail, or when a mount mark was asked for and failed.
        if (fanotify_mark(fan_, FAN_MARK_ADD | tipoMarca, FAN_OPEN_EXEC_PERM, AT_FDCWD, punto.constData()) != 0 &&
            (tipoMarca == FAN_MARK_MOUNT ||
             fanotify_mark(fan_, FAN_MARK_ADD | FAN_MARK_MOUNT, FAN_OPEN_EXEC_PERM, AT_FDCWD, punto.constData()) != 0)) {
            Anotar(u"puerta de ejecución: no se pudo vigilar %1 (%2): %3"_s.arg(
                m.punto, m.tipo, QString::fromLocal8Bit(std::strerror(errno))));
            // Not tried again at every change of the mount table.
        }
        marcados_.insert(clave);
    }
}

void PuertaEjecucion::Fijar(const ReglasCuenta& reglas) {
    {
        std::lock_guard l(mutexVigiladas_);
        // The uid is watched under the lock bucle takes for every exec.
        vigiladas_.insert(reglas.alcance.uid);
    }
    // The rules' paths are resolved under the lock: a few stat calls, which
    // an exec waiting meanwhile can afford.
    std::lock_guard l(mutex_);
    reglas_.Fijar(reglas);
    alcances_[reglas.alcance.uid] = reglas.alcance;
}

void PuertaEjecucion::FijarModo(uid_t uid, ModoCuenta modo) {
    std::lock_guard l(mutex_);
    reglas_.FijarModo(uid, modo);
}

void PuertaEjecucion::Quitar(uid_t uid) {
    {
        std::lock_guard l(mutexVigiladas_);
        // The uid leaves the watched set first, so bucle stops queueing its execs before its rules
        // go.
        vigiladas_.erase(uid);
    }
    std::lock_guard l(mutex_);
    reglas_.Quitar(uid);
    alcances_.erase(uid);
    contenedores_.erase(uid);
}

ModoCuenta PuertaEjecucion::Modo(uid_t uid) {
    std::lock_guard l(mutex_);
    return reglas_.Modo(uid);
}

void PuertaEjecucion::FijarContenedor(uid_t uid, const QString& carpeta, const QString& grupoControl) {
    std::lock_guard l(mutex_);
    if (carpeta.isEmpty())
        contenedores_.erase(uid);
    else
        contenedores_[uid] = carpeta.toStdString();
    // An empty carpeta also clears the control group the rules were given.
    reglas_.FijarContenedor(uid, carpeta.isEmpty() ? QString() : grupoControl);
}

void PuertaEjecucion::bucle() {
    // Aligned so that the buffer can be read as fanotify_event_metadata.
    alignas(fanotify_event_metadata) char buf[16384];
    while (!fin_) {
        pollfd fds[3] = {{fan_, POLLIN, 0}, {parar_, POLLIN, 0}, {montajesFd_, POLLPRI, 0}};
        // No timeout: only events, the eventfd or a mount change wake it. Without mountinfo, only
        // the first two descriptors are polled.
        const int n = poll(fds, montajesFd_ >= 0 ? 3 : 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        // A poll error other than EINTR, or a write to the eventfd, ends the loop.
        if (n < 0 || (fds[1].revents & POLLIN))
            break;
        if (montajesFd_ >= 0 && (fds[2].revents & (POLLPRI | POLLERR)))
            marcar();
        if (!(fds[0].revents & POLLIN))
            continue;
        const ssize_t leidos = read(fan_, buf, sizeof buf);
        if (leidos <= 0)
            continue;
        // Root's and other users' execs are answered here at once; the
        // accounts' go to the deciding thread, so that a slow decision never
        // holds anyone else's exec.
        auto* m = reinterpret_cast<fanotify_event_metadata*>(buf);
        ssize_t resto = leidos;
        for (; FAN_EVENT_OK(m, resto); m = FAN_EVENT_NEXT(m, resto)) {
            // Events with no descriptor, or with another metadata version, are skipped.
            if (m->vers != FANOTIFY_METADATA_VERSION || m->fd < 0)
                continue;
            if (!(m->mask & FAN_OPEN_EXEC_PERM)) {
                close(m->fd);
                continue;
            }
            const std::optional<uid_t> uid = UidDe(m->pid);
            bool vigilada = false;
            if (uid) {
                std::lock_guard l(mutexVigiladas_);
                vigilada = vigiladas_.count(*uid) > 0;
            }
            if (!vigilada) {
                // Root's, another user's, or a process already gone.
                responder(m->fd, true);
                close(m->fd);
                continue;
            }
            // Only the next slot in the ring is tried.
            Ranura& r = ranuras_[siguienteRanura_];
            if ((r.estado.load() & 3) != Libre) {
                // More of the account's execs waiting than slots: refused.
                responder(m->fd, false);
                close(m->fd);
                Anotar(u"puerta de ejecución: demasiadas ejecuciones esperando; ejecución denegada"_s);
                continue;
            }
            const size_t indice = siguienteRanura_;
            siguienteRanura_ = (siguienteRanura_ + 1) % MaxRanuras;
            r.fd.store(m->fd);
            r.desde.store(AhoraMs());
            // The counter above the phase bits goes up by one per use, say from 2 to 3, with the
            // phase set to Esperando. It is stored after fd and desde, so vigilar, which checks
            // the phase first, reads them for this exec.
            r.estado.store((((r.estado.load() >> 2) + 1) << 2) | Esperando);
            // The first waiting exec wakes vigilar from activas_.wait(0).
            if (activas_.fetch_add(1) == 0)
                activas_.notify_one();
            {
                std::lock_guard l(mutexCola_);
                cola_.emplace_back(indice, m->pid);
            }
            avisoCola_.notify_one();
        }
    }
}

void PuertaEjecucion::decidir() {
    while (true) {
        std::pair<size_t, pid_t> siguiente;
        {
            std::unique_lock l(mutexCola_);
            // fin_ is read under the same lock Detener takes, so the wakeup is not missed.
            avisoCola_.wait(l, [this] { return fin_ || !cola_.empty(); });
            if (fin_)
                return;
            siguiente = cola_.front();
            cola_.pop_front();
        }
        Ranura& r = ranuras_[siguiente.first];
        atender(r, siguiente.second);
        // The descriptor is taken from the slot and closed here, after any answer, whichever
        // thread gave it. The slot is freed and activas_ lowered only then.
        const int fd = r.fd.exchange(-1);
        // Setting Libre keeps the counter bits.
        r.estado.store((r.estado.load() & ~quint64(3)) | Libre);
        close(fd);
        activas_.fetch_sub(1);
    }
}

void PuertaEjecucion::atender(Ranura& ranura, pid_t pid) {
    const int fd = ranura.fd.load();
    if (opciones_.antesDeDecidir)
        opciones_.antesDeDecidir();
    Decision d;
    ArchivoEjecutado archivo;
    uid_t uid = 0;
    const std::optional<ProcesoEjecutor> p = ProcesoDe(pid);
    // With no process, p stays empty, so no denial line is written for it.
    if (!p) {
        // Gone while it waited: nothing will run.
        d = {false, false, false, u"proceso desaparecido"_s};
    } else {
        uid = p->uid;
        Alcance alcance;
        {
            // The scope is copied under mutex_, and the lock is released for the descriptor's
            // fstat, readlink and stat, then taken again for the rules.
            std::lock_guard l(mutex_);
            const auto it = alcances_.find(uid);
            if (it != alcances_.end())
                alcance = it->second;
        }
        archivo = ArchivoDeDescriptor(fd, alcance);
        std::lock_guard l(mutex_);
        d = reglas_.Decidir(*p, archivo, AhoraMs());
    }
    // The process enters the control group before its exec is allowed, so it runs already inside.
    if (d.permitir && d.contener)
        contener(uid, pid, d.abridor);
    quint64 esperando = ranura.estado.load();
    // A slot already moved past Esperando by vigilar makes this answer late. A compare-and-swap
    // that loses to vigilar in between also counts as late.
    const bool tarde = (esperando & 3) != Esperando ||
                       !ranura.estado.compare_exchange_strong(esperando, (esperando & ~quint64(3)) | Respondida);
    if (!tarde)
        responder(fd, d.permitir);
    // Only denials answered here are logged; vigilar logs its own.
    if (!d.permitir && !tarde && p)
        anotarDenegada(uid, pid, archivo, d.motivo);
}

void PuertaEjecucion::responder(int fd, bool permitir) {
    fanotify_response r{};
    r.fd = fd;
    r.response = permitir ? FAN_ALLOW : FAN_DENY;
    // The write's result is not checked; the counters count answers sent.
    [[maybe_unused]] const ssize_t n = write(fan_, &r, sizeof r);
    (permitir ? permitidas_ : denegadas_)++;
}

void PuertaEjecucion::vigilar() {
    // Every half bound while execs wait: one left undecided is refused by
    // 1.5 times the bound at the latest. Asleep while none waits.
    const auto periodo = std::chrono::milliseconds(std::max<qint64>(10, opciones_.limiteMs / 2));
    while (!fin_) {
        // Sleeps while activas_ is 0, until bucle raises it from 0 or Detener sets -1.
        activas_.wait(0);
        if (fin_)
            break;
        std::this_thread::sleep_for(periodo);
        const qint64 ahora = AhoraMs();
        for (Ranura& r : ranuras_) {
            quint64 visto = r.estado.load();
            // Only slots waiting longer than limiteMs since desde are denied.
            if ((visto & 3) != Esperando || ahora - r.desde.load() <= opciones_.limiteMs)
                continue;
            // The descriptor stays open until the gate's thread is done with
            // it, so its number cannot name another exec meanwhile.
            if (r.estado.compare_exchange_strong(visto, (visto & ~quint64(3)) | Respondida)) {
                responder(r.fd.load(), false);
                Anotar(u"puerta de ejecución: sin decisión en %1 ms; ejecución denegada"_s.arg(opciones_.limiteMs));
            }
        }
    }
}

void PuertaEjecucion::contener(uid_t uid, pid_t pid, bool abridor) {
    std::string carpeta;
    {
        std::lock_guard l(mutex_);
        const auto it = contenedores_.find(uid);
        if (it == contenedores_.end())
            return;
        carpeta = it->second;
    }
    // Openers go to the abridores child, everything else to the session group itself.
    const std::string procs = carpeta + (abridor ? "/abridores" : "") + "/cgroup.procs";
    const int fd = open(procs.c_str(), O_WRONLY | O_CLOEXEC);
    const std::string texto = std::to_string(pid);
    // A failed write is only logged; the decision stands.
    if (fd < 0 || write(fd, texto.data(), texto.size()) != static_cast<ssize_t>(texto.size()))
        Anotar(u"puerta de ejecución: no se pudo llevar el proceso %1 al contenedor de la sesión: %2"_s.arg(pid).arg(
            QString::fromLocal8Bit(std::strerror(errno))));
    if (fd >= 0)
        close(fd);
}

void PuertaEjecucion::anotarDenegada(uid_t uid, pid_t pid, const ArchivoEjecutado& a, const QString& motivo) {
    const qint64 ahora = AhoraMs();
    // At most 20 lines per 5 s window. With 25 denials in one window, 20 are logged and 5 are
    // counted, then reported as one line at the first denial after the window ends.
    if (ahora - ventanaDiario_ > 5000) {
        if (calladas_ > 0)
            Anotar(u"puerta de ejecución: %1 ejecuciones denegadas más sin anotar"_s.arg(calladas_));
        ventanaDiario_ = ahora;
        lineasVentana_ = 0;
        calladas_ = 0;
    }
    if (++lineasVentana_ > 20) {
        ++calladas_;
        return;
    }
    // Without a path, the file is named by its device and inode.
    const QString ruta =
        a.ruta.isEmpty() ? u"(dispositivo %1, nodo %2)"_s.arg(a.id.dispositivo).arg(a.id.nodo) : a.ruta;
    Anotar(u"uid %1: ejecución denegada: %2 (proceso %3): %4"_s.arg(uid).arg(ruta).arg(pid).arg(motivo));
}

}  // namespace qv::guardian
