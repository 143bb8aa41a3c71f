#include "guardian/ReglasEjecucion.h"

#include "base/AmbitoSesion.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace qv::guardian {

namespace {

QString NombreDe(const QString& ruta) { return ruta.mid(ruta.lastIndexOf(u'/') + 1); }

bool EnCarpeta(const QString& carpeta, const QString& ruta) {
    return !carpeta.isEmpty() && ruta.startsWith(carpeta) && ruta.size() > carpeta.size() &&
           ruta[carpeta.size()] == u'/';
}

// Tables of trusted processes are kept small: an entry whose process is gone
// is dropped once the table grows.
constexpr qsizetype MaxRecordados = 4096;

}  // namespace

QList<QRegularExpression> CompilarPatrones(const QStringList& patrones) {
    QList<QRegularExpression> r;
    for (const QString& p : patrones) {
        const QString t = p.trimmed();
        if (t.isEmpty())
            continue;
        r << QRegularExpression(QRegularExpression::wildcardToRegularExpression(t),
                                QRegularExpression::CaseInsensitiveOption);
    }
    return r;
}

bool CoincideNombre(const QList<QRegularExpression>& patrones, const QString& ruta) {
    const QString nombre = NombreDe(ruta);
    if (nombre.isEmpty())
        return false;
    for (const QRegularExpression& e : patrones)
        if (e.match(nombre).hasMatch())
            return true;
    return false;
}

ModoCuenta ModoDeEstadoCliente(const QByteArray& estado, bool lista, ModoCuenta actual) {
    if (estado == "sesion")
        return lista ? ModoCuenta::Sesion : ModoCuenta::SesionLibre;
    if (EsSesion(actual) && (estado == "arrancando" || estado == "cerrando" || estado == "configurando"))
        return actual;
    return ModoCuenta::Bloqueado;
}

ReglasEjecucion::ReglasEjecucion(Resolver resolver, Vivo vivo) : resolver_(std::move(resolver)), vivo_(std::move(vivo)) {}

QHash<QString, ReglasEjecucion::Conocido> ReglasEjecucion::resolver(const QStringList& rutas,
                                                                      const Alcance& alcance) const {
    QHash<QString, Conocido> r;
    for (const QString& ruta : rutas) {
        if (!ruta.startsWith(u'/'))
            continue;
        // A program named through links (/usr/bin/firefox) is the file they lead to.
        const std::optional<ArchivoEjecutado> a = resolver_(ruta, alcance);
        if (a && a->id.valido() && !a->ruta.isEmpty())
            r.insert(a->ruta, Conocido{a->id, a->escribible, a->cambio});
    }
    return r;
}

void ReglasEjecucion::Fijar(const ReglasCuenta& reglas) {
    EstadoCuenta nuevo;
    const auto previo = cuentas_.constFind(reglas.alcance.uid);
    if (previo != cuentas_.constEnd() && previo->reglas.modo == reglas.modo) {
        nuevo.confiables = previo->confiables;
        nuevo.abridores = previo->abridores;
        nuevo.continuaciones = previo->continuaciones;
    }
    if (previo != cuentas_.constEnd())
        nuevo.contenedor = previo->contenedor;
    nuevo.reglas = reglas;
    // Links resolved, as the paths of files being run come.
    nuevo.carpeta = reglas.carpeta.isEmpty() ? QString() : QDir(reglas.carpeta).canonicalPath();
    if (nuevo.carpeta.isEmpty() && !reglas.carpeta.isEmpty())
        nuevo.carpeta = QDir::cleanPath(reglas.carpeta);
    nuevo.programas = resolver(reglas.programas, reglas.alcance);
    nuevo.iniciales = resolver(reglas.iniciales, reglas.alcance);
    nuevo.interpretes = CompilarPatrones(reglas.interpretes);
    nuevo.respetados = CompilarPatrones(reglas.respetados);
    nuevo.lanzadores = CompilarPatrones(LanzadoresDocumentos());
    nuevo.terminales = CompilarPatrones(TerminalesConocidos());
    cuentas_.insert(reglas.alcance.uid, std::move(nuevo));
}

