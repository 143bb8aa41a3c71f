/*
 * Text helpers for paths, durations, money and dates, plus an append-only error log. The log path
 * is a process-wide value set through fijarArchivoErrores; until it is set, the log goes to the
 * executable's path plus ".error.log". Each log line is stamped with TextoFechaHora, and
 * LeerFechaHora reads that same form back.
 */
#include "base/Utilidades.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Blank as the old runtime's Trim sees it: nothing but characters up to the space.
bool enBlanco(const QString& texto) {
    // An empty string, or one made only of spaces and control characters, counts as blank.
    for (QChar c : texto)
        if (c.unicode() > u' ')
            return false;
    return true;
}

QString dosDigitos(qint64 n) { return QString::number(n).rightJustified(2, u'0'); }

QString textoDuracion(qint64 minutos) {
    const qint64 d = minutos / 1440;
    // Example: 1505 minutes is 1 day, and 1505 % 1440 = 65 minutes is 1 hour 5 minutes, giving
    // "1d01h05m".
    const QString hm = dosDigitos((minutos % 1440) / 60) + u'h' + dosDigitos(minutos % 60) + u'm';
    return d != 0 ? QString::number(d) + u'd' + hm : hm;
}

QString& archivoErrores() {
    static QString ruta;
    return ruta;
}

QString rutaEjecutable() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Early errors may come before the application object exists.
    return QFileInfo(u"/proc/self/exe"_s).symLinkTarget();
}

}  // namespace

QString UnirRuta(std::initializer_list<QString> partes) {
    if (partes.size() == 0)
        return {};
    const QChar separador = QDir::separator();
    auto it = partes.begin();
    QString resultado = *it;
    // A blank first part is returned unchanged even when later parts follow, so {" ", "a"} gives "
    // ".
    if (enBlanco(resultado))
        return resultado;
    for (++it; it != partes.end(); ++it) {
        QString parte = *it;
        if (enBlanco(parte))
            return {};
        // Only one separator is removed from each side of a join. With '/' as the separator,
        // {"a/", "/b"} gives "a/b", but {"a//", "b"} gives "a//b".
        if (resultado.endsWith(separador))
            resultado.chop(1);
        if (parte.startsWith(separador))
            parte.remove(0, 1);
        resultado += separador + parte;
    }
    return resultado;
}

QString TextoDuracion(int minutos) {
    // Remaining time can dip below zero for a moment; "00h-5m" would be nonsense.
    if (minutos < 0)
        return u'-' + textoDuracion(-static_cast<qint64>(minutos));
    return textoDuracion(minutos);
}

QLocale LocalePrograma(const QLocale& sistema) {
    if (sistema.language() == QLocale::C || sistema.currencySymbol().isEmpty())
        return QLocale(QLocale::Spanish, QLocale::Spain);
    return sistema;
}

QLocale LocalePrograma() { return LocalePrograma(QLocale::system()); }

QString TextoBono(int minutos, double importe) {
    return u'(' + TextoDuracion(minutos) + u" + "_s + LocalePrograma().toCurrencyString(importe) + u')';
}

void fijarArchivoErrores(const QString& ruta) { archivoErrores() = ruta; }

QString ArchivoErrores() {
    if (!archivoErrores().isEmpty())
        return archivoErrores();
    const QString exe = rutaEjecutable();
    return exe.isEmpty() ? QString() : exe + u".error.log"_s;
}

void RegistrarEnLog(const QString& mensaje) { RegistrarEnLog(mensaje, QDateTime::currentDateTime()); }

void RegistrarEnLog(const QString& mensaje, const QDateTime& momento) {
    // The error path itself must never raise: whatever goes wrong, nothing is written.
    try {
        const QString ruta = ArchivoErrores();
        if (ruta.isEmpty())
            return;
        QFile f(ruta);
        // The file is opened in append mode on each call, so earlier lines are kept and no handle
        // stays open between messages.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        f.write((TextoFechaHora(momento) + u" : "_s + mensaje + u'\n').toUtf8());
    } catch (...) {
    }
}

QString TextoFecha(const QDate& fecha) { return fecha.toString(u"dd/MM/yyyy"_s); }
QString TextoHora(const QTime& hora) { return hora.toString(u"hh:mm:ss"_s); }

QString TextoFechaHora(const QDateTime& fecha) {
    // A time of exactly 00:00:00 drops the time part, leaving only "dd/MM/yyyy"; LeerFechaHora
    // reads that form back as midnight.
    if (fecha.time() == QTime(0, 0))
        return TextoFecha(fecha.date());
    return TextoFecha(fecha.date()) + u' ' + TextoHora(fecha.time());
}

QDateTime LeerFechaHora(const QString& texto) {
    const QString t = texto.trimmed();
    QDateTime r = QDateTime::fromString(t, u"dd/MM/yyyy hh:mm:ss"_s);
    if (!r.isValid())
        r = QDateTime::fromString(t, u"dd/MM/yyyy H:mm:ss"_s);
    if (!r.isValid()) {
        const QDate d = QDate::fromString(t, u"dd/MM/yyyy"_s);
        if (d.isValid())
            r = QDateTime(d, QTime(0, 0));
    }
    return r;
}

}  // namespace qv
