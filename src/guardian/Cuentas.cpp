/*
 * Keeps the list of prepared accounts from a text file of user names. Leer re-arms the watcher and
 * parses the file, skipping blank, '#' and repeated lines. It resolves each name through the
 * password and group databases, and emits cambiadas only when the result differs from the last
 * list. A missing or unreadable file yields an empty list.
 */
#include "guardian/Cuentas.h"

#include "guardian/Diario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace qv::guardian {

QString Cuenta::programa() const { return QDir(carpeta).filePath(u"qvterminales"_s); }
QString Cuenta::programaAnterior() const { return QDir(carpeta).filePath(u"qvterminales.anterior"_s); }

Cuentas::Cuentas(QString archivo, QString carpetas, QObject* parent)
    : QObject(parent), archivo_(std::move(archivo)), carpetas_(std::move(carpetas)) {
    // The folder too: a file replaced by a rename leaves the watch on the old one.
    connect(&vigilante_, &QFileSystemWatcher::fileChanged, this, &Cuentas::Leer);
    connect(&vigilante_, &QFileSystemWatcher::directoryChanged, this, &Cuentas::Leer);
}

void Cuentas::vigilar() {
    const QString carpeta = QFileInfo(archivo_).absolutePath();
    // Paths already watched are not added twice. A file that does not exist yet gets its watch on
    // a later call, once a change in its folder runs Leer.
    if (QFileInfo::exists(carpeta) && !vigilante_.directories().contains(carpeta))
        vigilante_.addPath(carpeta);
    if (QFileInfo::exists(archivo_) && !vigilante_.files().contains(archivo_))
        vigilante_.addPath(archivo_);
}

void Cuentas::Leer() {
    vigilar();
    QList<Cuenta> nueva;
    QFile f(archivo_);
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lineas = f.readAll().split('\n');
        for (const QByteArray& linea : lineas) {
            const QString usuario = QString::fromUtf8(linea).trimmed();
            if (usuario.isEmpty() || usuario.startsWith(u'#'))
                continue;
            bool repetida = false;
            // Only the first line with a given name counts.
            for (const Cuenta& c : nueva)
                repetida = repetida || c.usuario == usuario;
            if (repetida)
                continue;
            if (auto c = Resolver(usuario, carpetas_))
                nueva << *c;
            else
                Anotar(u"cuenta %1 ignorada: no existe o es root"_s.arg(usuario));
        }
    }
    // Cuenta compares every field, so with the same file a changed uid, home or group list in the
    // databases also counts as a change.
    if (nueva == lista_)
        return;
    lista_ = nueva;
    QStringList nombres;
    for (const Cuenta& c : lista_)
        nombres << c.usuario;
    Anotar(u"cuentas preparadas: %1"_s.arg(nombres.isEmpty() ? u"ninguna"_s : nombres.join(u", "_s)));
    emit cambiadas();
}

const Cuenta* Cuentas::Buscar(const QString& usuario) const {
    for (const Cuenta& c : lista_)
        if (c.usuario == usuario)
            return &c;
    return nullptr;
}

std::optional<Cuenta> Cuentas::Resolver(const QString& usuario, const QString& carpetas) {
    // A name that could climb out of the folders' base is never an account's.
    if (usuario.contains(u'/') || usuario == u".."_s || usuario == u"."_s)
        return std::nullopt;
    const QByteArray nombre = usuario.toUtf8();
    // 16384 bytes of room for getpwnam_r's strings. A failing call, an unknown name (encontrado
    // null) or uid 0 all give nothing.
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* encontrado = nullptr;
    if (getpwnam_r(nombre.constData(), &pw, buffer.data(), buffer.size(), &encontrado) != 0 || !encontrado ||
        pw.pw_uid == 0)
        return std::nullopt;
    Cuenta c;
    c.usuario = usuario;
    c.uid = pw.pw_uid;
    c.gid = pw.pw_gid;
    c.home = QFile::decodeName(pw.pw_dir);
    c.shell = QFile::decodeName(pw.pw_shell);
    c.carpeta = QDir(carpetas).filePath(usuario);
    int n = 64;
    std::vector<gid_t> grupos(static_cast<size_t>(n));
    // When the array is short, getgrouplist returns -1 and sets n to the count it needs. The array
    // then grows to n + 64 and n is reset to that size for the retry. On success, n holds how many
    // were written.
    while (getgrouplist(nombre.constData(), pw.pw_gid, grupos.data(), &n) < 0) {
        grupos.resize(static_cast<size_t>(n) + 64);
        n = static_cast<int>(grupos.size());
    }
    for (int i = 0; i < n; ++i)
        c.grupos << grupos[static_cast<size_t>(i)];
    return c;
}

}  // namespace qv::guardian
