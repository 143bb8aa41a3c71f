/*
 * Parses the kernel's mountinfo table into Montaje records. Each line is split on blanks, fields
 * are picked by position around the lone "-" separator, and the mount point and source are
 * unescaped from octal.
 */
#include "base/Mountinfo.h"

#include <QFile>

namespace qv {

namespace {

// mountinfo writes space, tab, newline and backslash as \ooo.
QString desescaparOctal(const QByteArray& campo) {
    QByteArray r;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        // Needs three characters after the backslash; a shorter tail or a non-octal group is
        // copied byte by byte. Example: "\040" becomes a space.
        if (campo[i] == '\\' && i + 3 < campo.size()) {
            bool ok = false;
            const int v = campo.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && v < 256) {
                r.append(static_cast<char>(v));
                i += 3;
                continue;
            }
        }
        r.append(campo[i]);
    }
    return QString::fromUtf8(r);
}

}  // namespace

// Wrapping the list in commas makes "noexec" match only as a whole option, never as part of a
// longer one.
bool Montaje::sinEjecucion() const { return (',' + opciones + ',').contains(",noexec,"); }

QList<Montaje> leerMountinfo(const QByteArray& texto) {
    QList<Montaje> r;
    for (const QByteArray& linea : texto.split('\n')) {
        // id parent major:minor root point options [optional...] - type source superoptions
        const QList<QByteArray> campos = linea.simplified().split(' ');
        // The six fixed fields come first, so the separator is looked for from field 6 on; a line
        // without it, or with no type after it, is skipped.
        const qsizetype guion = campos.indexOf("-", 6);
        if (guion < 6 || guion + 1 >= campos.size())
            continue;
        Montaje m;
        m.punto = desescaparOctal(campos[4]);
        m.tipo = QString::fromUtf8(campos[guion + 1]);
        if (guion + 2 < campos.size())
            m.origen = desescaparOctal(campos[guion + 2]);
        m.id = campos[0];
        m.dispositivo = campos[2];
        m.opciones = campos[5];
        if (m.punto.startsWith(u'/'))
            r << m;
    }
    return r;
}

QList<Montaje> montajesPropios() {
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return leerMountinfo(f.readAll());
}

}  // namespace qv
