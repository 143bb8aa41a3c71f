#pragma once
#include <QString>

namespace qv {

// The program's file version (5.0.0.0), compiled in from the project version.
class TAppVersion {
public:
    TAppVersion();
    TAppVersion(unsigned mayor, unsigned menor, unsigned revision, unsigned compilacion);
    unsigned Major() const { return partes_[0]; }
    unsigned Minor() const { return partes_[1]; }
    unsigned Release() const { return partes_[2]; }
    unsigned Build() const { return partes_[3]; }
    // The first n numbers, joined by "." when conPuntos: Texto(3, true) = "5.0.0".
    QString Texto(int n, bool conPuntos) const;

private:
    unsigned partes_[4];
    // [conPuntos][n]; n = 0 is empty.
    QString textos_[2][5];
};

}  // namespace qv
