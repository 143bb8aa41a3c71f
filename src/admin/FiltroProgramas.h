#pragma once
// What the application editor's program chooser lists: folders and the
// files a person can start. On Linux those are the executable files and the
// desktop entries (.desktop), whatever their names; on Windows the .exe files.
#include <QSortFilterProxyModel>

namespace qv {

class TFiltroProgramas : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    static bool EsPrograma(const QString& ruta);

protected:
    bool filterAcceptsRow(int fila, const QModelIndex& padre) const override;
};

}  // namespace qv
