#pragma once
// The journal of the simulated platform: one line per action it pretended to
// take, appended to a file that tests and people read (format in DIARIO.md).
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

class Diario {
public:
    explicit Diario(QString archivo);
    const QString& archivo() const { return archivo_; }

    // Appends "servicio<TAB>accion<TAB>arg..." and a newline in one write,
    // so lines of several programs sharing the file do not interleave.
    void anotar(const QString& servicio, const QString& accion, const QStringList& argumentos = {});

    static QString escapar(const QString& campo);
    static QString desescapar(const QString& campo);
    static QString linea(const QString& servicio, const QString& accion, const QStringList& argumentos);
    // Each line of the file split into its unescaped fields.
    static QList<QStringList> leer(const QString& archivo);

private:
    QString archivo_;
};

}  // namespace qv
