#include "lockdown/UCerrarExes.h"

#include "db/UAplicacionPermitida.h"
#include "entorno/UAplicacionBase.h"
#include "entorno/UFicheroIni.h"
#include "platform/Plataforma.h"
#include "platform/Procesos.h"
#include "platform/Ventanas.h"
#include "platform/EscrituraAtomica.h"
#include "base/Utilidades.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Three tries, as a process may resist the first: an id that was gone by
// the first finds nothing the next time, and nothing is lost.
constexpr int kIntentos = 3;

QString nombreDeArchivo(const QString& ruta) {
    const qsizetype i = qMax(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
    return ruta.mid(i + 1);
}

}  // namespace

bool CoincideNombreExe(const QString& a, const QString& b) {
    const QString na = nombreDeArchivo(a);
    const QString nb = nombreDeArchivo(b);
    if (na.isEmpty() || nb.isEmpty())
        return false;
    return a.compare(b, Qt::CaseInsensitive) == 0 || na.compare(nb, Qt::CaseInsensitive) == 0;
}

bool CoincidePatron(const QStringList& patrones, const QString& nombre) {
    const QString n = nombreDeArchivo(nombre);
    if (n.isEmpty())
        return false;
    for (const QString& p : patrones) {
        if (!p.contains(u'*') && !p.contains(u'?')) {
            if (p.compare(n, Qt::CaseInsensitive) == 0)
                return true;
            continue;
        }
        // Every process is held against every pattern: each is compiled once.
        static QHash<QString, QRegularExpression> compilados;
        auto it = compilados.constFind(p);
        if (it == compilados.constEnd())
            it = compilados.insert(p, QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                                         QRegularExpression::CaseInsensitiveOption));
        if (it->match(n).hasMatch())
            return true;
    }
    return false;
}

TEntradaExe TEntradaExe::De(const QString& ruta) {
    TEntradaExe e;
    e.ruta = ruta;
    const QString canonica = QFileInfo(ruta).canonicalFilePath();
    if (canonica != ruta)
        e.canonica = canonica;
    return e;
}

bool TEntradaExe::CoincideNombre(const QString& nombre) const {
    return CoincideNombreExe(nombre, ruta) || CoincideNombreExe(nombre, canonica);
}

bool TEntradaExe::Coincide(const InfoProceso& proceso) const {
    if (CoincideNombre(proceso.nombre))
        return true;
    // A script is known by its whole path: any text file may be one, so its
    // name alone says nothing.
    if (proceso.guion.isEmpty())
        return false;
    return proceso.guion == ruta || (!canonica.isEmpty() && QFileInfo(proceso.guion).canonicalFilePath() == canonica) ||
           QFileInfo(proceso.guion).canonicalFilePath() == ruta;
}

// ---------------------------------------------------------------- TCerrarExe

TCerrarExe::TCerrarExe(TAplicacionBase& base, const TFicheroIni* ini) : base_(base), ini_(ini) {}

Procesos& TCerrarExe::procesos() const { return base_.plataforma().procesos(); }
Ventanas& TCerrarExe::ventanas() const { return base_.plataforma().ventanas(); }

QStringList TCerrarExe::ProcesosRespetados() const {
    return ini_ ? ini_->ProcesosRespetados : TFicheroIni::ProcesosRespetadosPorDefecto();
}

QStringList TCerrarExe::GestoresArchivos() const {
    return ini_ ? ini_->GestoresArchivos : TFicheroIni::GestoresArchivosPorDefecto();
}

QStringList TCerrarExe::Interpretes() const {
    return ini_ ? ini_->Interpretes : TFicheroIni::InterpretesPorDefecto();
}

bool TCerrarExe::EsGestorArchivos(const QString& nombre) const { return CoincidePatron(GestoresArchivos(), nombre); }

bool TCerrarExe::EsAyudanteNavegador(const InfoProceso& proceso) {
    static const QString ayudante =
        QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    return proceso.nombre == QStringLiteral("QtWebEngineProcess") && proceso.ruta == ayudante;
}

bool TCerrarExe::Respetado(const InfoProceso& proceso) {
    Procesos& p = procesos();
    // Run as root on a real machine, "this user's processes" are the
    // system's own: nothing is ended, and the error log says why once.
    if (p.usuarioPropio() == 0 && base_.plataforma().nombre() == u"linux"_s) {
        static bool avisado = false;
        if (!avisado) {
            avisado = true;
            RegistrarEnLog(u"Este programa corre como root: no cierra ningún proceso, pues serían los del sistema. "
                           u"Debe correr con la cuenta de escritorio de los clientes."_s);
        }
        return true;
    }
    if (proceso.usuario != p.usuarioPropio() || proceso.pid == p.pidPropio())
        return true;
    switch (AmbitoDe(proceso)) {
        case Ambito::Fuera:
            return true;
        case Ambito::Servicio:
            if (!ServicioDelCliente(proceso))
                return true;
            break;
        case Ambito::Cliente:
        case Ambito::Desconocido:
            break;
    }
    return CoincidePatron(ProcesosRespetados(), proceso.nombre) || EsAyudanteNavegador(proceso);
}