void ReglasEjecucion::FijarModo(uid_t uid, ModoCuenta modo) {
    const auto it = cuentas_.find(uid);
    if (it == cuentas_.end() || it->reglas.modo == modo)
        return;
    it->reglas.modo = modo;
    it->confiables.clear();
    it->abridores.clear();
    it->continuaciones.clear();
}

void ReglasEjecucion::FijarContenedor(uid_t uid, const QString& grupoControl) {
    const auto it = cuentas_.find(uid);
    if (it != cuentas_.end())
        it->contenedor = grupoControl;
}

void ReglasEjecucion::Quitar(uid_t uid) { cuentas_.remove(uid); }

bool ReglasEjecucion::Vigila(uid_t uid) const { return cuentas_.contains(uid); }

ModoCuenta ReglasEjecucion::Modo(uid_t uid) const {
    const auto it = cuentas_.constFind(uid);
    return it == cuentas_.constEnd() ? ModoCuenta::Desconocido : it->reglas.modo;
}

bool ReglasEjecucion::coincide(QHash<QString, Conocido>& mapa, const ArchivoEjecutado& a, const Alcance& alcance) {
    if (!a.id.valido() || a.ruta.isEmpty())
        return false;
    const auto it = mapa.find(a.ruta);
    if (it == mapa.end())
        return false;
    // A file the account can write is that program only as it was when the
    // rules came: a change since makes it another program.
    if (it->id == a.id)
        return !it->escribible || it->cambio == a.cambio;
    // Replaced at the same path since (a package upgrade writes a new file):
    // the path now leads to this file, which is out of the account's reach.
    const std::optional<ArchivoEjecutado> ahora = resolver_(a.ruta, alcance);
    if (!ahora || ahora->id != a.id || ahora->escribible)
        return false;
    *it = Conocido{ahora->id, false, ahora->cambio};
    return true;
}

ReglasEjecucion::Confianza ReglasEjecucion::confianza(const EstadoCuenta& c, const ProcesoEjecutor& p) const {
    const auto en = [](const QHash<pid_t, quint64>& m, pid_t pid, quint64 inicio) {
        const auto it = m.constFind(pid);
        return pid > 0 && it != m.constEnd() && *it == inicio;
    };
    if (!c.contenedor.isEmpty() && p.grupoControl == c.contenedor)
        return Confianza::Plena;
    if (!c.contenedor.isEmpty() && p.grupoControl == c.contenedor + u'/' + ParteAbridores())
        return Confianza::Lanzador;
    if (en(c.confiables, p.pid, p.inicio) || en(c.confiables, p.padre, p.inicioPadre))
        return Confianza::Plena;
    if (en(c.abridores, p.pid, p.inicio) || en(c.abridores, p.padre, p.inicioPadre))
        return Confianza::Lanzador;
    return Confianza::Ninguna;
}

void ReglasEjecucion::recordar(QHash<pid_t, quint64>& mapa, const ProcesoEjecutor& p) {
    if (mapa.size() >= MaxRecordados)
        mapa.removeIf([this](const auto& e) { return !vivo_ || !vivo_(e.key(), e.value()); });
    mapa.insert(p.pid, p.inicio);
}

