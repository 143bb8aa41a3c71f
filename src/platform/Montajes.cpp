/*
 * Answers questions about a path from the process's mount list: which mount holds it, whether it
 * is on the network, and which fixed disks get drive letters. Paths are first reduced to their
 * canonical existing form with rutaExistente, so symlinks land on the mount that really holds
 * them. montajeDe then picks the deepest containing mount. The network test asks statfs first on
 * Linux and then falls back to the mount's type name. letrasDeDiscos is kept free of system calls
 * through its two callbacks, so discosFijos only supplies the real checks.
 */
#include "platform/Montajes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#if defined(Q_OS_LINUX)
#include <sys/vfs.h>
#endif

namespace qv {

namespace {

// Matching is on whole components: "/home" contains "/home/ana" but not "/homework". "/" needs its
// own case because "/" plus "/" would demand a leading "//".
bool contiene(const QString& punto, const QString& ruta) {
    if (punto == QLatin1String("/"))
        return ruta.startsWith(u'/');
    return ruta == punto || ruta.startsWith(punto + u'/');
}

// The caller guarantees at least two leading separators. The first character chosen as separator
// is also used for the rest of the path.
QString raizDeRed(const QString& ruta) {
    // "//server/share/rest": the first two parts after the separators.
    const QChar sep = ruta[0];
    // Example: for "//srv/share/x", the search from index 2 finds 5, then 11, so the result is
    // "//srv/share". With no share part, the whole path is returned.
    const qsizetype servidor = ruta.indexOf(sep, 2);
    if (servidor < 0)
        return ruta;
    const qsizetype recurso = ruta.indexOf(sep, servidor + 1);
    return recurso < 0 ? ruta : ruta.left(recurso);
}

}  // namespace

std::optional<Montaje> montajeDe(const QList<Montaje>& montajes, const QString& ruta) {
    std::optional<Montaje> mejor;
    for (const Montaje& m : montajes)
        if (contiene(m.punto, ruta) && (!mejor || m.punto.size() >= mejor->punto.size()))
            mejor = m;
    return mejor;
}

bool esTipoDeRed(const QString& tipo) {
    static const QSet<QString> tipos = {
        QStringLiteral("nfs"),       QStringLiteral("nfs4"),   QStringLiteral("cifs"),  QStringLiteral("smb3"),
        QStringLiteral("smbfs"),     QStringLiteral("ncpfs"),  QStringLiteral("afs"),   QStringLiteral("coda"),
        QStringLiteral("ceph"),      QStringLiteral("9p"),     QStringLiteral("sshfs"), QStringLiteral("davfs"),
        QStringLiteral("glusterfs"), QStringLiteral("lustre"), QStringLiteral("gfs2"),  QStringLiteral("ocfs2"),
    };
    if (tipos.contains(tipo))
        return true;
    // FUSE file systems carry their program's name: fuse.sshfs, fuse.glusterfs...
    return tipo.startsWith(QLatin1String("fuse.")) && tipos.contains(tipo.mid(5));
}

bool esMagiaDeRed(qint64 magia) {
    // Only the low 32 bits are compared, so a value that was sign-extended on its way to qint64
    // still matches.
    switch (static_cast<quint32>(magia)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x73757245:  // Coda
        case 0x5346414F:  // AFS
        case 0x00C36400:  // Ceph
        case 0x01021997:  // 9P
            return true;
        default:
            return false;
    }
}

bool empiezaPorDosSeparadores(const QString& ruta) {
    auto sep = [](QChar c) { return c == u'/' || c == u'\\'; };
    return ruta.size() >= 2 && sep(ruta[0]) && sep(ruta[1]);
}

QString rutaExistente(const QString& ruta) {
    QFileInfo info(QDir::cleanPath(QFileInfo(ruta).absoluteFilePath()));
    // Climbs parent by parent until canonicalFilePath is non-empty, meaning the path exists.
    // Example: "/home/ana/nuevo/x.txt" with "nuevo" missing gives the canonical "/home/ana". The
    // loop ends at the root, whose parent is itself.
    while (true) {
        const QString canonica = info.canonicalFilePath();
        if (!canonica.isEmpty())
            return canonica;
        const QString padre = info.absolutePath();
        if (padre == info.absoluteFilePath())
            return padre;
        info = QFileInfo(padre);
    }
}

bool rutaEnRed(const QString& ruta) {
    if (empiezaPorDosSeparadores(ruta))
        return true;
    const QString real = rutaExistente(ruta);
#if defined(Q_OS_LINUX)
    struct statfs sfs {};
    // The kernel's answer for the real location is tried first; the mount list's type name below
    // is the second test.
    if (statfs(QFile::encodeName(real).constData(), &sfs) == 0 && esMagiaDeRed(qint64(sfs.f_type)))
        return true;
#endif
    const auto m = montajeDe(montajesPropios(), real);
    return m && esTipoDeRed(m->tipo);
}

QString puntoDeMontaje(const QString& ruta) {
    if (empiezaPorDosSeparadores(ruta))
        return raizDeRed(ruta);
    const auto m = montajeDe(montajesPropios(), rutaExistente(ruta));
    // When no mount contains the path, the root is assumed.
    return m ? m->punto : QStringLiteral("/");
}

QMap<QChar, QString> letrasDeDiscos(const QList<Montaje>& montajes,
                                    const std::function<bool(const QString&)>& esExtraible,
                                    const std::function<bool(const QString&)>& esCarpeta) {
    static const QSet<QString> discos = {
        QStringLiteral("ext2"),  QStringLiteral("ext3"),    QStringLiteral("ext4"),    QStringLiteral("xfs"),
        QStringLiteral("btrfs"), QStringLiteral("f2fs"),    QStringLiteral("jfs"),     QStringLiteral("reiserfs"),
        QStringLiteral("zfs"),   QStringLiteral("vfat"),    QStringLiteral("exfat"),   QStringLiteral("ntfs"),
        QStringLiteral("ntfs3"), QStringLiteral("fuseblk"), QStringLiteral("bcachefs")};
    const auto apartado = [](const QString& punto) {
        for (const char* p : {"/media", "/run/media", "/boot", "/snap"})
            if (contiene(QLatin1String(p), punto))
                return true;
        return false;
    };
    // Keyed by device, so a device mounted at several points keeps only its shortest point.
    QMap<QString, QString> porDispositivo;  // device -> shortest mount point
    for (const Montaje& m : montajes) {
        // A candidate is skipped if it has a non-disk type, a source not under /dev/, a loop
        // device, a set-aside location, a mount point that is not a folder, or a removable device.
        if (!discos.contains(m.tipo) || !m.origen.startsWith(QLatin1String("/dev/")) ||
            m.origen.startsWith(QLatin1String("/dev/loop")) || apartado(m.punto) || !esCarpeta(m.punto) ||
            esExtraible(m.origen))
            continue;
        auto it = porDispositivo.find(m.origen);
        if (it == porDispositivo.end() || m.punto.size() < it->size())
            porDispositivo.insert(m.origen, m.punto);
    }
    QStringList puntos = porDispositivo.values();
    // The map's values come out in device order, so they are sorted to assign letters by mount
    // point. Example: "/", "/home" and "/data" give C "/", D "/data", E "/home".
    puntos.sort();
    QMap<QChar, QString> r;
    if (puntos.removeOne(QStringLiteral("/")))
        r.insert(u'C', QStringLiteral("/"));
    char16_t letra = u'D';
    for (const QString& p : std::as_const(puntos)) {
        // Only D through Z are available, so at most 23 disks besides the root get a letter; the
        // rest are dropped.
        if (letra > u'Z')
            break;
        r.insert(QChar(letra++), p);
    }
    return r;
}

QStringList puntosDeMontaje() {
    QStringList r;
    // Keeps each point once, in the order first listed.
    for (const Montaje& m : montajesPropios())
        if (!r.contains(m.punto))
            r << m.punto;
    return r;
}

QMap<QChar, QString> discosFijos() {
    const auto extraible = [](const QString& dispositivo) {
        // A partition's "removable" flag is its disk's, one folder up.
        QFileInfo bloque(QStringLiteral("/sys/class/block/") + QFileInfo(dispositivo).fileName());
        QString carpeta = bloque.canonicalFilePath();
        if (carpeta.isEmpty())
            return false;
        // A partition's folder holds a "partition" file, and its parent folder is the whole disk
        // that carries the flag.
        if (QFileInfo::exists(carpeta + QStringLiteral("/partition")))
            carpeta = QFileInfo(carpeta).absolutePath();
        QFile f(carpeta + QStringLiteral("/removable"));
        return f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "1";
    };
    const auto carpeta = [](const QString& punto) { return QFileInfo(punto).isDir(); };
    return letrasDeDiscos(montajesPropios(), extraible, carpeta);
}

}  // namespace qv
