#pragma once
#include <QChar>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qv {

// File attributes and file-system facts.
class Archivos {
public:
    virtual ~Archivos() = default;
    // The path lies on a network file system or begins with two separators.
    virtual bool enRed(const QString& ruta) = 0;
    // The root of the file system (mount point) that holds the path.
    virtual QString raizUnidad(const QString& ruta) = 0;
    virtual bool soloLectura(const QString& ruta) = 0;
    virtual bool fijarSoloLectura(const QString& ruta, bool soloLectura) = 0;
    virtual bool fijarOculto(const QString& ruta, bool oculto) = 0;
    // The fixed disks by drive letter ('C' the system's), each its root
    // folder. None by default: a platform that names no disk hides none.
    virtual QMap<QChar, QString> unidadesFijas() { return {}; }
    // Every mount point of the system (where another file system begins).
    virtual QStringList puntosDeMontaje() { return {}; }
};

}  // namespace qv
