#pragma once
// A small preview of one skin for the editor: one of its three backgrounds
// and its title.
#include <QWidget>

class QFrame;
class QLabel;
class QRadioButton;

namespace qv {

class TImagen;
class TSkinBase;

class TframeSkinPreview : public QWidget {
    Q_OBJECT
public:
    explicit TframeSkinPreview(QWidget* padre = nullptr);

    // The background of the checked kind and the skin's title; ESkin with
    // "No hay marcada ninguna opción." when no kind is checked.
    void Mostrar(const TSkinBase& skin);

    TImagen* imgPreview() const { return imagen_; }
    QLabel* lblNombre() const { return nombre_; }
    QRadioButton* rbCarga() const { return carga_; }
    QRadioButton* rbBloqueo() const { return bloqueo_; }
    QRadioButton* rbSeleccion() const { return seleccion_; }

private:
    QFrame* marco_;
    TImagen* imagen_;
    QLabel* nombre_;
    QRadioButton* carga_;
    QRadioButton* bloqueo_;
    QRadioButton* seleccion_;
};

}  // namespace qv
