/*
 * Writes and reads the journal, one line per action with fields separated by tabs. Each field is
 * escaped so that a tab, newline, carriage return or backslash inside it cannot split a line or a
 * field, and leer undoes exactly that. The settings file reuses the same escaping.
 */
#include "platform/simulada/Diario.h"

#include <QFile>

namespace qv {

Diario::Diario(QString archivo) : archivo_(std::move(archivo)) {}

QString Diario::escapar(const QString& campo) {
    QString r;
    r.reserve(campo.size());
    for (QChar c : campo) {
        switch (c.unicode()) {
            case u'\\':
                r += QLatin1String("\\\\");
                break;
            case u'\t':
                r += QLatin1String("\\t");
                break;
            case u'\n':
                r += QLatin1String("\\n");
                break;
            case u'\r':
                r += QLatin1String("\\r");
                break;
            default:
                r += c;
        }
    }
    return r;
}

QString Diario::desescapar(const QString& campo) {
    QString r;
    r.reserve(campo.size());
    for (qsizetype i = 0; i < campo.size(); ++i) {
        // A backslash at the very end of a field has nothing to escape and is kept as it is.
        if (campo[i] != u'\\' || i + 1 == campo.size()) {
            r += campo[i];
            continue;
        }
        const QChar c = campo[++i];
        // Example: backslash then t becomes a tab, a doubled backslash becomes one backslash, and
        // an unknown pair such as backslash then x gives just x.
        r += c == u't' ? QChar(u'\t') : c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c;
    }
    return r;
}

QString Diario::linea(const QString& servicio, const QString& accion, const QStringList& argumentos) {
    QString r = escapar(servicio) + u'\t' + escapar(accion);
    for (const QString& a : argumentos)
        r += u'\t' + escapar(a);
    return r;
}

void Diario::anotar(const QString& servicio, const QString& accion, const QStringList& argumentos) {
    QFile f(archivo_);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;  // a journal that cannot be written must not stop the program
    f.write((linea(servicio, accion, argumentos) + u'\n').toUtf8());
}

QList<QStringList> Diario::leer(const QString& archivo) {
    QList<QStringList> r;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Skipping empty parts drops blank lines, including the one after the final newline.
    for (const QString& l : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList campos;
        for (const QString& c : l.split(u'\t'))
            campos << desescapar(c);
        r << campos;
    }
    return r;
}

}  // namespace qv
