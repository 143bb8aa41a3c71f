/*
 * Gives each test a temporary folder, makes its "registro" subfolder, and on construction points
 * QV_REGISTRO and QV_DIARIO at that subfolder and at the folder's diario.log, so code under test
 * stores its registry and journal there; lineasDiario reads the journal back.
 */
#include "CarpetaPrueba.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace qv::prueba {

CarpetaPrueba::CarpetaPrueba() {
    QDir(dir_.path()).mkpath(QStringLiteral("registro"));
    qputenv("QV_REGISTRO", carpetaRegistro().toLocal8Bit());
    qputenv("QV_DIARIO", diario().toLocal8Bit());
}

QString CarpetaPrueba::archivo(const QString& nombre) const { return dir_.filePath(nombre); }
QString CarpetaPrueba::carpetaRegistro() const { return dir_.filePath(QStringLiteral("registro")); }
QString CarpetaPrueba::diario() const { return dir_.filePath(QStringLiteral("diario.log")); }

QStringList CarpetaPrueba::lineasDiario() const {
    QFile f(diario());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A journal not yet written gives no lines, and empty lines, including the one after a final
    // newline, are dropped.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace qv::prueba
