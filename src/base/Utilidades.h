#pragma once
// Small text and path services used across the programs.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <initializer_list>

namespace qv {

// Joins path parts with exactly one separator between them. An empty or
// blank first part is returned as it is; an empty or blank later part makes
// the whole result empty.
QString UnirRuta(std::initializer_list<QString> partes);
inline QString UnirRuta(const QString& a, const QString& b) { return UnirRuta({a, b}); }

// Minutes as "hhHmmm" ("02h05m") or, with whole days, "1d01h05m".
// A negative count is written with a leading "-" ("-00h05m").
QString TextoDuracion(int minutos);
// "(" duration " + " amount in the locale's currency ")".
QString TextoBono(int minutos, double importe);
// The system's formats, or Spain's when the system names none (the "C"
// locale of a session started without a language): a customer reads
// "3,50 €", never a bare "3.50".
QLocale LocalePrograma();
QLocale LocalePrograma(const QLocale& sistema);

// Appends "date-time : message" to the error log beside the executable
// ("<executable>.error.log").
// Never throws: a log that cannot be written is silently skipped.
void RegistrarEnLog(const QString& mensaje);
// The same with the moment given ("dd/MM/yyyy hh:mm:ss", no time at midnight).
void RegistrarEnLog(const QString& mensaje, const QDateTime& momento);
// Where the error log goes; the program sets it once at start.
void fijarArchivoErrores(const QString& ruta);
QString ArchivoErrores();

// Date-time texts: short date "dd/MM/yyyy", a blank and the long time
// "hh:mm:ss"; the time is left out at exactly midnight.
QString TextoFechaHora(const QDateTime& fecha);
QString TextoFecha(const QDate& fecha);
QString TextoHora(const QTime& hora);
QDateTime LeerFechaHora(const QString& texto);  // invalid when it cannot be read

}  // namespace qv