Ambito TCerrarExe::AmbitoDe(const InfoProceso& proceso) {
    if (!ambito_) {
        // The client's own group and login session do not change while it runs.
        const auto propio = procesos().info(procesos().pidPropio());
        ambito_.emplace(propio ? propio->grupo : QString(), qEnvironmentVariable("XDG_SESSION_ID"));
    }
    return ambito_->De(proceso.grupo);
}

bool TCerrarExe::ServicioDelCliente(const InfoProceso& proceso) const {
    if (CoincidePatron(TerminalesConocidos(), proceso.nombre))
        return true;
    const qint64 usuario = procesos().usuarioPropio();
    if (!proceso.guion.isEmpty())
        return !ProgramaInstalado(proceso.guion, usuario);
    return CoincidePatron(Interpretes(), proceso.nombre) || !ProgramaInstalado(proceso.ruta, usuario);
}

bool TCerrarExe::ProgramaInstalado(const QString& ruta, qint64 usuario) {
    static const QStringList raices = {u"/usr/"_s, u"/opt/"_s, u"/bin/"_s, u"/sbin/"_s, u"/lib/"_s, u"/lib64/"_s};
    if (ruta.contains(u"/../"_s) ||
        std::none_of(raices.begin(), raices.end(), [&ruta](const QString& r) { return ruta.startsWith(r); }))
        return false;
    for (QString p = ruta; p.size() > 1; p = QFileInfo(p).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0)
            return false;
        // Its owner may change the mode: owned counts as writable.
        if (qint64(st.st_uid) == usuario || (st.st_mode & S_IWOTH) ||
            ((st.st_mode & S_IWGRP) && st.st_gid != 0))
            return false;
    }
    return true;
}

void TCerrarExe::CerrarVentana(IdVentana ventana) { ventanas().cerrar(ventana); }

QList<qint64> TCerrarExe::TerminarProcesos(const QList<InfoProceso>& lista) {
    QList<InfoProceso> pendientes;
    for (const InfoProceso& p : lista)
        if (!Respetado(p))
            pendientes << p;
    QList<qint64> hechos;
    for (int intento = 0; intento < kIntentos && !pendientes.isEmpty(); ++intento) {
        const QList<qint64> ahora = procesos().terminarVarios(pendientes);
        hechos += ahora;
        pendientes.removeIf([&ahora](const InfoProceso& p) { return ahora.contains(p.pid); });
    }
    return hechos;
}

bool TCerrarExe::TerminarProceso(const InfoProceso& proceso) { return !TerminarProcesos({proceso}).isEmpty(); }

bool TCerrarExe::TerminarPorNombre(const QString& nombre) {
    QList<InfoProceso> lista;
    for (const InfoProceso& p : procesos().listar())
        if (CoincideNombreExe(p.nombre, nombre) && !Respetado(p))
            lista << p;
    if (lista.isEmpty())
        return false;
    return TerminarProcesos(lista).contains(lista.last().pid);
}

std::optional<InfoProceso> TCerrarExe::ProcesoDeVentana(const InfoVentana& ventana) {
    // A window that does not say which process drew it has none to end.
    if (ventana.pid <= 0)
        return std::nullopt;
    return procesos().info(ventana.pid);
}

QList<InfoVentana> TCerrarExe::ventanasCerrables() {
    QList<InfoVentana> r;
    for (const InfoVentana& v : ventanas().listar())
        if (v.visible && v.dueno == 0 && !v.herramienta)
            r << v;
    return r;
}

// ---------------------------------------------------------------- TRestriccionCerrarExes

TRestriccionCerrarExes::TRestriccionCerrarExes(TAplicacionBase& base, const TAppPermitidaList* aplicaciones,
                                               const TFicheroIni* ini)
    : TCerrarExe(base, ini), aplicaciones_(aplicaciones) {}

void TRestriccionCerrarExes::CerrarProgramas() {
    // All windows first, then act: ending a program changes the list.
    const QList<InfoVentana> lista = ventanasCerrables();
    const QString propio = base_.GetRutaPrograma();
    const qint64 pidPropio = procesos().pidPropio();
    for (const InfoVentana& v : lista) {
        if (v.pid == pidPropio)
            continue;
        // A second window of a program already ended in this pass finds no process.
        const auto p = ProcesoDeVentana(v);
        if (!p || CoincideNombreExe(p->nombre, propio))
            continue;
        if (EsGestorArchivos(p->nombre)) {
            CerrarVentana(v.id);
        } else if (p->nombre.endsWith(u".scr"_s, Qt::CaseInsensitive)) {
            continue;  // a screen saver
        } else if (Respetado(*p)) {
            // A dialog of the panel or the desktop (or another user's window)
            // goes, its program stays.
            CerrarVentana(v.id);
        } else {
            TerminarPorNombre(p->nombre);
        }
    }
}

