#include "admin/Controles.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace qv {

bool existeArchivo(const QString& ruta) { return !ruta.isEmpty() && QFileInfo(ruta).isFile(); }

bool existeCarpeta(const QString& ruta) { return !ruta.isEmpty() && QFileInfo(ruta).isDir(); }

QLabel* etiqueta(QWidget* padre, const QString& texto, int x, int y, int ancho) {
    auto* l = new QLabel(texto, padre);
    l->setGeometry(x, y, ancho, 21);
    return l;
}

QLineEdit* edicion(QWidget* padre, int x, int y, int ancho) {
    auto* e = new QLineEdit(padre);
    e->setGeometry(x, y, ancho, 22);
    return e;
}

}  // namespace qv
