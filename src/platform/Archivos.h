#pragma once
#include <QString>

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
};

}  // namespace qv
