/*
 * Watches, on a timer, the processes this user starts while the computer is locked and a session
 * is on. Each one is judged Permitido, Heredable or Prohibido. A Prohibido one is ended at a later
 * look only if it is still the same process and still forbidden. The watch starts only once both
 * Bloquear and EmpezarSesion have been called, and either Desbloquear or TerminarSesion stops the
 * timer. Heredable processes are kept by pid with their start time, so that their children inherit
 * the right. Spared processes, initial ones and the ending itself come from
 * TRestriccionCerrarExes.
 */
#include "lockdown/URestriccionEjecutables.h"

#include "base/AmbitoSesion.h"
#include "base/Utilidades.h"
#include "db/UAplicacionPermitida.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"
#include "platform/Procesos.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// A document opener may run; what it opens is judged on its own.
bool esLanzador(const InfoProceso& p) {
    // Both the process name and its script are tried, so an opener run by an interpreter counts
    // too.
    return CoincidePatron(LanzadoresDocumentos(), p.nombre) || CoincidePatron(LanzadoresDocumentos(), p.guion);
}

}  // namespace

TRestriccionEjecutables::TRestriccionEjecutables(TAplicacionBase& base, TRestriccionCerrarExes& cerrarExes)
    : base_(base), cerrarExes_(cerrarExes) {
    reloj_.setInterval(kPeriodoMs);
    // The timer only runs once empezarVigilancia has started it.
    reloj_.callOnTimeout([this] { Revisar(); });
}

void TRestriccionEjecutables::Bloquear(const TAppPermitidaList* aplicaciones, int edad) {
    permitidas_.clear();
    // A null catalogue leaves the list empty; only applications executable at this age, and with
    // an executable name, enter.
    for (int i = 0; aplicaciones && i < aplicaciones->Count(); ++i) {
        const TAppPermitida& a = aplicaciones->Item(i);
        if (a.EjecutablePara(edad) && !a.Aux().Ejecutable.Nombre().isEmpty())
            permitidas_ << TEntradaExe::De(a.Aux().Ejecutable.Ruta());
    }
    const QString bin = UnirRuta(base_.CarpetaPrograma(), u"Bin"_s);
    carpetasBin_ = {bin};
    // When Bin is reached through a link, its real path is kept as well, so a path under either
    // spelling counts as in Bin.
    const QString binReal = QFileInfo(bin).canonicalFilePath();
    if (!binReal.isEmpty() && binReal != bin)
        carpetasBin_ << binReal;
    // This is empty when the program's file cannot be resolved; Juzgar then skips the path test.
    programa_ = QFileInfo(base_.GetRutaPrograma()).canonicalFilePath();
    bloqueado_ = true;
    // Locked before the session starts, only the lists are set; EmpezarSesion starts the watch
    // later.
    if (enSesion_)
        empezarVigilancia();
}

void TRestriccionEjecutables::Desbloquear() {
    bloqueado_ = false;
    permitidas_.clear();
    reloj_.stop();
}

void TRestriccionEjecutables::EmpezarSesion() {
    enSesion_ = true;
    if (bloqueado_)
        empezarVigilancia();
}

void TRestriccionEjecutables::TerminarSesion() {
    enSesion_ = false;
    reloj_.stop();
}

void TRestriccionEjecutables::empezarVigilancia() {
    Procesos& procesos = base_.plataforma().procesos();
    pidPropio_ = procesos.pidPropio();
    usuarioPropio_ = procesos.usuarioPropio();
    sospechosos_.clear();
    heredables_.clear();
    // This is the baseline: processes already running are never taken as new arrivals, so only
    // their Heredable ones are recorded below.
    marca_ = procesos.ultimoIdCreado();
    conocidos_ = procesos.ids();
    // The allowed applications already running pass the right on to what
    // they start later; parents come before their children.
    QList<InfoProceso> lista = procesos.listar();
    // Sorted by start time, a parent is in heredables_ before its child is judged, so the child
    // inherits through padre.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const InfoProceso& a, const InfoProceso& b) { return a.inicio < b.inicio; });
    for (const InfoProceso& p : lista)
        if (p.usuario == usuarioPropio_ && Juzgar(p) == Veredicto::Heredable)
            heredables_.insert(p.pid, p.inicio);
    reloj_.start();
}

TRestriccionEjecutables::ReglasGuardian TRestriccionEjecutables::Reglas() const {
    ReglasGuardian r;
    if (bloqueado_)
        for (const TEntradaExe& e : permitidas_)
            r.programas << e.ruta;
    r.interpretes = cerrarExes_.Interpretes();
    r.respetados = cerrarExes_.ProcesosRespetados();
    r.iniciales = cerrarExes_.RutasIniciales();
    return r;
}

bool TRestriccionEjecutables::enBin(const QString& ruta) const {
    for (const QString& bin : carpetasBin_)
        if (ruta.startsWith(bin + u'/'))
            return true;
    return false;
}

