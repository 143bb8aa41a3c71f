#pragma once
// Small fixtures shared by the skin tests.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace qv::prueba {

QByteArray leer(const QString& ruta);
void escribir(const QString& ruta, const QByteArray& datos);
// A small JPEG of one colour.
QByteArray jpeg(QSize tamano, QColor color);
// A minimal valid skin.ini with the given title and extra object sections.
QByteArray iniMinimo(const QString& titulo, const QString& objetos = QString());

}  // namespace qv::prueba
