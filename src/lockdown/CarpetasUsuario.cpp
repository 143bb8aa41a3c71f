/*
 * Works out a user's home, configuration and data folders, taking them from the environment or
 * building them under a given home. Escritorio then reads the desktop folder from user-dirs.dirs
 * in the configuration folder.
 */
#include "lockdown/CarpetasUsuario.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace qv {

TCarpetasUsuario TCarpetasUsuario::DeHome(const QString& home) {
    return {home, QDir(home).filePath(u".config"_s), QDir(home).filePath(u".local/share"_s)};
}

TCarpetasUsuario TCarpetasUsuario::DelEntorno() {
    // An empty HOME falls back to QDir::homePath.
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = QDir::homePath();
    TCarpetasUsuario c = DeHome(home);
    // A relative XDG_CONFIG_HOME or XDG_DATA_HOME is invalid and ignored.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(config))
        c.configuracion = config;
    const QString datos = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(datos))
        c.datos = datos;
    return c;
}

TCarpetasUsuario TCarpetasUsuario::DePlataforma(const QString& nombrePlataforma, const QString& carpetaPrograma) {
    // Only the exact name "simulada" gets the home folder inside the program folder. Any other
    // name reads the real environment.
    if (nombrePlataforma == u"simulada"_s)
        return DeHome(QDir(carpetaPrograma).filePath(u"home"_s));
    return DelEntorno();
}

QString TCarpetasUsuario::Escritorio() const {
    QFile f(QDir(configuracion).filePath(u"user-dirs.dirs"_s));
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& bruta : f.readAll().split('\n')) {
            const QString linea = QString::fromUtf8(bruta).trimmed();
            if (!linea.startsWith(u"XDG_DESKTOP_DIR="_s))
                continue;
            // mid(16) skips the 16 characters of "XDG_DESKTOP_DIR=". For example,
            // "$HOME/Escritorio" in quotes becomes home + "/Escritorio". A value that is still
            // relative is skipped, later lines are tried, and if none works the result is
            // home/Desktop.
            QString valor = linea.mid(16).trimmed();
            if (valor.size() >= 2 && valor.front() == u'"' && valor.back() == u'"')
                valor = valor.mid(1, valor.size() - 2);
            if (valor.startsWith(u"$HOME"_s))
                valor = home + valor.mid(5);
            if (QDir::isAbsolutePath(valor))
                return QDir::cleanPath(valor);
        }
    }
    return QDir(home).filePath(u"Desktop"_s);
}

}  // namespace qv
