// A wave needs no mixer: it is played the same in a build without ALSA.
#include "platform/linux/AudioAlsa.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qv {

bool AudioAlsa::reproducir(const QString& archivo) {
    if (!QFileInfo(archivo).isFile())
        return false;
    for (const char* programa : {"paplay", "pw-play", "aplay"}) {
        const QString ruta = QStandardPaths::findExecutable(QString::fromLatin1(programa));
        if (!ruta.isEmpty())
            return QProcess::startDetached(ruta, {archivo});
    }
    return false;
}

}  // namespace qv
