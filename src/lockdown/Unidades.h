#pragma once
// Drive letters on this system. A letter stands for the root of one fixed
// disk as the platform maps them (Archivos::unidadesFijas); removable,
// optical and network file systems have no letter, so nothing acts on them.
// A path written the Windows way ("D:\Descargas") keeps its own letter.
#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qv {

class Archivos;

class TUnidades {
public:
    // The platform's map, read once now.
    explicit TUnidades(Archivos& archivos);
    // montajes: every mount point (see Montajes).
    explicit TUnidades(QMap<QChar, QString> raices = {}, QStringList montajes = {});

    // The root of the letter's disk; empty when the letter has none.
    QString Raiz(QChar letra) const { return raices_.value(letra.toUpper()); }
    // The letter of the disk that holds the path: the letter whose root is
    // the longest that contains it. A null QChar when none does.
    QChar LetraDe(const QString& ruta) const;
    // Where another file system begins: a walk through one disk stops there,
    // so it never reaches another disk, a removable or a network one.
    const QStringList& Montajes() const { return montajes_; }
    // Reads the platform's map again (disks come and go between locks).
    void Actualizar();

private:
    Archivos* archivos_ = nullptr;
    QMap<QChar, QString> raices_;
    QStringList montajes_;
};

}  // namespace qv
