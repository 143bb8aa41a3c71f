/*
 * Implements the file-backed registry: each of the three roots has an Almacen holding its folder,
 * file path, last parsed tree and the raw bytes that tree came from. Reads go through arbol, which
 * re-reads the file but re-parses it only when its bytes changed, and skips the disk while a batch
 * is open. Every write is a Cambio passed to modificar. Outside a batch, guardar applies it under
 * the root's lock file to a freshly read tree and writes the result atomically. Inside a batch it
 * is applied to the cached tree and queued until terminarLote replays it through guardar.
 */
#include "platform/RegistroArchivo.h"

#include "base/Excepciones.h"
#include "platform/EscrituraAtomica.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace qv {

namespace {

// The other program holds the lock only while it rewrites one small file.
constexpr int kEsperaBloqueoMs = 5000;

// Rejects a name holding any control character (code below 0x20); an empty name passes.
bool nombreValido(const QString& nombre) {
    for (QChar c : nombre)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

}  // namespace

RegistroArchivo::RegistroArchivo(QString carpetaUsuario, QString carpetaMaquina) {
    // DatosDinamicos shares the user folder; each file is named after its root, e.g.
    // "<carpetaUsuario>/HKEY_CURRENT_USER.reg".
    for (RaizRegistro r : {RaizRegistro::UsuarioActual, RaizRegistro::MaquinaLocal, RaizRegistro::DatosDinamicos}) {
        Almacen& a = almacen(r);
        a.carpeta = r == RaizRegistro::MaquinaLocal ? carpetaMaquina : carpetaUsuario;
        a.raiz = nombreRaiz(r);
        a.archivo = QDir(a.carpeta).filePath(nombreArchivo(r));
    }
}

QString RegistroArchivo::nombreRaiz(RaizRegistro raiz) {
    switch (raiz) {
        case RaizRegistro::UsuarioActual:
            return QStringLiteral("HKEY_CURRENT_USER");
        case RaizRegistro::MaquinaLocal:
            return QStringLiteral("HKEY_LOCAL_MACHINE");
        case RaizRegistro::DatosDinamicos:
            return QStringLiteral("HKEY_DYN_DATA");
    }
    return {};
}

QString RegistroArchivo::nombreArchivo(RaizRegistro raiz) { return nombreRaiz(raiz) + QLatin1String(".reg"); }

// Indexes almacenes_ directly because almacen() is not const.
QString RegistroArchivo::archivo(RaizRegistro raiz) const { return almacenes_[static_cast<size_t>(raiz)].archivo; }

void RegistroArchivo::fijarSoloLectura(RaizRegistro raiz, bool soloLectura) { almacen(raiz).soloLectura = soloLectura; }

void RegistroArchivo::avisar(const QString& mensaje) {
    if (aviso_)
        aviso_(mensaje);
}

// A file that cannot be opened gives an empty tree. If it exists, it is marked ilegible and
// reported only when it first becomes so, not on every read; a missing file is simply empty.
void RegistroArchivo::refrescar(Almacen& a) {
    QFile f(a.archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        const bool existe = f.exists();
        if (existe && !a.ilegible)
            avisar(formato(QStringLiteral("El registro \"%s\" no se puede leer."), {a.archivo}));
        a.ilegible = existe;
        a.danado = false;
        a.leido = true;
        a.arbol.clear();
        a.contenido.clear();
        return;
    }
    const QByteArray bytes = f.readAll();
    // Keeps the cached tree when these are the bytes it was parsed from; leido set false by
    // terminarLote forces a fresh parse even then.
    if (a.leido && !a.ilegible && bytes == a.contenido)
        return;
    a.leido = true;
    a.ilegible = false;
    a.contenido = bytes;
    ErrorReg error;
    // On failure the tree is emptied and danado set, so the next guardar moves the file aside
    // instead of overwriting it; error supplies the line and reason for the notice.
    if (auto arbol = leerArchivoReg(bytes, a.raiz, &error)) {
        a.arbol = std::move(*arbol);
        a.danado = false;
        return;
    }
    a.arbol.clear();
    a.danado = true;
    avisar(formato(QStringLiteral("El registro \"%s\" está dañado (línea %s: %s); se lee vacío."),
                   {a.archivo, QString::number(error.linea), error.motivo}));
}

const ArbolReg& RegistroArchivo::arbol(RaizRegistro raiz) {
    Almacen& a = almacen(raiz);
    if (a.pendientes.empty())  // an open batch's changes are not on disk yet
        refrescar(a);
    return a.arbol;
}

bool RegistroArchivo::apartarDanado(Almacen& a) {
    QString destino = a.archivo + QLatin1String(".danado");
    // Takes the first free name, e.g. with ".danado" and ".danado.1" present the file goes to
    // ".danado.2".
    for (int n = 1; QFile::exists(destino); ++n)
        destino = a.archivo + QLatin1String(".danado.") + QString::number(n);
    // On failure danado stays set and guardar fails.
    if (!QFile::rename(a.archivo, destino))
        return false;
    avisar(formato(QStringLiteral("El registro dañado \"%s\" se ha guardado como \"%s\"."), {a.archivo, destino}));
    a.danado = false;
    a.arbol.clear();
    a.contenido.clear();
    return true;
}

// The lock is taken before refrescar so the changes apply on top of whatever the other program
// last wrote. QLockFile releases it on destruction, after the new file is in place.
bool RegistroArchivo::guardar(RaizRegistro raiz, const std::vector<Cambio>& cambios) {
    Almacen& a = almacen(raiz);
    if (a.soloLectura || !QDir().mkpath(a.carpeta))
        return false;
    QLockFile bloqueo(a.archivo + QLatin1String(".lock"));
    if (!bloqueo.tryLock(kEsperaBloqueoMs))
        return false;
    refrescar(a);
    if (a.ilegible || (a.danado && !apartarDanado(a)))
        return false;

    ArbolReg nuevo = a.arbol;
    bool todos = true;
    // The call comes first in the expression, so every change runs even after one has failed.
    for (const Cambio& c : cambios)
        todos = c(nuevo) && todos;
    // A lone change that reports false aborts with no write. In a batch a failed change is ignored
    // and the others are still saved.
    if (cambios.size() == 1 && !todos)
        return false;  // nothing to do (a missing value to delete...)

    const QByteArray texto = escribirArchivoReg(nuevo, a.raiz);
    // A missing file is written even when the text matches the cached bytes, so the file always
    // exists after a successful save.
    if (texto != a.contenido || !QFile::exists(a.archivo)) {
        // The current user's file holds the enciphered password: for its owner only.
        std::optional<QFileDevice::Permissions> permisos;
        // The local machine's file gets no explicit permissions (nullopt).
        if (raiz != RaizRegistro::MaquinaLocal)
            permisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (!escribirAtomico(a.archivo, texto, permisos))
            return false;
    }
    a.arbol = std::move(nuevo);
    a.contenido = texto;
    // Runs even when the text was unchanged and nothing was written.
    alEscribir(raiz);
    return true;
}

// Inside a batch the change is applied to the cached tree at once, so reads during the batch see
// it. The first change refreshes the tree from disk, and later ones build on it. A change that
// reports false is not queued.
bool RegistroArchivo::modificar(RaizRegistro raiz, Cambio cambio) {
    if (lote_ == 0)
        return guardar(raiz, {std::move(cambio)});
    Almacen& a = almacen(raiz);
    if (a.soloLectura)
        return false;
    if (a.pendientes.empty())
        refrescar(a);
    if (!cambio(a.arbol))
        return false;
    a.pendientes.push_back(std::move(cambio));
    return true;
}

void RegistroArchivo::iniciarLote() { ++lote_; }

bool RegistroArchivo::terminarLote() {
    // Batches nest: only the outermost end saves, and an unmatched call returns true.
    if (lote_ == 0 || --lote_ > 0)
        return true;
    bool ok = true;
    for (size_t i = 0; i < almacenes_.size(); ++i) {
        Almacen& a = almacenes_[i];
        if (a.pendientes.empty())
            continue;
        // pendientes must be emptied before guardar so later reads through arbol go back to the
        // disk.
        const std::vector<Cambio> cambios = std::move(a.pendientes);
        a.pendientes.clear();
        a.leido = false;  // the tree holds unsaved changes: read it again
        // Every root is still tried after one fails; the result is false if any failed.
        ok = guardar(static_cast<RaizRegistro>(i), cambios) && ok;
    }
    return ok;
}

bool RegistroArchivo::existeClave(RaizRegistro raiz, const QString& clave) {
    const QString k = plegar(normalizarClave(clave));
    // An empty normalised key, the root itself, always exists.
    return k.isEmpty() || arbol(raiz).contains(k);
}

bool RegistroArchivo::crearClave(RaizRegistro raiz, const QString& clave) {
    if (!nombreValido(clave))
        return false;
    return modificar(raiz, [clave](ArbolReg& t) {
        asegurarClave(t, clave);
        return true;
    });
}

bool RegistroArchivo::borrarClave(RaizRegistro raiz, const QString& clave) {
    // Deleting the root itself is refused.
    if (normalizarClave(clave).isEmpty())
        return false;
    return modificar(raiz, [clave](ArbolReg& t) { return borrarRama(t, clave); });
}

// Reads see the other program's writes, except during an open batch, when they see the batch's own
// changes.
std::optional<QString> RegistroArchivo::leerTexto(RaizRegistro raiz, const QString& clave, const QString& valor) {
    return comoTexto(buscarValor(arbol(raiz), clave, valor));
}

std::optional<quint32> RegistroArchivo::leerEntero(RaizRegistro raiz, const QString& clave, const QString& valor) {
    return comoEntero(buscarValor(arbol(raiz), clave, valor));
}

std::optional<QByteArray> RegistroArchivo::leerBinario(RaizRegistro raiz, const QString& clave, const QString& valor) {
    return comoBinario(buscarValor(arbol(raiz), clave, valor));
}

bool RegistroArchivo::escribir(RaizRegistro raiz, const QString& clave, const QString& valor, ValorReg dato) {
    if (!nombreValido(clave) || !nombreValido(valor))
        return false;
    return modificar(raiz, [clave, valor, dato](ArbolReg& t) {
        escribirValor(t, clave, valor, dato);
        return true;
    });
}

bool RegistroArchivo::escribirTexto(RaizRegistro raiz, const QString& clave, const QString& valor,
                                    const QString& dato) {
    return escribir(raiz, clave, valor, ValorReg::deTexto(dato));
}

bool RegistroArchivo::escribirEntero(RaizRegistro raiz, const QString& clave, const QString& valor, quint32 dato) {
    return escribir(raiz, clave, valor, ValorReg::deEntero(dato));
}

bool RegistroArchivo::escribirBinario(RaizRegistro raiz, const QString& clave, const QString& valor,
                                      const QByteArray& dato) {
    return escribir(raiz, clave, valor, ValorReg::deBinario(dato));
}

bool RegistroArchivo::borrarValor(RaizRegistro raiz, const QString& clave, const QString& valor) {
    // Qualified to reach the free function rather than this member.
    return modificar(raiz, [clave, valor](ArbolReg& t) { return qv::borrarValor(t, clave, valor); });
}

QStringList RegistroArchivo::valores(RaizRegistro raiz, const QString& clave) {
    return nombresValores(arbol(raiz), clave);
}

QStringList RegistroArchivo::subclaves(RaizRegistro raiz, const QString& clave) {
    return nombresSubclaves(arbol(raiz), clave);
}

}  // namespace qv
