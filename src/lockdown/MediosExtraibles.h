#pragma once
// Whether the cafe's account may mount removable and optical media. Only
// root may write polkit's rules, so the package's rule for udisks2 stays
// the same and asks a flag file instead: while it exists, udisks2 refuses
// the mounts (and the unlocking of encrypted media and the setting up of
// disk images) that the account asks for. The client writes the flag in a
// folder of the machine that its own group may write and polkit may read
// (the package's /var/lib/QVCyber/estado); without that folder nothing is
// written and the desktop mounts as it always does.
//
// A drive letter ticked in the hidden-drive mask that no fixed disk holds
// is the letter Windows would give a removable or optical drive: ticking
// one refuses them all, as Linux names no such letters.
#include <QString>

namespace qv {

class TUnidades;

class TMediosExtraibles {
public:
    explicit TMediosExtraibles(QString carpeta);
    static QString CarpetaPorDefecto();  // /var/lib/QVCyber/estado
    static QString NombreMarca();        // "medios-bloqueados"

    // Whether the mask (bit n: the letter 64 + n) ticks a letter no fixed disk has.
    static bool Bloquear(quint32 mascaraUnidades, const TUnidades& unidades);
    // Writes or removes the flag; true when it is as asked (or there is no folder).
    bool Aplicar(bool bloquear) const;
    bool Bloqueados() const;

private:
    QString carpeta_;
};

}  // namespace qv
