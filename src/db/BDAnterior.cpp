/*
 * Picks the reader for an older database by the file's first bytes and gives its rows as
 * FilaAnterior, which keeps values under lowercased column names and converts them on read.
 */
#include "db/BDAnterior.h"

#include "base/Utilidades.h"
#include "db/BDAnteriorCifrada.h"
#include "db/BDAnteriorJet.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

QVariant FilaAnterior::valor(const QString& columna) const {
    // asignar and tiene lowercase too, so "Nombre" and "NOMBRE" find the same value.
    const auto i = valores_.constFind(columna.toLower());
    if (i == valores_.constEnd())
        throw EBDException(u"no such column: "_s + columna);
    return *i;
}

QString FilaAnterior::texto(const QString& columna) const {
    const QVariant v = valor(columna);
    return v.isNull() ? QString() : v.toString();
}

qint64 FilaAnterior::entero(const QString& columna) const {
    const QVariant v = valor(columna);
    // true becomes -1, matching how the enciphered file stores Yes; a null reads as 0.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    return v.isNull() ? 0 : v.toLongLong();
}

bool FilaAnterior::booleano(const QString& columna) const {
    const QVariant v = valor(columna);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        // " TRUE " gives true and "-1" gives true; "no" and "0" give false, as text that is not a
        // number converts to 0.
        const QString t = v.toString().trimmed().toLower();
        return t == u"true"_s || (t.toLongLong() != 0);
    }
    return v.toLongLong() != 0;
}

bool esArchivoJet(const QString& ruta) {
    // Page 0 of every Jet 3 and Jet 4 file: a 4-byte page type, then the
    // format's name.
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray cabecera = f.read(19);
    // 4 bytes of page type plus the 15 of the name; a shorter file fails the size test.
    return cabecera.size() == 19 && cabecera.mid(4) == QByteArrayLiteral("Standard Jet DB");
}

std::unique_ptr<BDAnterior> abrirBDAnterior(const QString& carpeta) {
    const QString ruta = UnirRuta(carpeta, BDAnterior::nombreArchivo());
    if (!QFileInfo(ruta).isFile())
        throw EBDException(formato(u"La base de datos que está en \"%s\" no existe."_s, {ruta}));
    // Any file that is not Jet is taken as enciphered; opening it raises if it is not one.
    if (esArchivoJet(ruta))
        return std::make_unique<BDAnteriorJet>(ruta, BDAnterior::tablasImportacion());
    return std::make_unique<BDAnteriorCifrada>(ruta, BDAnterior::tablasImportacion());
}

}  // namespace qv
