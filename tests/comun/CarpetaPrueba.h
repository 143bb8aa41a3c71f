#pragma once
// A throw-away program folder for one test: its own registry store folder
// (QV_REGISTRO) and journal, removed at the end.
#include <QString>
#include <QTemporaryDir>

namespace qv::prueba {

class CarpetaPrueba {
public:
    CarpetaPrueba();
    QString ruta() const { return dir_.path(); }
    // path inside the folder
    QString archivo(const QString& nombre) const;
    QString carpetaRegistro() const;
    QString diario() const;
    // Lines of the simulated journal written so far.
    QStringList lineasDiario() const;

private:
    QTemporaryDir dir_;
};

}  // namespace qv::prueba
