#include "lockdown/UGuardarIconos.h"

#include "platform/EscrituraAtomica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

constexpr QDir::Filters kTodo = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

QString escapar(QString t) { return t.replace(u'\\', u"\\\\"_s).replace(u'\t', u"\\t"_s).replace(u'\n', u"\\n"_s); }

// A hidden sibling of the folder: where its replacement is made, where it
// waits complete, and where the old one waits until the new one is in.
QString aparte(const QString& destino, const QString& sufijo) {
    const QFileInfo f(destino);
    return QDir(f.absolutePath()).filePath(u'.' + f.fileName() + u".qv"_s + sufijo);
}

bool existe(const QString& ruta) {
    const QFileInfo f(ruta);
    return f.exists() || f.isSymLink();
}

void borrar(const QString& ruta) {
    const QFileInfo f(ruta);
    if (f.isDir() && !f.isSymLink())
        QDir(ruta).removeRecursively();
    else if (existe(ruta))
        QFile::remove(ruta);
}

// Links are copied as links, never followed. False when anything was left
// out: a file that could not be read or written (a full disk), a folder that
// could not be listed, or what is no file at all (a socket, a FIFO, a
// device), which is never opened: a FIFO would wait for a writer forever.
// The first failure ends the copy, which is then worth nothing.
bool copiarArbol(const QString& origen, const QString& destino) {
    const QDir d(origen);
    if (!d.isReadable() || !QDir().mkpath(destino))
        return false;
    for (const QFileInfo& e : d.entryInfoList(kTodo, QDir::Name)) {
        const QString a = QDir(destino).filePath(e.fileName());
        const bool bien = e.isSymLink() ? QFile::link(e.symLinkTarget(), a)
                          : e.isDir()   ? copiarArbol(e.filePath(), a)
                          : e.isFile()  ? QFile::copy(e.filePath(), a)
                                        : false;
        if (!bien)
            return false;
    }
    return true;
}

QByteArray resumen(const QString& ruta) {
    QFile f(ruta);
    QCryptographicHash h(QCryptographicHash::Sha1);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return {};
    return h.result().toHex();
}

// One line per entry, sorted: kind, size, SHA-1 or link target, path.
QByteArray manifiesto(const QString& carpeta) {
    QStringList lineas;
    const QDir base(carpeta);
    QDirIterator it(carpeta, kTodo, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo e = it.nextFileInfo();
        const QString rel = escapar(base.relativeFilePath(e.filePath()));
        if (e.isSymLink())
            lineas << u"L\t\t"_s + escapar(e.symLinkTarget()) + u'\t' + rel;
        else if (e.isDir())
            lineas << u"D\t\t\t"_s + rel;
        else
            lineas << u"F\t"_s + QString::number(e.size()) + u'\t' + QString::fromLatin1(resumen(e.filePath())) +
                          u'\t' + rel;
    }
    lineas.sort();
    return (lineas.join(u'\n') + u'\n').toUtf8();
}

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString limpia(const QString& ruta) {
    const QString c = QFileInfo(ruta).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()) : c;
}

bool dentroDe(const QString& ruta, const QString& carpeta) {
    return ruta == carpeta || carpeta == u"/"_s || ruta.startsWith(carpeta + u'/');
}

}  // namespace

TGuardarIconos::TGuardarIconos(QString carpetaCopia, TCarpetasUsuario usuario)
    : carpetaCopia_(std::move(carpetaCopia)), usuario_(std::move(usuario)) {}

QString TGuardarIconos::NombreManifiesto() { return u"manifiesto"_s; }
QString TGuardarIconos::NombreArchivos() { return u"archivos"_s; }
QString TGuardarIconos::NombreOrigen() { return u"origen"_s; }

QList<TGuardarIconos::Par> TGuardarIconos::Pares() const {
    const QDir copia(carpetaCopia_);
    const QDir config(usuario_.configuracion);
    const QDir datos(usuario_.datos);
    return {{goDesktop, copia.filePath(u"CUDesktop"_s), usuario_.Escritorio()},
            {goFavorites, copia.filePath(u"CUFavorites"_s), config.filePath(u"gtk-3.0"_s)},
            {goQuickLaunch, copia.filePath(u"CUQuickLaunch"_s), config.filePath(u"menus"_s)},
            {goStartMenu, copia.filePath(u"CUStartMenu"_s), datos.filePath(u"applications"_s)}};
}

bool TGuardarIconos::tocable(const QString& carpeta) const {
    if (carpeta.isEmpty() || usuario_.home.isEmpty())
        return false;
    const QString c = limpia(carpeta);
    return !dentroDe(limpia(usuario_.home), c) && !dentroDe(limpia(carpetaCopia_), c) &&
           !dentroDe(c, limpia(carpetaCopia_));
}

void TGuardarIconos::paso(const QString& nombre) {
    if (alPaso)
        alPaso(nombre);
}