TRestriccionEjecutables::Veredicto TRestriccionEjecutables::Juzgar(const InfoProceso& p) const {
    // The order matters. An allowed application that is also a document opener is Permitido, not
    // Heredable, so what it opens does not inherit. A child of a Heredable process is Heredable
    // itself, so grandchildren inherit too.
    if (p.pid == pidPropio_ || (!programa_.isEmpty() && p.ruta == programa_))
        return Veredicto::Permitido;
    if (CoincidePatron(cerrarExes_.ProcesosRespetados(), p.nombre) || enBin(p.ruta) ||
        TCerrarExe::EsAyudanteNavegador(p))
        return Veredicto::Permitido;
    const bool lanzador = esLanzador(p);
    for (const TEntradaExe& e : permitidas_)
        if (e.Coincide(p))
            return lanzador ? Veredicto::Permitido : Veredicto::Heredable;
    if (lanzador || cerrarExes_.EsInicial(p))
        return Veredicto::Permitido;
    if (p.padre > 0 && heredables_.contains(p.padre))
        return Veredicto::Heredable;
    return Veredicto::Prohibido;
}

void TRestriccionEjecutables::Revisar() {
    if (!Vigilando())
        return;
    Procesos& procesos = base_.plataforma().procesos();
    // The usual look: nothing started, nothing waits to be ended.
    const qint64 marca = procesos.ultimoIdCreado();
    // A mark of 0 never counts as unchanged, so every tick then takes a full look.
    if (marca != 0 && marca == marca_ && sospechosos_.isEmpty())
        return;
    marca_ = marca;
    const QList<qint64> ids = procesos.ids();
    // Both lists ascend: one walk finds the new ids.
    QList<qint64> nuevos;
    {
        auto c = conocidos_.cbegin();
        for (qint64 id : ids) {
            // Example: known {3,5,9}, now {3,7,9}. For 7, c passes 5 and stops at 9, which
            // differs, so 7 is new. If only 5 had ended, nothing is new but the sizes differ.
            while (c != conocidos_.cend() && *c < id)
                ++c;
            if (c == conocidos_.cend() || *c != id)
                nuevos << id;
        }
    }
    const bool cambio = !nuevos.isEmpty() || ids.size() != conocidos_.size();
    conocidos_ = ids;
    if (!cambio && sospechosos_.isEmpty())
        return;
    auto vivo = [&ids](qint64 pid) { return std::binary_search(ids.cbegin(), ids.cend(), pid); };
    // Heredable entries whose pid is gone are dropped.
    heredables_.removeIf([&vivo](QHash<qint64, quint64>::iterator e) { return !vivo(e.key()); });

    // Those found last time end now, unless they have gone or become
    // something allowed meanwhile.
    QList<InfoProceso> fin;
    for (auto it = sospechosos_.begin(); it != sospechosos_.end();) {
        const auto ahora = procesos.info(it.key());
        // A different start time means this pid is not the process seen last time.
        if (!ahora || ahora->inicio != it->proceso.inicio) {
            it = sospechosos_.erase(it);
            continue;
        }
        const Veredicto v = Juzgar(*ahora);
        // A suspect that now judges otherwise, such as one that became an allowed program, is
        // released.
        if (v != Veredicto::Prohibido) {
            if (v == Veredicto::Heredable)
                heredables_.insert(ahora->pid, ahora->inicio);
            it = sospechosos_.erase(it);
            continue;
        }
        // The info is refreshed so that the ending works on the current snapshot.
        it->proceso = *ahora;
        fin << *ahora;
        ++it;
    }

    QList<InfoProceso> llegados;
    nuevosVistos_ += nuevos.size();
    for (qint64 pid : nuevos) {
        if (procesos.usuarioDe(pid) != usuarioPropio_)
            continue;  // another user's, or gone already
        // The owner is checked again on the full info, since the process may have gone or changed
        // between the two calls.
        if (auto p = procesos.info(pid); p && p->usuario == usuarioPropio_)
            llegados << *p;
    }
    std::stable_sort(llegados.begin(), llegados.end(),
                     [](const InfoProceso& a, const InfoProceso& b) { return a.inicio < b.inicio; });
    for (const InfoProceso& p : llegados) {
        switch (Juzgar(p)) {
            case Veredicto::Heredable:
                heredables_.insert(p.pid, p.inicio);
                break;
            case Veredicto::Prohibido:
                // A new forbidden process is not ended in this look. It waits one period with no
                // tries, and the next look ends it only if it is still there, the same and still
                // Prohibido.
                sospechosos_.insert(p.pid, Sospechoso{p, 0});
                break;
            case Veredicto::Permitido:
                break;
        }
    }

    // Respetado has the last word: spared processes are never ended.
    fin.removeIf([this](const InfoProceso& p) { return cerrarExes_.Respetado(p); });
    if (fin.isEmpty())
        return;
    std::stable_sort(fin.begin(), fin.end(),
                     [](const InfoProceso& a, const InfoProceso& b) { return a.inicio < b.inicio; });
    for (const InfoProceso& p : fin) {
        // Only the first try is logged.
        if (sospechosos_.value(p.pid).intentos == 0)
            RegistrarEnLog(
                u"Se cierra un programa no permitido: \"%1\" (proceso %2)"_s.arg(p.ruta.isEmpty() ? p.nombre : p.ruta)
                    .arg(p.pid));
    }
    const QList<qint64> terminados = procesos.terminarVarios(fin);
    // A process that ended leaves the list. One that survived stays to be tried again at the next
    // look, until its third try.
    for (const InfoProceso& p : fin) {
        auto it = sospechosos_.find(p.pid);
        if (it == sospechosos_.end())
            continue;
        // One that resisted three tries is left: it is no longer new, so the
        // log does not name it at every look.
        if (terminados.contains(p.pid) || ++it->intentos >= 3)
            sospechosos_.erase(it);
    }
}

}  // namespace qv