Decision ReglasEjecucion::Decidir(const ProcesoEjecutor& p, const ArchivoEjecutado& a, qint64 ahoraMs) {
    const auto it = cuentas_.find(p.uid);
    if (it == cuentas_.end() || it->reglas.modo == ModoCuenta::Desconocido)
        return {};
    EstadoCuenta& c = *it;

    // The loader of a program, or the interpreter of a script, opened in the
    // same exec as the file just judged: the judgement was that file's. The
    // process still shows its old program, so an exec of the loader by
    // itself later (which would run any file) is judged on its own.
    if (const auto k = c.continuaciones.find(p.pid); k != c.continuaciones.end()) {
        if (k->inicio == p.inicio && k->imagen == p.imagen && ahoraMs - k->momento <= ContinuacionMs &&
            k->restantes > 0 && a.protegido) {
            --k->restantes;
            return {};
        }
        c.continuaciones.erase(k);
    }
    const Decision d = juzgar(c, p, a);
    if (d.permitir) {
        if (c.continuaciones.size() >= MaxRecordados)
            c.continuaciones.removeIf(
                [ahoraMs](const auto& e) { return ahoraMs - e.value().momento > ContinuacionMs; });
        c.continuaciones.insert(p.pid, Continuacion{p.inicio, p.imagen, ahoraMs, Continuaciones});
    }
    return d;
}

Decision ReglasEjecucion::juzgar(EstadoCuenta& c, const ProcesoEjecutor& p, const ArchivoEjecutado& a) {
    const ModoCuenta modo = c.reglas.modo;
    const bool sesion = EsSesion(modo);

    // Another login of the account is not the customer's.
    if (!c.reglas.sesion.isEmpty() && EsOtraSesion(p.grupoControl, c.reglas.sesion))
        return {};
    // The client's folder: the client, its helpers, an update being tried.
    if (a.protegido && EnCarpeta(c.carpeta, a.ruta))
        return {};
    // What the client starts, or a helper that keeps its group: the client
    // offers only what it may. The child it started for the customer has
    // given the group up by its exec, but its parent is the client.
    const bool abridor = a.protegido && CoincideNombre(c.lanzadores, a.ruta);
    const gid_t grupo = c.reglas.grupoCliente;
    if (grupo != 0 && (p.gidEfectivo == grupo || p.gidEfectivoPadre == grupo)) {
        if (!sesion)
            return {};
        recordar(abridor ? c.abridores : c.confiables, p);
        return {true, true, abridor, {}};
    }
    // The desktop's own programs, by what they are: a spared name, or a
    // service of the account's service manager (a portal, gvfs, the
    // notification daemon) out of the account's reach. A terminal or an
    // interpreter is the customer's wherever a desktop starts it.
    if (a.protegido && CoincideNombre(c.respetados, a.ruta))
        return {};
    if (a.protegido && EsServicioDeUsuario(p.grupoControl) && !CoincideNombre(c.interpretes, a.ruta) &&
        !CoincideNombre(c.terminales, a.ruta))
        return {};
    // A program of the first start that runs any script it is given is not
    // taken as the desktop's by its file.
    if (!CoincideNombre(c.interpretes, a.ruta) && coincide(c.iniciales, a, c.reglas.alcance))
        return {};
    if (modo == ModoCuenta::SesionLibre)
        return {true, true, false, {}};
    if (modo == ModoCuenta::Bloqueado)
        return !c.reglas.inicialesConocidos && a.protegido ? Decision{}
                                                           : Decision{false, false, false, u"terminal bloqueado"_s};

    const Confianza confiado = confianza(c, p);
    const bool interprete = CoincideNombre(c.interpretes, a.ruta);
    if (confiado == Confianza::Plena) {
        recordar(abridor ? c.abridores : c.confiables, p);
        return {true, true, abridor, {}};
    }
    if (coincide(c.programas, a, c.reglas.alcance)) {
        if (interprete)
            return {false, false, false, u"intérprete fuera de un programa permitido"_s};
        recordar(c.confiables, p);
        return {true, true, false, {}};
    }
    // What an opener starts runs when it is out of the account's reach: the
    // program the desktop chose for the document, and the opener's own tools.
    if (confiado == Confianza::Lanzador && a.protegido) {
        recordar(c.abridores, p);
        return {true, true, true, {}};
    }
    return {false, false, false, u"no es un programa permitido"_s};
}

}  // namespace qv::guardian
