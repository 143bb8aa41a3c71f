#pragma once
// The picture holder of the editor, never shown: the sample picture the
// menu screen shows as an application's picture while a skin is edited.
#include <QWidget>

namespace qv {

class TImagen;

class TfrmResources : public QWidget {
    Q_OBJECT
public:
    explicit TfrmResources(QWidget* padre = nullptr);
    TImagen* imgImagen() const { return imgImagen_; }

private:
    TImagen* imgImagen_;
};

}  // namespace qv