bool TGuardarIconos::CopiaCompleta(const QString& copia) {
    const QByteArray esperado = leer(QDir(copia).filePath(NombreManifiesto()));
    const QString archivos = QDir(copia).filePath(NombreArchivos());
    return !esperado.isEmpty() && QFileInfo(archivos).isDir() && manifiesto(archivos) == esperado;
}

void TGuardarIconos::Recuperar(int conjunto) {
    for (const Par& p : Pares())
        if (conjunto & p.objeto) {
            recuperar(p.copia);
            if (tocable(p.carpeta))
                recuperar(limpia(p.carpeta));
        }
}

void TGuardarIconos::recuperar(const QString& destino) {
    const QString nuevo = aparte(destino, u"nuevo"_s);
    const QString listo = aparte(destino, u"listo"_s);
    const QString viejo = aparte(destino, u"viejo"_s);
    borrar(nuevo);
    if (!existe(destino)) {
        if (existe(listo))
            QDir().rename(listo, destino);
        else if (existe(viejo))
            QDir().rename(viejo, destino);
    }
    if (existe(destino)) {
        borrar(listo);
        borrar(viejo);
    }
}

bool TGuardarIconos::CopiarIconos(int conjunto) {
    if (conjunto == 0)
        return true;
    if (carpetaCopia_.isEmpty() || !QDir().mkpath(carpetaCopia_))
        return false;
    Recuperar(conjunto);
    bool bien = true;
    for (const Par& p : Pares())
        if ((conjunto & p.objeto) && tocable(p.carpeta))
            bien = copiar(limpia(p.carpeta), p.copia) && bien;
    return bien;
}

void TGuardarIconos::RestaurarIconos(int conjunto) {
    if (conjunto == 0 || carpetaCopia_.isEmpty() || !QDir().mkpath(carpetaCopia_))
        return;
    Recuperar(conjunto);
    for (const Par& p : Pares())
        if ((conjunto & p.objeto) && tocable(p.carpeta))
            restaurar(p.copia, limpia(p.carpeta));
}

bool TGuardarIconos::copiar(const QString& carpeta, const QString& copia) {
    const QString nuevo = aparte(copia, u"nuevo"_s);
    const QString archivos = QDir(nuevo).filePath(NombreArchivos());
    // A backup that lacks a file would delete it at the restore, so a copy
    // that left anything out is no backup; nor is the earlier one, taken
    // before the folder last changed: both go.
    const auto fallo = [&] {
        borrar(nuevo);
        borrar(copia);
        return false;
    };
    borrar(nuevo);
    if (!QDir().mkpath(archivos))
        return fallo();
    // A folder that is not there yet has nothing to lose: its backup is empty.
    if (existe(carpeta) && (!QFileInfo(carpeta).isDir() || !copiarArbol(carpeta, archivos)))
        return fallo();
    paso(u"copiado"_s);
    if (!escribirAtomico(QDir(nuevo).filePath(NombreOrigen()), carpeta.toUtf8()) ||
        !escribirAtomico(QDir(nuevo).filePath(NombreManifiesto()), manifiesto(archivos)))
        return fallo();
    paso(u"manifiesto"_s);
    return ponerEnSuSitio(nuevo, copia) || fallo();
}

void TGuardarIconos::restaurar(const QString& copia, const QString& carpeta) {
    // The desktop folder is named in the user's own user-dirs.dirs, which a
    // customer may point elsewhere (at the owner's documents) during the
    // session: a backup goes back only to the folder it was taken from.
    if (!CopiaCompleta(copia) || leer(QDir(copia).filePath(NombreOrigen())) != carpeta.toUtf8())
        return;
    const QString nuevo = aparte(carpeta, u"nuevo"_s);
    borrar(nuevo);
    if (!QDir().mkpath(QFileInfo(carpeta).absolutePath()) ||
        !copiarArbol(QDir(copia).filePath(NombreArchivos()), nuevo) ||
        manifiesto(nuevo) != leer(QDir(copia).filePath(NombreManifiesto()))) {
        borrar(nuevo);
        return;
    }
    paso(u"copiado"_s);
    ponerEnSuSitio(nuevo, carpeta);
}

bool TGuardarIconos::ponerEnSuSitio(const QString& nuevo, const QString& destino) {
    const QString listo = aparte(destino, u"listo"_s);
    borrar(listo);
    if (!QDir().rename(nuevo, listo)) {
        borrar(nuevo);
        return false;
    }
    paso(u"listo"_s);
    return cambiar(listo, destino);
}

bool TGuardarIconos::cambiar(const QString& listo, const QString& destino) {
    const QString viejo = aparte(destino, u"viejo"_s);
    borrar(viejo);
    const bool habia = existe(destino);
    if (habia && !QDir().rename(destino, viejo)) {
        borrar(listo);
        return false;
    }
    paso(u"apartado"_s);
    if (!QDir().rename(listo, destino)) {
        if (habia)
            QDir().rename(viejo, destino);
        borrar(listo);
        return false;
    }
    paso(u"cambiado"_s);
    borrar(viejo);
    paso(u"limpio"_s);
    return true;
}

}  // namespace qv
