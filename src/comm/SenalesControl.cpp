/*
 * Turns the control connection's byte stream into "Inicio" and "Fin" signals, and checks the file
 * names the server sends. Anadir appends each read to a byte tail and cuts every field closed by
 * "|@" into a list of pending fields. juntar then turns those fields into signals, leaving an
 * "Inicio" that still lacks its size and name for a later call. Vaciar is the quiet-peer path,
 * which may take the unterminated tail as the last field. Once any field is too long, the cutter
 * stays overflowed and returns nothing from then on.
 */
#include "comm/SenalesControl.h"

#include "base/Win1252.h"

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Strips every character at or below a space from both ends, so "\r\nInicio " compares equal to
// "Inicio"; an all-blank field comes back empty.
QString recortado(const QString& campo) {
    qsizetype inicio = 0, fin = campo.size();
    while (inicio < fin && campo[inicio].unicode() <= 32)
        ++inicio;
    while (fin > inicio && campo[fin - 1].unicode() <= 32)
        --fin;
    return campo.sliced(inicio, fin - inicio);
}

const QString kInicio = u"Inicio"_s;
const QString kFin = u"Fin"_s;

}  // namespace

QList<TComando> TCortadorSenales::Anadir(const QByteArray& bytes) {
    if (desbordado_)
        return {};
    resto_ += bytes;
    qsizetype desde = 0, corte;
    bool largo = false;
    // desde moves past each separator found, so "Inicio|@1024|@a.txt|@Fi" yields three fields and
    // leaves "Fi" in the tail for the next read.
    while ((corte = resto_.indexOf("|@", desde)) >= 0) {
        // A field that is too long is noted but cutting continues, so that every separator in this
        // read is consumed before the overflow clears everything.
        largo = largo || corte - desde > kMaxResto;
        campos_ << desdeWin1252(resto_.sliced(desde, corte - desde));
        desde = corte + 2;
    }
    resto_.remove(0, desde);
    // Judged by field, so that where TCP cut the stream does not matter.
    if (largo || resto_.size() > kMaxResto) {
        desbordado_ = true;
        resto_.clear();
        campos_.clear();
        return {};
    }
    return juntar();
}

QList<TComando> TCortadorSenales::Vaciar() {
    if (desbordado_ || resto_.isEmpty())
        return {};
    QString cola = desdeWin1252(resto_);
    if (cola.endsWith(u"\r\n"_s))
        cola.chop(2);
    // The tail is taken only as the name of an "Inicio" whose size already arrived, or as a lone
    // "Fin" with no fields pending; a stray "\r\n" or a partial word stays in the tail.
    const bool nombre = campos_.size() == 2 && recortado(campos_[0]) == kInicio;
    if (!nombre && !(campos_.isEmpty() && recortado(cola) == kFin))
        return {};
    resto_.clear();
    campos_ << cola;
    return juntar();
}

QList<TComando> TCortadorSenales::juntar() {
    QList<TComando> senales;
    while (!campos_.isEmpty()) {
        const QString nombre = recortado(campos_.first());
        if (nombre == kInicio) {
            // An "Inicio" still missing its size or name stops the walk, so its fields wait in
            // campos_ for the next read.
            if (campos_.size() < 3)
                break;
            senales.append({kInicio, {campos_[1], campos_[2]}});
            campos_.remove(0, 3);
        } else {
            if (nombre == kFin)
                senales.append({kFin, {}});
            // Unknown fields, blanks and line ends are dropped one at a time, so a signal that
            // follows them is still found.
            campos_.removeFirst();
        }
    }
    return senales;
}

bool NombreArchivoValido(const QString& nombre) {
    // Any "..", even inside "a..b", is refused, not only the parent-directory entry.
    if (nombre.isEmpty() || nombre == u"."_s || nombre.contains(u".."_s))
        return false;
    // NAME_MAX counts the bytes the file system stores.
    if (nombre.toUtf8().size() > 255)
        return false;
    for (const QChar c : nombre) {
        const char16_t u = c.unicode();
        // Refuses C0 and C1 control characters, DEL, both path separators and the drive colon.
        if (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0) || u == u'/' || u == u'\\' || u == u':')
            return false;
    }
    return true;
}

}  // namespace qv
