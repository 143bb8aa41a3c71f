/*
 * Helpers for the skin tests: whole-file read and write, an in-memory JPEG of one colour, and a
 * minimal skin.ini text built with CRLF line endings and passed through aWin1252.
 */
#include "ayudas_skin.h"

#include "base/Win1252.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace qv::prueba {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    // A file that cannot be opened yields an empty array, the same result as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void escribir(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(ruta));
    f.write(datos);
}

QByteArray jpeg(QSize tamano, QColor color) {
    QImage img(tamano, QImage::Format_RGB32);
    img.fill(color);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return b;
}

QByteArray iniMinimo(const QString& titulo, const QString& objetos) {
    return aWin1252(u"[General]\r\nTítulo="_s + titulo + u"\r\nVersión=2.0.0\r\n\r\n"_s + objetos);
}

}  // namespace qv::prueba
