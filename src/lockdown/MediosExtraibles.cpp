/*
 * Turns the hidden-drive mask into a yes-or-no lock on removable media, kept as a flag file.
 * Bloquear decides from the mask and the fixed disks, Aplicar writes or removes the flag in the
 * given folder, and Bloqueados reports whether the flag is there.
 */
#include "lockdown/MediosExtraibles.h"

#include "lockdown/Unidades.h"
#include "platform/EscrituraAtomica.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace qv {

TMediosExtraibles::TMediosExtraibles(QString carpeta) : carpeta_(std::move(carpeta)) {}

QString TMediosExtraibles::CarpetaPorDefecto() { return u"/var/lib/QVCyber/estado"_s; }
QString TMediosExtraibles::NombreMarca() { return u"medios-bloqueados"_s; }

bool TMediosExtraibles::Bloquear(quint32 mascara, const TUnidades& unidades) {
    // Bits 1 to 26 stand for A to Z; bit 0 and the bits above 26 are never looked at. A mask of 8
    // (bit 3) ticks C, and it locks the media only when no fixed disk gives C a root.
    for (int n = 1; n <= 26; ++n) {
        const QChar letra(u'A' + n - 1);
        if ((mascara & (quint32(1) << n)) && unidades.Raiz(letra).isEmpty())
            return true;
    }
    return false;
}

bool TMediosExtraibles::Aplicar(bool bloquear) const {
    // With no folder, both locking and unlocking count as done.
    if (carpeta_.isEmpty() || !QDir(carpeta_).exists())
        return true;
    const QString marca = QDir(carpeta_).filePath(NombreMarca());
    if (!bloquear)
        return !QFile::exists(marca) || QFile::remove(marca);
    // polkit reads it as its own user: readable by all, and it says nothing
    // a customer may not know.
    const auto legible = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::WriteGroup | QFileDevice::ReadOther;
    return escribirAtomico(marca, "1\n", legible) && QFile::setPermissions(marca, legible);
}

bool TMediosExtraibles::Bloqueados() const {
    return !carpeta_.isEmpty() && QFile::exists(QDir(carpeta_).filePath(NombreMarca()));
}

}  // namespace qv