void TRestriccionCerrarExes::CerrarVentanasExplorer() {
    for (const InfoVentana& v : ventanasCerrables()) {
        const auto p = ProcesoDeVentana(v);
        if (p && EsGestorArchivos(p->nombre))
            CerrarVentana(v.id);
    }
}

void TRestriccionCerrarExes::GuardarProcesosIniciales() {
    if (guardados_)
        return;
    CerrarVentanasExplorer();
    guardados_ = true;
    if (leerGuardados())
        return;
    // Only this user's: a name that only a system service runs under
    // (root's shell, say) must not let a customer's copy survive.
    const qint64 usuario = procesos().usuarioPropio();
    for (const InfoProceso& p : procesos().listar()) {
        if (p.usuario != usuario)
            continue;
        iniciales_.insert(p.nombre.toUpper());
        // A script's interpreter would admit every script of that language.
        const QString ruta = p.guion.isEmpty() ? p.ruta : p.guion;
        if (ruta.startsWith(u'/'))
            rutasIniciales_.insert(ruta);
    }
    // Names first, then paths (a path starts with "/", a name never does).
    QByteArray texto = ClaveSesion() + '\n';
    for (const QString& n : std::as_const(iniciales_))
        texto += n.toUtf8() + '\n';
    for (const QString& r : std::as_const(rutasIniciales_))
        if (!r.contains(u'\n'))
            texto += r.toUtf8() + '\n';
    if (!escribirAtomico(ArchivoProcesosIniciales(), texto))
        RegistrarEnLog(u"No se pudo guardar la lista de procesos iniciales en "_s + ArchivoProcesosIniciales());
}

bool TRestriccionCerrarExes::leerGuardados() {
    QFile guardado(ArchivoProcesosIniciales());
    if (!guardado.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lineas = guardado.readAll().split('\n');
    if (lineas.isEmpty() || lineas.first() != ClaveSesion())
        return false;
    iniciales_.clear();
    rutasIniciales_.clear();
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        if (lineas[i].isEmpty())
            continue;
        (lineas[i].startsWith('/') ? rutasIniciales_ : iniciales_).insert(QString::fromUtf8(lineas[i]));
    }
    return true;
}

bool TRestriccionCerrarExes::EsInicial(const InfoProceso& proceso) const {
    // A set kept by an older version has names only.
    if (!proceso.guion.isEmpty() && proceso.guion.startsWith(u'/') && !rutasIniciales_.isEmpty())
        return rutasIniciales_.contains(proceso.guion);
    return iniciales_.contains(proceso.nombre.toUpper());
}

QStringList TRestriccionCerrarExes::RutasIniciales() {
    // Only a client started again in the middle of a login finds a set kept
    // by an earlier one; nothing else writes it before this one does, so
    // one look is enough.
    if (!guardados_ && !buscados_) {
        buscados_ = true;
        leerGuardados();
    }
    QStringList r(rutasIniciales_.begin(), rutasIniciales_.end());
    r.sort();
    return r;
}

QString TRestriccionCerrarExes::ArchivoProcesosIniciales() const {
    return UnirRuta(base_.CarpetaPrograma(), u"procesos-iniciales"_s);
}

QByteArray TRestriccionCerrarExes::ClaveSesion() {
    QFile arranque(u"/proc/sys/kernel/random/boot_id"_s);
    QByteArray clave = arranque.open(QIODevice::ReadOnly) ? arranque.readAll().trimmed() : QByteArray();
    for (const char* v : {"XDG_SESSION_ID", "DISPLAY"})
        clave += ' ' + qgetenv(v);
    return clave;
}

void TRestriccionCerrarExes::CerrarProcesosSesion() {
    QList<TEntradaExe> entradas;
    for (int i = 0; aplicaciones_ && i < aplicaciones_->Count(); ++i) {
        const TFileDatos& exe = aplicaciones_->Item(i).Aux().Ejecutable;
        if (exe.Nombre().isEmpty())
            continue;
        const TEntradaExe e = TEntradaExe::De(exe.Ruta());
        // The file manager also draws the desktop: it is never ended here.
        if (!EsGestorArchivos(e.ruta) && !EsGestorArchivos(e.canonica))
            entradas << e;
    }
    QList<InfoProceso> fin;
    for (const InfoProceso& p : procesos().listar()) {
        base_.Esperar(0);
        if (Respetado(p))
            continue;
        for (const TEntradaExe& e : entradas) {
            if (e.Coincide(p)) {
                fin << p;
                break;
            }
        }
    }
    TerminarProcesos(fin);

    // Without a first session nothing was started by a customer; an empty
    // set would end every program of the desktop.
    if (!guardados_)
        return;
    fin.clear();
    for (const InfoProceso& p : procesos().listar()) {
        base_.Esperar(0);
        if (!Respetado(p) && !EsInicial(p))
            fin << p;
    }
    TerminarProcesos(fin);
}

}  // namespace qv
